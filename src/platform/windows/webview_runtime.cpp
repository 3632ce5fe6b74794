#include "webview_runtime.hpp"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string_view>

namespace brevolan::windows_platform {

namespace {

constexpr const wchar_t* kClientKeys[] = {
    L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
};

bool version_recorded(HKEY root, const wchar_t* key) {
    wchar_t version[64] = {};
    DWORD size = sizeof version;
    if (RegGetValueW(root, key, L"pv", RRF_RT_REG_SZ, nullptr, version, &size) != ERROR_SUCCESS) return false;
    // An uninstalled runtime may leave its key behind with this version.
    const std::wstring_view text(version);
    return !text.empty() && text != L"0.0.0.0";
}

HRESULT CALLBACK on_dialog_event(HWND, UINT notification, WPARAM, LPARAM detail, LONG_PTR) {
    if (notification == TDN_HYPERLINK_CLICKED)
        ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(detail), nullptr, nullptr, SW_SHOWNORMAL);
    return S_OK;
}

}  // namespace

bool webview_runtime_installed() {
    for (const wchar_t* key : kClientKeys)
        if (version_recorded(HKEY_LOCAL_MACHINE, key)) return true;
    return version_recorded(HKEY_CURRENT_USER, kClientKeys[1]);
}

void show_missing_runtime_dialog() {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.dwFlags = TDF_ENABLE_HYPERLINKS;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = L"Error";
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent =
        L"Could not find the WebView2 Runtime.\n\n"
        L"Make sure it is installed or download it from "
        L"<A HREF=\"https://developer.microsoft.com/microsoft-edge/webview2/\">"
        L"https://developer.microsoft.com/microsoft-edge/webview2/</A>\n\n"
        L"You may have it installed on another user account, but it is not available for this one.";
    config.pfCallback = on_dialog_event;
    TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace brevolan::windows_platform
