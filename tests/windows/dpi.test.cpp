// The scale functions on a Windows that lacks the newer ones: each lookup is made to
// fail in turn, and the older way takes its place.
#include "dpi.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace brevolan::windows_platform;

namespace {

std::set<std::string> missing;
std::vector<std::string> called;

BOOL WINAPI fake_set_context(DPI_AWARENESS_CONTEXT) {
    called.push_back("SetProcessDpiAwarenessContext");
    return TRUE;
}
HRESULT WINAPI fake_set_awareness(int awareness) {
    called.push_back("SetProcessDpiAwareness " + std::to_string(awareness));
    return S_OK;
}
BOOL WINAPI fake_set_aware() {
    called.push_back("SetProcessDPIAware");
    return TRUE;
}
BOOL WINAPI fake_enable_non_client_scaling(HWND) {
    called.push_back("EnableNonClientDpiScaling");
    return TRUE;
}

// The system's functions, apart from the missing ones; the awareness is never really
// set, so that the test process keeps its own.
FARPROC lookup(const wchar_t* library, const char* name) {
    if (missing.contains(name)) return nullptr;
    const std::string wanted = name;
    if (wanted == "SetProcessDpiAwarenessContext") return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&fake_set_context));
    if (wanted == "SetProcessDpiAwareness") return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&fake_set_awareness));
    if (wanted == "SetProcessDPIAware") return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&fake_set_aware));
    if (wanted == "EnableNonClientDpiScaling")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&fake_enable_non_client_scaling));
    return system_function(library, name);
}

}  // namespace

TEST(Dpi, SetsTheAwarenessTheSystemKnowsBestAndFallsBackInOrder) {
    struct Case {
        std::set<std::string> missing;
        DpiAwareness awareness;
        std::vector<std::string> called;
    };
    const Case cases[] = {
        {{}, DpiAwareness::PerMonitorV2, {"SetProcessDpiAwarenessContext"}},
        {{"SetProcessDpiAwarenessContext"}, DpiAwareness::PerMonitor, {"SetProcessDpiAwareness 2"}},
        {{"SetProcessDpiAwarenessContext", "SetProcessDpiAwareness"}, DpiAwareness::System, {"SetProcessDPIAware"}},
        {{"SetProcessDpiAwarenessContext", "SetProcessDpiAwareness", "SetProcessDPIAware"}, DpiAwareness::Unaware, {}},
    };
    for (const Case& c : cases) {
        missing = c.missing;
        called.clear();
        EXPECT_EQ(enable_per_monitor_dpi(find_dpi_functions(lookup)), c.awareness) << c.missing.size();
        EXPECT_EQ(called, c.called) << c.missing.size();
    }
}

TEST(Dpi, MeasuresWithTheOlderFunctionsWhenTheNewerAreMissing) {
    missing = {"GetDpiForWindow", "GetDpiForSystem", "AdjustWindowRectExForDpi"};
    const DpiFunctions older = find_dpi_functions(lookup);
    EXPECT_EQ(older.for_window, nullptr);

    const HDC screen = GetDC(nullptr);
    const UINT screen_dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(system_dpi(older), screen_dpi);
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window_dpi(window, older), screen_dpi);
    DestroyWindow(window);

    const RECT client{0, 0, 1440, 900};
    RECT expected = client;
    AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const RECT outer = outer_rect(client, WS_OVERLAPPEDWINDOW, 0, screen_dpi, older);
    EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
    EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
    EXPECT_GT(outer.bottom - outer.top, 900) << "with the frame and the title";

    // Where the system has them, they are used: a frame measured for twice the scale is larger.
    missing.clear();
    const DpiFunctions current = find_dpi_functions(lookup);
    ASSERT_NE(current.adjust_for_dpi, nullptr);
    const RECT doubled = outer_rect(client, WS_OVERLAPPEDWINDOW, 0, 2 * USER_DEFAULT_SCREEN_DPI, current);
    const RECT single = outer_rect(client, WS_OVERLAPPEDWINDOW, 0, USER_DEFAULT_SCREEN_DPI, current);
    EXPECT_GT(doubled.bottom - doubled.top, single.bottom - single.top);
}

// Windows 10 1607 has per-monitor awareness only in its first version, whose windows
// scale their frame and title bar only when asked.
TEST(Dpi, AsksForTheFrameToScaleOnlyWithTheFirstPerMonitorAwareness) {
    struct Case {
        DpiAwareness awareness;
        bool has_function;
        bool asked;
    };
    const Case cases[] = {
        {DpiAwareness::PerMonitor, true, true},    {DpiAwareness::PerMonitor, false, false},
        {DpiAwareness::PerMonitorV2, true, false}, {DpiAwareness::System, true, false},
        {DpiAwareness::Unaware, true, false},
    };
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                        nullptr, nullptr);
    for (const Case& c : cases) {
        missing = c.has_function ? std::set<std::string>{} : std::set<std::string>{"EnableNonClientDpiScaling"};
        called.clear();
        scale_frame_with_monitor(window, c.awareness, find_dpi_functions(lookup));
        EXPECT_EQ(called, c.asked ? std::vector<std::string>{"EnableNonClientDpiScaling"} : std::vector<std::string>{})
            << static_cast<int>(c.awareness) << " " << c.has_function;
    }
    DestroyWindow(window);
}
