#pragma once
// Whether the system's WebView2 Runtime can show the interface, as its loader tells, and
// the dialogs that tell the user when it cannot.
#include <windows.h>

#include <string>

namespace brevolan::windows_platform {

// The oldest runtime that registers the own scheme through the environment's options:
// the first of the 110 line that knows them.
inline constexpr const wchar_t* kOldestRuntime = L"110.0.1587.40";

struct RuntimeCheck {
    enum class Outcome { Found, Missing, TooOld };
    Outcome outcome;
    std::string version;  // the installed one, when there is one
};

// Asks the loader, which knows every channel, policy and install of the runtime; the
// updater's records in the registry may be missing or stale.
RuntimeCheck check_webview_runtime();

// A result of the environment's creation that means the runtime went away after the
// check, or was never complete.
bool means_runtime_missing(HRESULT result);

// The modal error dialog that tells the user to install the runtime, with a link to its
// download page that opens in the system's browser. Returns when the user closes it.
// Shown while the main window `window` exists, it is what a later start brings to the
// front.
void show_missing_runtime_dialog(HWND window = nullptr);

// The same dialog for a runtime older than kOldestRuntime, before any window.
void show_outdated_runtime_dialog(const std::string& version);

// The events of the shell's task dialogs: a link opens in the system's browser, and while
// the dialog is open on the main window (`main_window`, the callback's data) a later start
// brings it to the front.
HRESULT CALLBACK on_dialog_event(HWND dialog, UINT notification, WPARAM, LPARAM detail, LONG_PTR main_window);

// The same dialog for a view whose page keeps taking its process down.
void show_failing_view_dialog(HWND window);

}  // namespace brevolan::windows_platform
