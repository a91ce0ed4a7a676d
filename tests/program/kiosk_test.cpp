// Kiosk use, MENU_KIOSK=1: the menu cannot be left or edited, a press
// wakes the blank screen without choosing, and the arrow keys and Enter
// choose without a mouse. Every script runs with MENU_KIOSK=1 and with
// MENU_KIOSK=0, where it behaves as it always has.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;

namespace {

// Every ordinary entry waits for a command that echoes its index, so that
// standard output tells which one ran.
std::string echoing_menu(const fs::path& dir)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 29; ++i)
        entries.push_back({i, "y", "E" + std::to_string(i), dir.string(), "echo " + std::to_string(i)});
    return menu_dat(entries);
}

std::string ran(int entry)
{
    return std::to_string(entry) + "\n Enter to continue:  \n";
}

enum class Place {
    echoing_menu,                    // menu.dat the echoing menu, writable
    read_only_echoing_menu,          // ... read-only
    another_users_echoing_menu,      // ... root's, 0644, the program run as another user
    echoing_menu_on_read_only_mount, // ... bound read-only over itself
    no_menu,                         // no menu.dat, in a writable directory
    no_menu_in_read_only_directory,  // no menu.dat, in a directory the program may not write
};

// What the user sees after a run.
struct Seen {
    const RunResult& run;
    std::string menu_before;
    std::optional<std::string> menu;  // menu.dat afterwards; none when there is none
    std::function<Snapshot(std::string_view)> snapshot;
    std::function<Snapshot()> default_menu_picture;  // the default menu as the program shows it
};

struct Outcome {
    int status;
    std::string out;  // standard output, exactly
    std::function<void(const Seen&)> check = [](const Seen&) {};
};

struct KioskCase {
    const char* name;
    Place place;
    std::string script;
    Outcome kiosk;  // MENU_KIOSK=1
    Outcome plain;  // MENU_KIOSK=0
    friend void PrintTo(const KioskCase& c, std::ostream* os) { *os << c.name; }
};

void menu_kept(const Seen& s)
{
    EXPECT_EQ(s.menu, s.menu_before) << "menu.dat byte for byte as it was";
}

void no_menu_written(const Seen& s)
{
    EXPECT_EQ(s.menu, std::nullopt) << "no menu.dat is written";
}

void nothing_started(const Seen& s)
{
    EXPECT_EQ(s.run.count_prefix("spawn"), 0) << s.run.trace_text();
}

void shows_the_default_menu(const Seen& s)
{
    no_menu_written(s);
    Snapshot shown = s.snapshot("menu.txt");
    ASSERT_FALSE(shown.empty()) << "the menu is shown";
    EXPECT_TRUE(shown == s.default_menu_picture());
    EXPECT_TRUE(s.run.err.starts_with("read data error:: No such file or directory\nmenu: "))
        << s.run.err;
}

// The menu shown, Insert and F2 refused with the error tone, the file kept.
void shown_for_reading_only(const Seen& s)
{
    menu_kept(s);
    EXPECT_EQ(s.run.count("tone 80"), 2) << s.run.trace_text();
    EXPECT_TRUE(s.run.traced("mouse show")) << "the menu is shown";
    nothing_started(s);
}

void shown_without_a_report(const Seen& s)
{
    shown_for_reading_only(s);
    EXPECT_TRUE(s.run.err.starts_with("menu: input script exhausted")) << "no report of the data file: "
                                                                        << s.run.err;
}

// Outside kiosk use the user is told why, once.
std::function<void(const Seen&)> shown_and_said_so(const std::string& reason)
{
    return [reason](const Seen& s) {
        shown_for_reading_only(s);
        EXPECT_TRUE(s.run.err.starts_with("menu: ")) << s.run.err;
        EXPECT_NE(s.run.err.find("menu.dat cannot be written (" + reason +
                                 "): shown for reading only, Insert and F2 change nothing\n"
                                 "menu: input script exhausted\n"),
                  std::string::npos)
            << s.run.err;
    };
}

void writes_nothing_and_ends_with_74(const Seen& s, const std::string& read_error,
                                     const std::string& write_error)
{
    EXPECT_EQ(s.run.err, "read data error:: " + read_error + "\nwrite data error:: " + write_error + "\n");
    EXPECT_EQ(s.run.count("mouse show"), 0) << "the menu is never shown";
}

// The editors' keys and the chooser: Insert over entry 0, a new label,
// F10; F2, and a click on the chooser's "Exit".
const std::string edit_and_choose_colours =
    move_to(cell_centre(0)) + "key insert\ntype New\nkey f10\nkey f2\nclick 440 30\n";

