#pragma once
// The screen's scale, from whichever of the system's functions this Windows has. The
// per-monitor ones came with Windows 10 1607 and 1703; imported by name, a missing one
// would keep the program from loading at all on an older system, so each is looked up
// when it is first needed, with the older way in its place.
#include <windows.h>

namespace brevolan::windows_platform {

// The functions found, each nothing when this Windows lacks it.
struct DpiFunctions {
    BOOL(WINAPI* set_awareness_context)(DPI_AWARENESS_CONTEXT) = nullptr;  // user32, 1703
    HRESULT(WINAPI* set_awareness)(int awareness) = nullptr;              // shcore, 8.1
    BOOL(WINAPI* set_aware)() = nullptr;                                  // user32, Vista
    UINT(WINAPI* for_window)(HWND) = nullptr;                             // user32, 1607
    UINT(WINAPI* for_system)() = nullptr;                                 // user32, 1607
    BOOL(WINAPI* adjust_for_dpi)(LPRECT, DWORD, BOOL, DWORD, UINT) = nullptr;  // user32, 1607
    BOOL(WINAPI* enable_non_client_scaling)(HWND) = nullptr;                    // user32, 1607
};

// Finds a function of a system library by name; nothing when it is not there.
using FunctionLookup = FARPROC (*)(const wchar_t* library, const char* name);
FARPROC system_function(const wchar_t* library, const char* name);

DpiFunctions find_dpi_functions(FunctionLookup lookup = system_function);
// This system's, looked up once.
const DpiFunctions& dpi_functions();

// How the process came to know its scale.
enum class DpiAwareness { PerMonitorV2, PerMonitor, System, Unaware };

// Makes the process aware of each monitor's scale where the system allows, so that its
// windows are measured in physical pixels and told when their monitor's scale changes.
// Before any window exists.
DpiAwareness enable_per_monitor_dpi(const DpiFunctions& functions = dpi_functions());

// For a top-level window, from its WM_NCCREATE: with the first version of per-monitor
// awareness (Windows 10 1607) its frame and title bar follow a monitor of another scale
// only when asked to; the second version does so by itself.
void scale_frame_with_monitor(HWND window, DpiAwareness awareness, const DpiFunctions& functions = dpi_functions());

// The scale of the primary monitor, and of the monitor the window is on, in dots per inch.
UINT system_dpi(const DpiFunctions& functions = dpi_functions());
UINT window_dpi(HWND window, const DpiFunctions& functions = dpi_functions());

// The window's outer rectangle for a client area of `client`, at `dpi`.
RECT outer_rect(RECT client, DWORD style, DWORD extended_style, UINT dpi,
                const DpiFunctions& functions = dpi_functions());

}  // namespace brevolan::windows_platform
