/*
 * Runs a command with an adjusted copy of the test's environment and collects its status and
 * output; the staged install is made through that same path, with DESTDIR as the adjustment.
 */
#include "installed_tree.h"

#include <stdexcept>
#include <string_view>

#include "tests/support/process.h"

extern char** environ;

namespace install_test {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::ScratchDir;

CommandResult run_command(const std::vector<std::string>& argv, const Variables& env, const fs::path& cwd)
{
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string_view entry = *e;
        bool replaced = false;
        // The "=" keeps a variable LOG from also dropping LOGNAME. Inherited entries that env
        // names are left out, so the child sees just the new value.
        for (const auto& [name, value] : env)
            replaced = replaced || entry.starts_with(name + "=");
        if (!replaced)
            vars.emplace_back(entry);
    }
    for (const auto& [name, value] : env)
        vars.push_back(name + "=" + value);

    ScratchDir streams;
    CommandResult result;
    result.status = test_support::run_process({.argv = argv,
                                               .env = vars,
                                               .cwd = cwd,
                                               .out = streams / "out",
                                               .err = streams / "err",
                                               .timeout = std::chrono::seconds(240)});
    result.out = read_file(streams / "out");
    result.err = read_file(streams / "err");
    return result;
}

// Joining an absolute prefix would discard destdir, hence relative_path(): dir/staged and /usr
// give dir/staged/usr.
InstalledTree::InstalledTree(const fs::path& destdir, const fs::path& prefix)
    : root_(destdir.empty() ? prefix : destdir / prefix.relative_path())
{
    // DESTDIR is passed even when empty, which overrides one inherited from the test's
    // environment.
    CommandResult r = run_command({CMAKE_COMMAND, "--install", MENU_BUILD_DIR, "--prefix", prefix.string()},
                                  {{"DESTDIR", destdir.string()}});
    // Throwing keeps a test from running against a partly installed tree.
    if (r.status != 0)
        throw std::runtime_error("cmake --install failed (" + std::to_string(r.status) + "):\n" + r.out + r.err);
}

}  // namespace install_test