// The pointer off the centre of entry 7's cell; two cells right and one
// down is entry 15.
const std::string arrows_and_enter =
    "move 200 200\nkey right\nkey right\nkey down\nkey enter\n";

const std::string click_on_the_blank_screen =
    "snap menu.txt\npolls 1300000\n" + click_entry(7) + "snap after.txt\n";

const KioskCase kiosk_cases[] = {
    {"EscEndsNothing", Place::echoing_menu, "key esc\n",
     {3, "", menu_kept},
     {69, "", menu_kept}},
    {"ExitCellOnlyFlashes", Place::echoing_menu,
     move_to(cell_centre(29)) + "view before.txt\n" + click_entry(29) + "view after.txt\n",
     {3, "",
      [](const Seen& s) {
          EXPECT_EQ(s.run.count("delay 200"), 1) << "the flash\n" << s.run.trace_text();
          EXPECT_EQ(s.run.count("graphics close"), 0);
          EXPECT_TRUE(s.snapshot("after.txt") == s.snapshot("before.txt")) << "the cell as it was";
      }},
     {69, "",
      [](const Seen& s) {
          EXPECT_EQ(s.run.count("graphics close"), 1);
          EXPECT_TRUE(s.snapshot("after.txt").empty());
      }}},
    {"InsertAndF2SoundTheToneAndEditNothing", Place::echoing_menu, edit_and_choose_colours,
     {3, "",
      [](const Seen& s) {
          menu_kept(s);
          EXPECT_EQ(s.run.count("tone 80"), 2) << s.run.trace_text();
          EXPECT_EQ(s.run.count("delay 300"), 2);
          EXPECT_EQ(s.run.count("tone off"), 2);
          nothing_started(s);
      }},
     {3, "",
      [](const Seen& s) {
          ASSERT_TRUE(s.menu);
          EXPECT_NE(s.menu->find("y n New,"), std::string::npos) << "the entry edited and saved";
      }}},
    {"AReadOnlyMenuIsShownAndKept", Place::read_only_echoing_menu, edit_and_choose_colours,
     {3, "", shown_without_a_report},
     {3, "", shown_and_said_so("Permission denied")}},
    {"AnotherUsersMenuIsShownAndKept", Place::another_users_echoing_menu, edit_and_choose_colours,
     {3, "", shown_without_a_report},
     {3, "", shown_and_said_so("Permission denied")}},
    {"AMenuOnAReadOnlyMountIsShownAndKept", Place::echoing_menu_on_read_only_mount,
     edit_and_choose_colours,
     {3, "", shown_without_a_report},
     {3, "", shown_and_said_so("Read-only file system")}},
    {"NoMenuShowsTheDefaultOneWithoutWritingIt", Place::no_menu, "snap menu.txt\n",
     {3, "showing the default menu, not written in kiosk use\n", shows_the_default_menu},
     {3, "writing new data file\n\n",
      [](const Seen& s) { EXPECT_EQ(s.menu, default_menu_dat()); }}},
    {"NoMenuInAReadOnlyDirectory", Place::no_menu_in_read_only_directory, "snap menu.txt\n",
     {3, "showing the default menu, not written in kiosk use\n", shows_the_default_menu},
     {74, "writing new data file\n\n",
      [](const Seen& s) {
          no_menu_written(s);
          writes_nothing_and_ends_with_74(s, "No such file or directory", "Permission denied");
      }}},
    {"AClickEndsTheBlankScreenAndChoosesNothing", Place::echoing_menu, click_on_the_blank_screen,
     {3, "",
      [](const Seen& s) {
          nothing_started(s);
          EXPECT_GE(s.run.count("delay 200"), 1) << "the blank screen was shown";
          EXPECT_TRUE(s.snapshot("after.txt") == s.snapshot("menu.txt")) << "the menu is back";
      }},
     {3, "",
      [](const Seen& s) {
          nothing_started(s);
          EXPECT_FALSE(s.snapshot("after.txt").empty());
          EXPECT_FALSE(s.snapshot("after.txt") == s.snapshot("menu.txt")) << "still blank";
      }}},
    // The button is still down when the menu comes back, and comes up over
    // a cell: the release chooses nothing either.
    {"AHeldRightButtonEndsTheBlankScreenAndItsReleaseChoosesNothing", Place::echoing_menu,
     "snap menu.txt\npolls 1300000\n" + move_to(cell_centre(7)) +
         "down right\nsnap held.txt\nup right\nsnap after.txt\n",
     {3, "",
      [](const Seen& s) {
          nothing_started(s);
          EXPECT_TRUE(s.snapshot("held.txt") == s.snapshot("menu.txt")) << "the menu is back";
          EXPECT_TRUE(s.snapshot("after.txt") == s.snapshot("menu.txt"));
      }},
     {3, "",
      [](const Seen& s) {
          nothing_started(s);
          EXPECT_FALSE(s.snapshot("after.txt") == s.snapshot("menu.txt")) << "still blank";
      }}},
    {"ArrowKeysAndEnterChooseWithoutAMouse", Place::echoing_menu, arrows_and_enter,
     {3, ran(15), [](const Seen& s) { EXPECT_EQ(s.run.count_prefix("spawn wait"), 1); }},
     {3, "", nothing_started}},
    // After a command the pointer is on the cell chosen (entry 7), not at the
    // centre (entry 15): the arrow goes on from there.
    {"ThePointerComesBackOnTheChosenCell", Place::echoing_menu, click_entry(7) + "key right\nkey enter\n",
     {3, ran(7) + ran(8)},
     {3, ran(7)}},
};

