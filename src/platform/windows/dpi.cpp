#include "dpi.hpp"

namespace brevolan::windows_platform {

namespace {

// shcore's PROCESS_PER_MONITOR_DPI_AWARE, whose header MinGW keeps behind a newer target.
constexpr int kPerMonitorAware = 2;

template <typename Function>
Function found(FunctionLookup lookup, const wchar_t* library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(lookup(library, name)));
}

}  // namespace

FARPROC system_function(const wchar_t* library, const char* name) {
    // user32 is loaded with every window program; shcore only from the system's folder.
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

DpiFunctions find_dpi_functions(FunctionLookup lookup) {
    DpiFunctions f;
    f.set_awareness_context =
        found<decltype(f.set_awareness_context)>(lookup, L"user32.dll", "SetProcessDpiAwarenessContext");
    f.set_awareness = found<decltype(f.set_awareness)>(lookup, L"shcore.dll", "SetProcessDpiAwareness");
    f.set_aware = found<decltype(f.set_aware)>(lookup, L"user32.dll", "SetProcessDPIAware");
    f.for_window = found<decltype(f.for_window)>(lookup, L"user32.dll", "GetDpiForWindow");
    f.for_system = found<decltype(f.for_system)>(lookup, L"user32.dll", "GetDpiForSystem");
    f.adjust_for_dpi = found<decltype(f.adjust_for_dpi)>(lookup, L"user32.dll", "AdjustWindowRectExForDpi");
    f.enable_non_client_scaling =
        found<decltype(f.enable_non_client_scaling)>(lookup, L"user32.dll", "EnableNonClientDpiScaling");
    return f;
}

const DpiFunctions& dpi_functions() {
    static const DpiFunctions functions = find_dpi_functions();
    return functions;
}

DpiAwareness enable_per_monitor_dpi(const DpiFunctions& f) {
    if (f.set_awareness_context != nullptr && f.set_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        return DpiAwareness::PerMonitorV2;
    if (f.set_awareness != nullptr && SUCCEEDED(f.set_awareness(kPerMonitorAware))) return DpiAwareness::PerMonitor;
    if (f.set_aware != nullptr && f.set_aware()) return DpiAwareness::System;
    return DpiAwareness::Unaware;
}

void scale_frame_with_monitor(HWND window, DpiAwareness awareness, const DpiFunctions& f) {
    if (awareness == DpiAwareness::PerMonitor && f.enable_non_client_scaling != nullptr)
        f.enable_non_client_scaling(window);
}

UINT system_dpi(const DpiFunctions& f) {
    if (f.for_system != nullptr) return f.for_system();
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT window_dpi(HWND window, const DpiFunctions& f) {
    if (f.for_window != nullptr) {
        if (const UINT dpi = f.for_window(window); dpi != 0) return dpi;
    }
    return system_dpi(f);
}

RECT outer_rect(RECT client, DWORD style, DWORD extended_style, UINT dpi, const DpiFunctions& f) {
    RECT outer = client;
    if (f.adjust_for_dpi == nullptr || !f.adjust_for_dpi(&outer, style, FALSE, extended_style, dpi)) {
        outer = client;
        AdjustWindowRectEx(&outer, style, FALSE, extended_style);
    }
    return outer;
}

}  // namespace brevolan::windows_platform
