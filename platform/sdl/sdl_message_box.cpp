/*
 * Shows an error box through SDL without a parent window, ignoring its result.
 */
#include "platform/sdl/sdl_message_box.h"

#include <SDL.h>

namespace platform {

void show_message_box(const std::string& message)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, MENU_COMMAND, message.c_str(), nullptr);
}

}  // namespace platform
