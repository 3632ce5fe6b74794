#pragma once
// The page's message boxes (the interface uses `alert` for its errors) are shown by the
// shell itself rather than by the runtime, so that the shell knows when one is open: the
// page's thread waits on the user then, and its silence is no hang. The runtime's event
// is deferred and answered once the box is closed; the box opens from the window's message
// loop, after the event's handler has returned. While it is open on the main window, a
// later start brings it to the front, as it does the shell's other dialogs.
#include <windows.h>

#include <functional>

#include "WebView2.h"

namespace brevolan::windows_platform {

struct ScriptDialogHost {
    HWND window;
    // Runs a task from the window's message loop, outside the runtime's callbacks.
    std::function<void(std::function<void()>)> later;
    // A box of the page opens (true) or has been answered (false).
    std::function<void(bool open)> open_changed;
};

// Takes the page's message boxes from the runtime; `host` is kept for as long as the view lasts.
HRESULT show_script_dialogs(ICoreWebView2* view, ScriptDialogHost host);

}  // namespace brevolan::windows_platform
