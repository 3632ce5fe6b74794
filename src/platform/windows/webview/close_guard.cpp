#include "close_guard.hpp"

#include <atomic>

#include "com_object.hpp"
#include "pending_save.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr UINT_PTR kGraceTimer = 0xB5E1;
constexpr const wchar_t* kGuardProperty = L"BrevolanCloseGuard";
constexpr const wchar_t* kSavingReason = L"Brevolan speichert den Arbeitsstand …";

std::atomic<HWND> console_window{nullptr};

// Set once the guard is gone; lives as long as the process.
HANDLE console_closed() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    return event;
}

// The console's Ctrl+C, Ctrl+Break and close arrive on a thread of their own. A closing
// console ends the process when the handler returns, so that one waits for the guard.
BOOL WINAPI on_console_event(DWORD event) {
    const HWND window = console_window.load();
    if (window == nullptr) return FALSE;
    // The handler's thread may not touch the window itself.
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(console_closed(), INFINITE);
    return TRUE;
}

}  // namespace

CloseGuard::CloseGuard(HWND window, std::function<ICoreWebView2*()> view, int grace_ms, std::function<void()> finish)
    : window_(window), view_(std::move(view)), grace_ms_(grace_ms), finish_(std::move(finish)) {
    ResetEvent(console_closed());
    console_window = window;
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SetPropW(window_, kGuardProperty, this);
}

CloseGuard::~CloseGuard() {
    console_window = nullptr;
    SetConsoleCtrlHandler(on_console_event, FALSE);
    if (IsWindow(window_)) RemovePropW(window_, kGuardProperty);
    SetEvent(console_closed());
}

void CloseGuard::request_close() {
    switch (state_) {
        case State::Open: {
            if (view_() == nullptr) return finish();
            state_ = State::Waiting;
            SetTimer(window_, kGraceTimer, static_cast<UINT>(grace_ms_), grace_over);
            // A save the session's end asked for is under way: the close waits for it.
            if (!saving_ && !ask_flush()) finish();
            break;
        }
        case State::Waiting: finish(); break;
        case State::Closed: break;
    }
}

bool CloseGuard::ask_flush() {
    ICoreWebView2* view = view_();
    if (view == nullptr) return false;
    // The answer may come inside the call.
    saving_ = true;
    const auto answered = callback<ICoreWebView2ExecuteScriptCompletedHandler>(
        [window = window_](HRESULT result, LPCWSTR json) {
            // The window and its guard may be gone by now.
            if (auto* guard = static_cast<CloseGuard*>(GetPropW(window, kGuardProperty)))
                guard->flush_answered(SUCCEEDED(result) && json != nullptr && std::wstring_view(json) == L"true");
            return S_OK;
        });
    if (SUCCEEDED(view->ExecuteScript(kFlushScript, answered.get()))) return true;
    saving_ = false;
    return false;
}

void CloseGuard::flush_answered(bool saving) {
    if (saving) return;
    saving_ = false;
    if (state_ == State::Waiting) finish();
}

void CloseGuard::page_flushed() {
    saving_ = false;
    if (state_ == State::Waiting) finish();
}

void CloseGuard::session_may_end() {
    if (state_ == State::Closed) return;
    if (!saving_) ask_flush();
    ShutdownBlockReasonCreate(window_, kSavingReason);
}

void CloseGuard::session_goes_on() {
    if (IsWindow(window_)) ShutdownBlockReasonDestroy(window_);
}

// Only the page's answers run meanwhile (the caller holds the window's other tasks), so
// that no dialog opens and the session's end is held no longer than the save.
void CloseGuard::session_ends(DWORD limit_ms) {
    // A change made after the question, or a question that never came.
    if (state_ == State::Open && !saving_) ask_flush();
    const ULONGLONG until = GetTickCount64() + limit_ms;
    MSG message;
    for (ULONGLONG now = GetTickCount64(); saving_ && now < until; now = GetTickCount64()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(until - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        while (saving_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));  // for the event loop
                saving_ = false;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    saving_ = false;
    close();
    session_goes_on();
}

void CALLBACK CloseGuard::grace_over(HWND window, UINT, UINT_PTR, DWORD) {
    if (auto* guard = static_cast<CloseGuard*>(GetPropW(window, kGuardProperty))) guard->finish();
}

bool CloseGuard::close() {
    if (state_ == State::Closed) return false;
    state_ = State::Closed;
    KillTimer(window_, kGraceTimer);
    return true;
}

void CloseGuard::finish() {
    if (close()) finish_();
}

}  // namespace brevolan::windows_platform
