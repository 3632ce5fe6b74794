#pragma once
// The window frame's light or dark look, following the user's choice for applications.
#include <windows.h>

namespace brevolan::windows_platform {

// Sets the frame's dark look on or off; the system's call unless a test supplies another.
using DarkFrameSetter = void (*)(HWND window, bool dark);

void set_dark_frame(HWND window, bool dark);

// The same through the given form of DwmSetWindowAttribute.
using WindowAttributeSetter = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
void set_dark_frame_through(WindowAttributeSetter set, HWND window, bool dark);

// Whether the user chose the dark mode for applications. Light when nothing is recorded,
// as on systems before the choice existed.
bool applications_use_dark_theme();

// The message that tells every window the choice may have changed.
bool announces_theme_change(UINT message, LPARAM detail);

}  // namespace brevolan::windows_platform
