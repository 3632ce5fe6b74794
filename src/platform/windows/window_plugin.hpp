#pragma once
// The read-only window queries the access list grants the page.
#include <windows.h>

#include "invoke.hpp"

namespace brevolan::windows_platform {

Plugin window_plugin(HWND window);

}  // namespace brevolan::windows_platform
