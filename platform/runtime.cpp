#include "platform/runtime.h"

namespace platform {

Runtime& runtime()
{
    static Runtime r;
    return r;
}

}  // namespace platform
