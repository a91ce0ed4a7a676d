// The session examples: the systemd user unit is one that systemd accepts
// for the installed command, and the .xinitrc starts the launcher again
// until it ends with 69.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "installed_tree.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using install_test::CommandResult;
using install_test::InstalledTree;
using install_test::run_command;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

namespace {

const fs::path examples = fs::path(MENU_SOURCE_DIR) / "examples";

TEST(SystemdUnit, IsAcceptedBySystemdForTheInstalledCommand)
{
    ScratchDir dir;
    InstalledTree tree(dir / "staged", "/usr");
    // The unit names the command where the package puts it; here it is staged.
    std::string unit = read_file(examples / (std::string(MENU_COMMAND) + ".service"));
    std::string staged = unit;
    const std::string exec = "\nExecStart=/usr/";
    auto at = staged.find(exec);
    ASSERT_NE(at, std::string::npos);
    staged.replace(at, exec.size(), "\nExecStart=" + tree.root().string() + "/");
    fs::path file = dir / (std::string(MENU_COMMAND) + ".service");
    write_file(file, staged);
    CommandResult r = run_command({"systemd-analyze", "verify", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "systemd ignored part of the unit";
}

// The launcher is a stand-in that ends with 0, then 3, then 69.
TEST(Xinitrc, StartsTheLauncherFullScreenAgainUntilItEndsWith69)
{
    ScratchDir dir;
    fs::create_directory(dir / "bin");
    write_file(dir / "bin" / MENU_COMMAND,
               "#!/bin/sh\n"
               "echo \"$MENU_DISPLAY\" >> \"$LOG\"\n"
               "case $(wc -l < \"$LOG\") in 1) exit 0 ;; 2) exit 3 ;; *) exit 69 ;; esac\n");
    fs::permissions(dir / "bin" / MENU_COMMAND, fs::perms::owner_all);
    CommandResult r = run_command({"sh", (examples / "xinitrc").string()},
                                  {{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"},
                                   {"LOG", (dir / "log").string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "log"), "fullscreen\nfullscreen\nfullscreen\n");
}

}  // namespace
