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
    // For the system's question whether the session may end, which wants its answer at
    // once: asks the page to finish a pending save, without waiting for it, and tells the
    // system why the end should wait. The window stays open, since another program may
    // still refuse the end.
    void session_may_end();
    // Another program refused the end: the session goes on.
    void session_goes_on();
    // For the end of the session, which may follow as soon as the window's handler
    // returns: runs the window's messages until the page's save (the session's or that
    // of a close under way) has ended, `limit_ms` at most. The guard is then finished;
    // the caller ends the window.
    void session_ends(DWORD limit_ms);

private:
    static void CALLBACK grace_over(HWND window, UINT, UINT_PTR timer, DWORD);
    // Asks the page to finish its pending save; false when it could not be asked.
    bool ask_flush();
    // The script's answer: the page is saving, or has nothing to save.
    void flush_answered(bool saving);
    // Closed from now on; false when it was already.
    bool close();
    void finish();

    enum class State { Open, Waiting, Closed };
    HWND window_;
    std::function<ICoreWebView2*()> view_;
    int grace_ms_;
    std::function<void()> finish_;
    State state_ = State::Open;
    // A save the page was asked to finish, for a close or the session's end, has not
    // ended yet.
    bool saving_ = false;
};

}  // namespace brevolan::windows_platform
