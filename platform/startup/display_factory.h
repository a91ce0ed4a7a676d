// The display backend that the settings ask for, taking input into the
// runtime's and showing its picture; start-up makes it.
#pragma once

#include <memory>

#include "platform/display/display.h"
#include "platform/settings/settings.h"

namespace platform {

std::unique_ptr<Display> make_display(const Settings& settings);

}  // namespace platform
