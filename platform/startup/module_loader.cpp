#include "platform/startup/module_loader.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/settings/trace.h"

// Defined where platform_sdl and platform_x11 are linked in; null in the
// menu, which loads them.
extern "C" [[gnu::weak]] const platform::SdlModule menu_sdl_module;
extern "C" [[gnu::weak]] const platform::X11Module menu_x11_module;

namespace platform {

namespace {

std::string cannot_load(const std::string& what, const std::string& why)
{
    return "cannot load the window's module " + what + " (" + why + "): reinstall " MENU_COMMAND
           "; MENU_DISPLAY=headless runs without a display";
}

// The module of this file name beside the real file of the running program.
std::string module_path(const char* file)
{
    char buffer[PATH_MAX];
    if (::realpath("/proc/self/exe", buffer) == nullptr)
        return {};
    std::string path = buffer;
    return path.substr(0, path.rfind('/') + 1) + file;
}

// The module linked in, else the one in this file, by its entry.
template <typename Module>
ModuleLoad<Module> load(const Module* linked, const char* file, const char* entry)
{
    if (linked != nullptr)
        return {linked, {}};
    const std::string path = module_path(file);
    if (path.empty())
        return {nullptr,
                cannot_load(file, std::string("the program's own place is not known: ") + std::strerror(errno))};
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
    const auto* module = static_cast<const Module*>(::dlsym(handle, entry));
    if (module == nullptr)
        return {nullptr, cannot_load(named, std::string("it has no ") + entry)};
    if (std::string_view(module->version) != MENU_VERSION)
        return {nullptr, cannot_load(named, std::string("it is of version ") + module->version +
                                                 ", the program of " MENU_VERSION)};
    return {module, {}};
}

}  // namespace

const ModuleLoad<SdlModule>& load_sdl_module()
{
    static const ModuleLoad<SdlModule> loaded = load(&menu_sdl_module, MENU_SDL_MODULE, sdl_module_entry);
    return loaded;
}

const ModuleLoad<X11Module>& load_x11_module()
{
    static const ModuleLoad<X11Module> loaded = load(&menu_x11_module, MENU_X11_MODULE, x11_module_entry);
    return loaded;
}

void show_message_box_from_module(const std::string& message)
{
    if (const SdlModule* module = load_sdl_module().module)
        module->show_message_box(message);
}

}  // namespace platform
