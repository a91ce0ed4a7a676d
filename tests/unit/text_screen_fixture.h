// The text screen installed as start-up installs it with MENU_CONSOLE=window,
// over a fake display; files standing in for the streams that the program
// was given; and the terminal's rows read back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/runtime.h"
#include "platform/input/terminal_keys.h"
#include "tests/support/fake_display.h"
#include "tests/support/fresh_runtime.h"

namespace text_screen_test {

// Row 0 .. 24 as characters (ASCII here), without the blanks at its end.
inline std::string row_text(const platform::TextTerminal& terminal, int row)
{
    std::string text;
    for (int column = 0; column < platform::text_cells.width; ++column)
        text += static_cast<char>(terminal.cell(row, column).character);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Files in place of standard output and error while it lives, or until
// put back; a test checks what reached them once they are put back, since
// test failures are reported on standard output.
class GivenStreams {
public:
    GivenStreams()
    {
        stdout = out_;
        stderr = err_;
    }
    ~GivenStreams()
    {
        put_back();
        std::fclose(out_);
        std::fclose(err_);
    }
    GivenStreams(const GivenStreams&) = delete;
    GivenStreams& operator=(const GivenStreams&) = delete;

    void put_back()
    {
        stdout = was_out_;
        stderr = was_err_;
    }
    std::string out() const { return contents(out_); }
    std::string err() const { return contents(err_); }

private:
    static std::string contents(std::FILE* file)
    {
        std::fflush(file);
        std::rewind(file);
        std::string text;
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        std::fseek(file, 0, SEEK_END);
        return text;
    }

    std::FILE* was_out_ = stdout;
    std::FILE* was_err_ = stderr;
    std::FILE* out_ = std::tmpfile();
    std::FILE* err_ = std::tmpfile();
};

class TextScreenTest : public testing::Test {
protected:
    TextScreenTest() { start_text_screen(); }
    ~TextScreenTest() override { platform::runtime().text.reset(); }

    // The text screen started again, over files standing in for the given streams.
    GivenStreams& start_over_files()
    {
        platform::runtime().text.reset();
        given_.emplace();
        start_text_screen();
        return *given_;
    }
    const platform::TextTerminal& terminal() const { return platform::runtime().text->terminal(); }
    std::string row(int r) const { return row_text(terminal(), r); }

    // Keys typed into the window: pushed as the terminal's.
    static void type(const std::string& text)
    {
        for (char c : text)
            platform::runtime().input.terminal_keys.push_back(
                c == '\n' ? platform::TerminalKey::named(platform::TerminalKeyName::enter)
                          : platform::TerminalKey::of(static_cast<unsigned char>(c)));
    }

    test_support::FreshRuntime fresh_;
    test_support::FakeDisplay& display = test_support::install_fake_display();

private:
    static void start_text_screen()
    {
        platform::runtime().text = std::make_unique<platform::TextScreen>(platform::runtime().picture);
    }

    std::optional<GivenStreams> given_;
};

}  // namespace text_screen_test
