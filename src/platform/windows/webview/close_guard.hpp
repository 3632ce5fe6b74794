#pragma once
// Closing without losing a change: a close request (the close button, Alt+F4, the end of
// the session, the console's Ctrl+C or close) first asks the page to finish a pending
// save, then ends the window once the page has answered, or after the grace time at the
// latest. A second request ends it at once.
#include <windows.h>

#include <functional>

#include "WebView2.h"

namespace brevolan::windows_platform {

class CloseGuard {
public:
    // `view` gives the view when there is one; `finish` ends the window.
    CloseGuard(HWND window, std::function<ICoreWebView2*()> view, int grace_ms, std::function<void()> finish);
    ~CloseGuard();
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

    void request_close();
    // The page has answered the flush.
    void page_flushed();
    // For the end of the session, which follows as soon as the window's handler returns:
    // runs the window's messages until the guard has finished.
    void close_and_wait();
    // For the system's question whether the session may end: asks the page to finish a
    // pending save and runs the window's messages until it has, `limit_ms` at most,
    // while the system is told why the end waits. The window stays open, since another
    // program may still refuse the end.
    void save_and_wait(DWORD limit_ms);

private:
    static void CALLBACK grace_over(HWND window, UINT, UINT_PTR timer, DWORD);
    void finish();

    enum class State { Open, Waiting, Closed };
    HWND window_;
    std::function<ICoreWebView2*()> view_;
    int grace_ms_;
    std::function<void()> finish_;
    State state_ = State::Open;
    // A save asked for by save_and_wait has not ended yet.
    bool saving_ = false;
};

}  // namespace brevolan::windows_platform
