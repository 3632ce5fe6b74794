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
            ICoreWebView2* view = view_();
            if (view == nullptr) return finish();
            state_ = State::Waiting;
            SetTimer(window_, kGraceTimer, static_cast<UINT>(grace_ms_), grace_over);
            const auto answered = callback<ICoreWebView2ExecuteScriptCompletedHandler>(
                [window = window_](HRESULT result, LPCWSTR json) {
                    // The window and its guard may be gone by now.
                    auto* guard = static_cast<CloseGuard*>(GetPropW(window, kGuardProperty));
                    const bool waits = SUCCEEDED(result) && json != nullptr && std::wstring_view(json) == L"true";
                    if (guard != nullptr && !waits) guard->finish();
                    return S_OK;
                });
            if (FAILED(view->ExecuteScript(kFlushScript, answered.get()))) finish();
            break;
        }
        case State::Waiting: finish(); break;
        case State::Closed: break;
    }
}

void CloseGuard::page_flushed() {
    saving_ = false;
    if (state_ == State::Waiting) finish();
}

void CloseGuard::save_and_wait(DWORD limit_ms) {
    ICoreWebView2* view = view_();
    if (state_ != State::Open || view == nullptr) return;
    saving_ = true;
    const auto answered = callback<ICoreWebView2ExecuteScriptCompletedHandler>(
        [window = window_](HRESULT result, LPCWSTR json) {
            auto* guard = static_cast<CloseGuard*>(GetPropW(window, kGuardProperty));
            const bool waits = SUCCEEDED(result) && json != nullptr && std::wstring_view(json) == L"true";
            if (guard != nullptr && !waits) guard->saving_ = false;
            return S_OK;
        });
    if (FAILED(view->ExecuteScript(kFlushScript, answered.get()))) return void(saving_ = false);
    ShutdownBlockReasonCreate(window_, kSavingReason);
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
    if (IsWindow(window_)) ShutdownBlockReasonDestroy(window_);
}

void CloseGuard::close_and_wait() {
    request_close();
    MSG message;
    while (state_ != State::Closed) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the event loop
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void CALLBACK CloseGuard::grace_over(HWND window, UINT, UINT_PTR, DWORD) {
    if (auto* guard = static_cast<CloseGuard*>(GetPropW(window, kGuardProperty))) guard->finish();
}

void CloseGuard::finish() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    KillTimer(window_, kGraceTimer);
    finish_();
}

}  // namespace brevolan::windows_platform
