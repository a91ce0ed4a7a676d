/*
 * Looks through /proc again and again until the job has no living member, passing the signal on to
 * members as they appear. When the grace runs out it kills those left, and it gives up after a
 * second, shorter wait.
 */
#include "platform/processes/job_ending.h"

#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/processes/process_table.h"

namespace platform {

namespace {

// How often the job is looked at while it ends.
constexpr std::chrono::milliseconds look_interval{10};
// How long a process is given to go after SIGKILL; one that takes longer
// (held in the disk's wait) is left to the system.
constexpr std::chrono::milliseconds kill_patience{1000};

struct Member {
    pid_t pid;
    pid_t group;
};

std::vector<Member> living_members(Job job)
{
    std::vector<Member> members;
    for_each_process([&](const std::filesystem::path& process) {
        const std::optional<ProcessState> state = state_of(process / "stat");
        // An ended process stays listed until its parent reaps it, so counting it could hold up
        // the wait.
        if (!state || state->ended())
            return;
        if (job.session != 0 ? state->session == job.session : state->group == job.group)
            members.push_back({static_cast<pid_t>(std::stol(process.filename().string())), state->group});
    });
    return members;
}

// A stopped process acts on most signals only once continued, hence SIGCONT second.
void pass(pid_t pid, int signal)
{
    ::kill(pid, signal);
    ::kill(pid, SIGCONT);
}

}  // namespace

void end_whole_job(Job job, int signal, const std::function<void()>& reap_command)
{
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + job_grace;
    bool killed = false;
    // Kept across looks, so a process gets the signal once, though it is seen every 10 ms.
    std::set<pid_t> signalled;
    for (;;) {
        reap_command();
        const std::vector<Member> left = living_members(job);
        if (left.empty())
            return;
        // Reached at 2 s to kill, and again about 1 s later to give up.
        if (clock::now() >= deadline) {
            if (killed)
                return;
            for (const Member& m : left)
                ::kill(m.pid, SIGKILL);
            killed = true;
            deadline = clock::now() + kill_patience;
        } else if (signal != 0) {
            bool leader_alone = true;
            for (const Member& m : left) {
                // Those skipped are still waited for, and killed at the deadline.
                if (m.group != job.group || (job.session != 0 && m.pid == job.session))
                    continue;
                leader_alone = false;
                if (signalled.insert(m.pid).second)
                    pass(m.pid, signal);
            }
            if (job.session != 0 && leader_alone && signalled.insert(job.session).second)
                pass(job.session, signal);
        }
        std::this_thread::sleep_for(look_interval);
    }
}

}  // namespace platform
