#include "frame_theme.hpp"

#include <dwmapi.h>

#include <string_view>

namespace brevolan::windows_platform {

namespace {

// Known to the system from Windows 10 20H1 on; builds 17763 to 18363 knew the same
// attribute under the number before it. Systems older still refuse both, which leaves
// the light frame.
constexpr DWORD kImmersiveDarkMode = 20;
constexpr DWORD kImmersiveDarkModeBefore20H1 = 19;

}  // namespace

void set_dark_frame_through(WindowAttributeSetter set, HWND window, bool dark) {
    const BOOL value = dark ? TRUE : FALSE;
    if (FAILED(set(window, kImmersiveDarkMode, &value, sizeof value)))
        set(window, kImmersiveDarkModeBefore20H1, &value, sizeof value);
}

void set_dark_frame(HWND window, bool dark) { set_dark_frame_through(DwmSetWindowAttribute, window, dark); }

bool applications_use_dark_theme() {
    DWORD light = 1;
    DWORD size = sizeof light;
    const LSTATUS read =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    return read == ERROR_SUCCESS && light == 0;
}

bool announces_theme_change(UINT message, LPARAM detail) {
    const auto* area = reinterpret_cast<const wchar_t*>(detail);
    return message == WM_SETTINGCHANGE && area != nullptr && std::wstring_view(area) == L"ImmersiveColorSet";
}

}  // namespace brevolan::windows_platform
