// The window's module: the program itself needs no display library, a run
// without a window maps none, and a module that cannot be loaded ends the
// program as a display that cannot be opened does, saying what is missing.
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

struct DynamicSection {
    std::vector<std::string> needed;
    bool search_path = false;  // an RPATH or RUNPATH
};

// The dynamic section of a 64-bit ELF file, read from its section headers.
DynamicSection dynamic_section(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto at = [&](std::size_t offset, auto& value) {
        if (offset + sizeof value > bytes.size())
            throw std::runtime_error(file.string() + " is cut short");
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    };
    Elf64_Ehdr header;
    at(0, header);
    DynamicSection found;
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section, strings;
        at(header.e_shoff + i * header.e_shentsize, section);
        if (section.sh_type != SHT_DYNAMIC)
            continue;
        at(header.e_shoff + section.sh_link * header.e_shentsize, strings);
        for (std::size_t d = 0; d < section.sh_size / sizeof(Elf64_Dyn); ++d) {
            Elf64_Dyn entry;
            at(section.sh_offset + d * sizeof entry, entry);
            if (entry.d_tag == DT_NEEDED)
                found.needed.emplace_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
            found.search_path |= entry.d_tag == DT_RPATH || entry.d_tag == DT_RUNPATH;
        }
    }
    return found;
}

const std::vector<std::string> display_libraries = {"libSDL2", "libX11", "libwayland-client"};

TEST(DisplayModuleTest, TheProgramNeedsNoDisplayLibraryAndNoSearchPath)
{
    DynamicSection program = dynamic_section(MENU_BINARY);
    ASSERT_THAT(program.needed, testing::Contains(StartsWith("libc.so"))) << "the dynamic section was not read";
    for (const std::string& library : display_libraries)
        EXPECT_THAT(program.needed, testing::Each(Not(StartsWith(library))));
    EXPECT_FALSE(program.search_path) << "the loader would search one more directory at every start";
}

class DisplayModuleRunTest : public MenuTest {};

// The command's shell is the launcher's child: its parent's maps are what
// a headless run holds.
TEST_F(DisplayModuleRunTest, AHeadlessRunMapsNoDisplayLibrary)
{
    write_file(dir / "maps.sh", "cat /proc/$PPID/maps > maps\n");
    write_menu(menu_dat({{0, "y", "Maps", dir.path().string(), ". ./maps.sh"}}));
    RunResult r = run(click_entry(0) + "key esc\n", {.stdin_text = "\n"});
    EXPECT_EQ(r.status, 69) << r.err;
    const std::string maps = read_file(dir / "maps");
    ASSERT_THAT(maps, HasSubstr("libc.so")) << "the launcher's maps were not read\n" << r.err << r.trace_text();
    for (const std::string& library : display_libraries)
        EXPECT_THAT(maps, Not(HasSubstr(library)));
}

struct BadModuleCase {
    const char* name;
    fs::path module;     // copied beside the program; none when empty
    std::string reason;  // in the message's parentheses
    // The module's file: the SDL display's, or on an X display (DISPLAY
    // set) the X11 display's.
    const char* file = "sdl_display.so";
    const char* x_display = nullptr;
    friend void PrintTo(const BadModuleCase& c, std::ostream* os) { *os << c.name; }
};

class BadModuleTest : public MenuTest, public ::testing::WithParamInterface<BadModuleCase> {};

// A copy of the program in a directory of its own, with the case's module beside it.
TEST_P(BadModuleTest, GraphicsCannotStartAndTheMessageSaysWhatIsMissingAndWhatToDo)
{
    const BadModuleCase& c = GetParam();
    fs::create_directories(dir / "bin");
    fs::copy_file(MENU_BINARY, dir / "bin/menu");
    const fs::path module = dir / "bin" / c.file;
    if (c.module == "junk")
        write_file(module, "not a module\n");
    else if (!c.module.empty())
        fs::copy_file(c.module, module);
    std::vector<std::pair<std::string, std::string>> env = {{"MENU_DISPLAY", "window"}};
    if (c.x_display)
        env.emplace_back("DISPLAY", c.x_display);
    RunResult r = run("key esc\n", {.env = env, .binary = dir / "bin/menu"});
    EXPECT_EQ(r.status, 69);
    EXPECT_THAT(r.out, AllOf(StartsWith("\nGraphics error: cannot load the window's module \"" + module.string() +
                                        "\" ("),
                             HasSubstr(c.reason),
                             EndsWith("): reinstall " MENU_COMMAND "; MENU_DISPLAY=headless runs without a display\n")));
    EXPECT_EQ(r.count_prefix("graphics open"), 0) << r.trace_text();
    EXPECT_FALSE(fs::exists(datfile())) << "the data file is read only after graphics started";
}

INSTANTIATE_TEST_SUITE_P(
    Modules, BadModuleTest,
    ::testing::Values(
        BadModuleCase{"Missing", "", "cannot open shared object file: No such file or directory"},
        BadModuleCase{"NotAModule", "junk", "too short"},
        // As when libSDL2 is not installed: the library is named.
        BadModuleCase{"ItsLibraryMissing", MODULE_NEEDING_A_MISSING_LIBRARY,
                      "libmenu_test_gone.so: cannot open shared object file"},
        BadModuleCase{"OfAnotherVersion", MODULE_OF_ANOTHER_VERSION,
                      "it is of version 0.0.0-other, the program of " MENU_VERSION},
        // No X server is asked for anything: the module is loaded first.
        BadModuleCase{"X11Missing", "", "cannot open shared object file: No such file or directory", "x11_display.so",
                      ":4095"}),
    CaseName());

}  // namespace
