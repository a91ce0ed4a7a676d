// The project installed from the build tree into a scratch directory, and
// host commands run with their output read back.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch.h"

namespace install_test {

using Variables = std::vector<std::pair<std::string, std::string>>;

struct CommandResult {
    int status = -1;
    std::string out, err;
};

// Runs argv (argv[0] looked for along PATH) with the test's environment and
// these variables added, in cwd (empty: the test's own).
CommandResult run_command(const std::vector<std::string>& argv, const Variables& env = {},
                          const std::filesystem::path& cwd = {});

// `cmake --install BUILD --prefix PREFIX` with DESTDIR: the files land under
// destdir + prefix. An empty destdir installs at the prefix itself.
class InstalledTree {
public:
    InstalledTree(const std::filesystem::path& destdir, const std::filesystem::path& prefix);

    // The staged prefix: destdir + prefix.
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path command() const { return root_ / "bin" / MENU_COMMAND; }
    std::filesystem::path program() const { return root_ / "libexec" / MENU_COMMAND / "menu"; }
    std::filesystem::path example() const { return root_ / "share" / MENU_COMMAND / "menu.dat"; }
    std::filesystem::path share() const { return root_ / "share"; }

private:
    std::filesystem::path root_;
};

}  // namespace install_test