class KioskTest : public MenuTest,
                  public ::testing::WithParamInterface<std::tuple<KioskCase, bool>> {
protected:
    // The scratch directory closed to the program's writes: by running it
    // as another user when the tests run as root, otherwise by taking the
    // directory's write permission away.
    RunOptions read_only_directory()
    {
        if (::geteuid() == 0)
            return {.binary = wrapped("", true)};
        fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        return {};
    }
    RunOptions prepare(Place place)
    {
        if (place != Place::no_menu && place != Place::no_menu_in_read_only_directory)
            write_menu(echoing_menu(dir.path()));
        if (place == Place::read_only_echoing_menu)
            fs::permissions(datfile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (place == Place::another_users_echoing_menu)
            return {.binary = wrapped("", true)};
        // The program in a mount namespace of its own, where menu.dat is
        // bound over itself read-only: the file system refuses every write,
        // root's too.
        if (place == Place::echoing_menu_on_read_only_mount) {
            std::string file = datfile().string();
            return {.binary = wrapped("[ \"$1\" = inside ] || exec unshare --mount --propagation private \"$0\" inside\n"
                                      "mount --bind '" + file + "' '" + file + "' && "
                                      "mount -o remount,bind,ro '" + file + "' || exit 99",
                                      false)};
        }
        if (place == Place::no_menu_in_read_only_directory)
            return read_only_directory();
        return {};
    }
    // Why this place cannot be made here, or nothing.
    static std::optional<std::string> unavailable(Place place)
    {
        if (place == Place::another_users_echoing_menu && ::geteuid() != 0)
            return "another user's file needs root to run the program as another user";
        if (place == Place::echoing_menu_on_read_only_mount &&
            std::system("unshare --mount --propagation private mount -t tmpfs -o ro tmpfs /mnt "
                        ">/dev/null 2>&1") != 0)
            return "no mount namespace here (needs root, or CAP_SYS_ADMIN)";
        return std::nullopt;
    }
    // The picture of the default menu from a data file that holds it.
    Snapshot default_menu_picture() const
    {
        fs::path menu = io() / "default";
        fs::create_directory(menu);
        write_file(menu / "menu.dat", default_menu_dat());
        RunResult r = run("snap default.txt\n", {.env = {{"MENU", menu.string() + "/"}}});
        EXPECT_EQ(r.status, 3) << r.err;
        return snapshot("default.txt");
    }
};

TEST_P(KioskTest, IsWhatTheUserSees)
{
    const auto& [c, kiosk] = GetParam();
    if (auto why = unavailable(c.place))
        GTEST_SKIP() << *why;
    RunOptions options = prepare(c.place);
    options.env.emplace_back("MENU_KIOSK", kiosk ? "1" : "0");
    options.stdin_text = "\n";
    std::optional<std::string> before;
    if (fs::exists(datfile()))
        before = read_file(datfile());
    RunResult r = run(c.script, options);

    const Outcome& expected = kiosk ? c.kiosk : c.plain;
    EXPECT_EQ(r.status, expected.status) << r.err;
    EXPECT_EQ(r.out, expected.out);
    if (expected.status == 3) {
        EXPECT_TRUE(r.err.ends_with("menu: input script exhausted\n")) << r.err;
    }
    std::optional<std::string> after;
    if (fs::exists(datfile()))
        after = read_file(datfile());
    expected.check({r, before.value_or(""), after, [this](std::string_view name) { return snapshot(name); },
                    [this] { return default_menu_picture(); }});
}

INSTANTIATE_TEST_SUITE_P(Scripts, KioskTest,
                         ::testing::Combine(::testing::ValuesIn(kiosk_cases), ::testing::Bool()),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) +
                                    (std::get<1>(test.param) ? "_Kiosk" : "_Plain");
                         });

}  // namespace
