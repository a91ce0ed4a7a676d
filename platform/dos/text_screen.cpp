#include "platform/dos/text_screen.h"

#include "platform/base/constants.h"
#include "platform/dos/runtime.h"
#include "platform/settings/ending.h"
#include "platform/text/text_picture.h"

namespace platform {

TextScreen::TextScreen(Picture& picture)
    : picture_(picture),
      in_{stdin, stdin, nullptr},
      out_{stdout, stdout, nullptr},
      err_{stderr, stderr, nullptr}
{
    std::fflush(nullptr);  // what waits for the given streams goes there first
    in_.ours = ::fopencookie(this, "r", {read_input, nullptr, nullptr, nullptr});
    out_.ours = ::fopencookie(this, "w", {nullptr, write_output, nullptr, nullptr});
    err_.ours = ::fopencookie(this, "w", {nullptr, write_error, nullptr, nullptr});
    // As the given ones: a line shows at once, an error report as it is written.
    if (out_.ours)
        std::setvbuf(out_.ours, nullptr, _IOLBF, 0);
    if (err_.ours)
        std::setvbuf(err_.ours, nullptr, _IONBF, 0);
    // Should the C library have no room for one of ours, the given one stays.
    for (Stream* s : {&in_, &out_, &err_})
        if (s->ours)
            s->standard = s->ours;
    picture_.text_drawing = this;
}

TextScreen::~TextScreen()
{
    for (Stream* s : {&in_, &out_, &err_}) {
        if (s->standard == s->ours)
            s->standard = s->given;
        if (s->ours)
            std::fclose(s->ours);  // what is still buffered goes to the terminal and the given stream
    }
    picture_.text.reset();
    picture_.text_drawing = nullptr;
}

TextTerminal& TextScreen::made() const
{
    if (!terminal_)
        terminal_ = std::make_unique<TextTerminal>();
    return *terminal_;
}

void TextScreen::show(std::string_view bytes) { made().write(bytes); }

bool TextScreen::pending() const { return !picture_.text || made().generation() != drawn_; }

void TextScreen::draw()
{
    // Made when first shown: a run that never leaves graphics needs none.
    if (!picture_.text) {
        picture_.text = std::make_unique<gfx::Screen>(text_screen);
        made().take_damage();
        draw_text_screen(made(), *picture_.text);
    } else if (made().generation() != drawn_) {
        update_text_screen(made(), made().take_damage(), *picture_.text);
    }
    drawn_ = made().generation();
}

void TextScreen::clear()
{
    if (terminal_)
        terminal_->clear();
}

std::string TextScreen::take_typed(std::vector<TerminalKey>& keys)
{
    for (const TerminalKey& key : keys)
        made().press(key);
    keys.clear();
    return made().take_output();
}

ssize_t TextScreen::write_output(void* self, const char* bytes, std::size_t size)
{
    auto* screen = static_cast<TextScreen*>(self);
    screen->write({bytes, size}, screen->out_.given);
    return static_cast<ssize_t>(size);
}

ssize_t TextScreen::write_error(void* self, const char* bytes, std::size_t size)
{
    auto* screen = static_cast<TextScreen*>(self);
    screen->write({bytes, size}, screen->err_.given);
    return static_cast<ssize_t>(size);
}

ssize_t TextScreen::read_input(void* self, char* to, std::size_t size)
{
    return static_cast<ssize_t>(static_cast<TextScreen*>(self)->read_typed(to, size));
}

void TextScreen::write(std::string_view bytes, std::FILE* copy)
{
    std::fwrite(bytes.data(), 1, bytes.size(), copy);
    // A line end as a terminal shows it: back to the first column, down a line.
    std::string shown;
    for (char c : bytes)
        shown += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
    show(shown);
}

// Until a line has been typed, the display is served as the program waits
// for input; the typed keys are echoed as they come.
std::size_t TextScreen::read_typed(char* to, std::size_t size)
{
    Runtime& r = runtime();
    std::fflush(stdout);  // a prompt shows before its wait
    for (;;) {
        show(typed_.take(take_typed(r.input.terminal_keys)));
        if (typed_.ready())
            return typed_.read(to, size);
        // No key will ever come: the same end as a script without more input.
        if (!r.display)
            end_program(ExitStatus::script_exhausted, "input script exhausted");
        r.display->serve_line();
        end_if_requested();
    }
}

}  // namespace platform
