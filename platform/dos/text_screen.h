// The text screen of MENU_CONSOLE=window: one terminal for the whole run,
// shown by the display while graphics is closed. The program's standard
// streams are on it: what it writes to standard output and error shows
// there (and also goes to the streams it was started with, so that nothing
// is lost to a clear or to the end of the program), and its standard input
// is the lines typed there. Commands that the program waits for run on it,
// each on a pseudo-terminal of its own that the terminal shows, as its
// controlling terminal in a session of its own, so that Ctrl-C typed there
// interrupts it and not the program. Signals sent to the program meanwhile
// are handled as for a foreground job (command_signals.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"
#include "platform/graphics/picture.h"
#include "platform/input/terminal_keys.h"
#include "platform/processes/foreground_job.h"
#include "platform/processes/pty_session.h"
#include "platform/text/canonical_input.h"
#include "platform/text/text_terminal.h"

namespace platform {

class TextScreen final : TextDrawing {
public:
    // An empty terminal, with stdin, stdout and stderr on it until it goes.
    // The terminal is made when first used and its picture (picture.text)
    // when a display first asks for it: a run that never leaves graphics and
    // writes nothing spends no memory on them. The picture is drawn from
    // what the terminal says changed, when a display shows it (drawn at each
    // write, much output would take long). One at a time.
    explicit TextScreen(Picture& picture);
    ~TextScreen();
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    const TextTerminal& terminal() const { return made(); }

    // What a program writes to the terminal.
    void show(std::string_view bytes);
    // Empty again, as at each closegraph.
    void clear();
    // Presses the keys typed (and takes them); what the terminal sends back
    // for them, after its answers to programs' queries.
    std::string take_typed(std::vector<TerminalKey>& keys);

private:
    bool pending() const override;
    void draw() override;
    // The streams' ends (fopencookie's): output written, standard input read.
    static ssize_t write_output(void* self, const char* bytes, std::size_t size);
    static ssize_t write_error(void* self, const char* bytes, std::size_t size);
    static ssize_t read_input(void* self, char* to, std::size_t size);
    void write(std::string_view bytes, std::FILE* copy);
    std::size_t read_typed(char* to, std::size_t size);
    TextTerminal& made() const;

    Picture& picture_;
    mutable std::unique_ptr<TextTerminal> terminal_;
    std::uint64_t drawn_ = 0;  // the terminal's generation that the picture shows
    CanonicalInput typed_;
    // The standard streams: the ones the program was given, and ours in their place.
    struct Stream {
        std::FILE*& standard;
        std::FILE* given;
        std::FILE* ours;
    };
    Stream in_, out_, err_;
};

// What the display waits for while a command runs on the text screen: its
// news, and whether it is asleep.
WaitSet wait_set_of(const PtySession& command);

// Starts program with the arguments (element 0 its name) and the
// descriptors the program was given, and serves the runtime's display (which
// the text screen needs) until the command has ended and all it wrote is
// shown. Keys typed meanwhile go to it. A display's end request (the window
// closed) hangs the command's terminal up and ends the program once the
// command's session has ended (job_ending.h), as a passed signal does.
JobEnd run_on_text_screen(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
