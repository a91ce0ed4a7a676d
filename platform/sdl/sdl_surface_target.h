// The SDL window's own surface as a frame target (no 3-D driver).
#pragma once

#include <memory>

#include "platform/sdl/sdl_window.h"
#include "platform/window/presenter.h"

namespace platform {

std::unique_ptr<FrameTarget> make_surface_target(const SdlWindow& window);

}  // namespace platform
