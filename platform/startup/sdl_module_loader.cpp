#include "platform/startup/sdl_module_loader.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/settings/trace.h"

// Defined where platform_sdl is linked in; null in the menu, which loads it.
extern "C" [[gnu::weak]] const platform::SdlModule menu_sdl_module;

namespace platform {

namespace {

std::string cannot_load(const std::string& what, const std::string& why)
{
    return "cannot load the window's module " + what + " (" + why + "): reinstall " MENU_COMMAND
           "; MENU_DISPLAY=headless runs without a display";
}

// The module beside the real file of the running program.
std::string module_path()
{
    char buffer[PATH_MAX];
    if (::realpath("/proc/self/exe", buffer) == nullptr)
        return {};
    std::string path = buffer;
    return path.substr(0, path.rfind('/') + 1) + MENU_SDL_MODULE;
}

SdlModuleLoad load()
{
    if (&menu_sdl_module != nullptr)
        return {&menu_sdl_module, {}};
    const std::string path = module_path();
    if (path.empty())
        return {nullptr, cannot_load(MENU_SDL_MODULE, std::string("the program's own place is not known: ") +
                                                          std::strerror(errno))};
    const std::string named = quoted(path);
    // Every symbol is bound now, so that a module that does not fit the
    // program is refused here rather than ending it later.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // The loader's message names the module's path first, said already.
        std::string_view error = ::dlerror();
        if (error.starts_with(path + ": "))
            error.remove_prefix(path.size() + 2);
        return {nullptr, cannot_load(named, std::string(error))};
    }
    const auto* module = static_cast<const SdlModule*>(::dlsym(handle, sdl_module_entry));
    if (module == nullptr)
        return {nullptr, cannot_load(named, std::string("it has no ") + sdl_module_entry)};
    if (std::string_view(module->version) != MENU_VERSION)
        return {nullptr, cannot_load(named, std::string("it is of version ") + module->version +
                                                 ", the program of " MENU_VERSION)};
    return {module, {}};
}

}  // namespace

const SdlModuleLoad& load_sdl_module()
{
    static const SdlModuleLoad loaded = load();
    return loaded;
}

void show_message_box_from_module(const std::string& message)
{
    if (const SdlModule* module = load_sdl_module().module)
        module->show_message_box(message);
}

}  // namespace platform
