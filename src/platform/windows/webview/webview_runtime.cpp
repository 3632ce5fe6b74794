#include "webview_runtime.hpp"

#include <commctrl.h>
#include <shellapi.h>

#include "WebView2.h"
#include "handles.hpp"
#include "single_instance.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

HRESULT CALLBACK on_dialog_event(HWND dialog, UINT notification, WPARAM, LPARAM detail, LONG_PTR main_window) {
    const auto window = reinterpret_cast<HWND>(main_window);
    switch (notification) {
        case TDN_HYPERLINK_CLICKED:
            ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(detail), nullptr, nullptr, SW_SHOWNORMAL);
            break;
        case TDN_CREATED:
        case TDN_DESTROYED:
            if (IsWindow(window)) mark_instance_dialog(window, notification == TDN_CREATED ? dialog : nullptr);
            break;
        default: break;
    }
    return S_OK;
}

namespace {

constexpr const wchar_t* kDownloadLink =
    L"<A HREF=\"https://developer.microsoft.com/microsoft-edge/webview2/\">"
    L"https://developer.microsoft.com/microsoft-edge/webview2/</A>";

// Without owner: the main window behind it is empty by now and may be closed meanwhile.
void show_runtime_dialog(const std::wstring& content, HWND main_window = nullptr) {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.dwFlags = TDF_ENABLE_HYPERLINKS;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = L"Error";
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.pfCallback = on_dialog_event;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(main_window);
    TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace

RuntimeCheck check_webview_runtime() {
    LPWSTR raw = nullptr;
    const HRESULT asked = GetAvailableCoreWebView2BrowserVersionString(nullptr, &raw);
    const CoTaskMemPtr<wchar_t> version(raw);
    // Older loaders answer success without a version when they find none.
    if (FAILED(asked) || !version || *version == L'\0') return {RuntimeCheck::Outcome::Missing, {}};
    std::string text = to_utf8(version.get()).value_or(std::string{});
    int order = 0;
    if (FAILED(CompareBrowserVersions(version.get(), kOldestRuntime, &order)))
        return {RuntimeCheck::Outcome::Missing, std::move(text)};
    return {order < 0 ? RuntimeCheck::Outcome::TooOld : RuntimeCheck::Outcome::Found, std::move(text)};
}

bool means_runtime_missing(HRESULT result) {
    return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PRODUCT_UNINSTALLED);
}

void show_missing_runtime_dialog(HWND window) {
    show_runtime_dialog(std::wstring(L"Could not find the WebView2 Runtime.\n\n"
                                     L"Make sure it is installed or download it from ") +
                            kDownloadLink +
                            L"\n\nYou may have it installed on another user account, but it is not available for this one.",
                        window);
}

void show_outdated_runtime_dialog(const std::string& version) {
    show_runtime_dialog(L"Die installierte WebView2 Runtime (Version " + to_wide(version) +
                        L") ist zu alt für Brevolan.\n\nBrevolan braucht Version " + kOldestRuntime +
                        L" oder neuer. Bitte aktualisieren Sie die Runtime oder laden Sie sie herunter: " +
                        kDownloadLink);
}

void show_failing_view_dialog(HWND window) {
    show_runtime_dialog(std::wstring(L"Die Ansicht von Brevolan ist mehrmals kurz hintereinander abgestürzt. "
                                     L"Brevolan wird beendet.\n\nIhre bereits gespeicherte Arbeit bleibt erhalten. "
                                     L"Starten Sie Brevolan erneut. Tritt der Fehler wieder auf, aktualisieren oder "
                                     L"reparieren Sie die WebView2 Runtime: ") +
                            kDownloadLink,
                        window);
}

}  // namespace brevolan::windows_platform
