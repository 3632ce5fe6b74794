#pragma once
// The runtime reports a page that stopped answering only when it has given the page input,
// so a page that hangs while nobody touches the window would hang for ever. The view is
// therefore asked every few seconds for a sign of life: this script, which only the
// page's main thread can answer.
#include <windows.h>

namespace brevolan::windows_platform {

inline constexpr const wchar_t* kSignOfLifeScript = L"'brevolan: sign of life'";

}  // namespace brevolan::windows_platform
