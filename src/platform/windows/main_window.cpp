#include "main_window.hpp"

#include <algorithm>

#include "dpi.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExtendedStyle = 0;
constexpr UINT kLogicalDpi = USER_DEFAULT_SCREEN_DPI;
constexpr UINT kRunTask = WM_APP + 1;
// Runs the tasks when the message queue takes no more messages; timers need no room in it.
constexpr UINT_PTR kTaskTimer = 0xB5E2;
// The delayed tasks' timers count up from here, clear of the other timers of the window.
constexpr UINT_PTR kFirstDelayedTimer = 0xB600;

HICON icon_of_size(int size) {
    // Shared: the system keeps the one copy for the process's lifetime.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                         size, size, LR_SHARED));
}

bool register_class(WNDPROC procedure) {
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.style = CS_HREDRAW | CS_VREDRAW;
    kind.lpfnWndProc = procedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.hIcon = icon_of_size(GetSystemMetrics(SM_CXICON));
    kind.hIconSm = icon_of_size(GetSystemMetrics(SM_CXSMICON));
    kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    kind.lpszClassName = MainWindow::kClassName;
    return RegisterClassExW(&kind) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

std::unique_ptr<MainWindow> MainWindow::create(const config::WindowConfig& config, Events events,
                                               DpiAwareness awareness, DarkFrameSetter dark_frame) {
    if (!register_class(procedure)) return nullptr;
    std::unique_ptr<MainWindow> main(new MainWindow(config, std::move(events), awareness, dark_frame));
    const SIZE size = main->outer_size(config.width, config.height, system_dpi());
    const std::wstring title = to_wide(config.title);
    CreateWindowExW(kExtendedStyle, MainWindow::kClassName, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
                    size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), main.get());
    if (main->window_ == nullptr) return nullptr;
    main->dark_frame_(main->window_, applications_use_dark_theme());
    // The monitor the system chose may have another scale than the primary one.
    const UINT dpi = window_dpi(main->window_);
    if (dpi != system_dpi()) {
        const SIZE scaled = main->outer_size(config.width, config.height, dpi);
        SetWindowPos(main->window_, nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return main;
}

MainWindow::~MainWindow() { destroy(); }

void MainWindow::destroy() {
    if (window_ != nullptr) DestroyWindow(window_);
}

RECT MainWindow::client_area() const {
    RECT client{};
    GetClientRect(window_, &client);
    return client;
}

void MainWindow::show() {
    ShowWindow(window_, config_.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(window_);
}

void MainWindow::post(std::function<void()> task) { enqueue({std::move(task), false}); }

void MainWindow::post_answer(std::function<void()> task) { enqueue({std::move(task), true}); }

void MainWindow::enqueue(Task task) {
    if (window_ == nullptr) return;
    tasks_.push_back(std::move(task));
    if (!only_answers_ || tasks_.back().answer) wake_for_tasks();
}

void MainWindow::run_only_answers() { only_answers_ = true; }

std::deque<MainWindow::Task>::iterator MainWindow::next_task() {
    if (!only_answers_) return tasks_.begin();
    return std::find_if(tasks_.begin(), tasks_.end(), [](const Task& task) { return task.answer; });
}

void MainWindow::post_after(UINT delay_ms, std::function<void()> task) {
    if (window_ == nullptr) return;
    const UINT_PTR timer = kFirstDelayedTimer + next_delayed_++ % 0x1000;
    if (SetTimer(window_, timer, delay_ms, nullptr) != 0) delayed_[timer] = std::move(task);
}

bool MainWindow::run_delayed_task(UINT_PTR timer) {
    const auto found = delayed_.find(timer);
    if (found == delayed_.end()) return false;
    KillTimer(window_, timer);
    const std::function<void()> task = std::move(found->second);
    delayed_.erase(found);
    if (only_answers_) return true;
    try {
        task();
    } catch (...) {
        // As for the posted tasks.
    }
    return true;
}

void MainWindow::wake_for_tasks() {
    if (wake_pending_) return;
    wake_pending_ = PostMessageW(window_, kRunTask, 0, 0) != FALSE ||
                    SetTimer(window_, kTaskTimer, USER_TIMER_MINIMUM, nullptr) != 0;
}

// One task a message, so that a task that runs a modal loop lets the next ones run in it:
// the message for the next task goes out before this one runs.
void MainWindow::run_next_task() {
    KillTimer(window_, kTaskTimer);
    wake_pending_ = false;
    const auto next = next_task();
    if (next == tasks_.end()) return;
    const std::function<void()> task = std::move(next->run);
    tasks_.erase(next);
    if (next_task() != tasks_.end()) wake_for_tasks();
    try {
        task();
    } catch (...) {
        // Nothing may unwind through the system's window procedure; the task is dropped.
    }
}

SIZE MainWindow::outer_size(int width, int height, UINT dpi) const {
    const RECT client{0, 0, MulDiv(width, static_cast<int>(dpi), kLogicalDpi),
                      MulDiv(height, static_cast<int>(dpi), kLogicalDpi)};
    const RECT outer = outer_rect(client, kStyle, kExtendedStyle, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        scale_frame_with_monitor(window, self->awareness_);
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, w, l);
    }
    return self->handle_message(message, w, l);
}

LRESULT MainWindow::handle_message(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_GETMINMAXINFO: {
            const SIZE minimum = outer_size(config_.min_width, config_.min_height, window_dpi(window_));
            reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {minimum.cx, minimum.cy};
            return 0;
        }
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(l);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            if (events_.dpi_changed) events_.dpi_changed(HIWORD(w));
            return 0;
        }
        case WM_SIZE:
            if (w != SIZE_MINIMIZED && events_.resized) events_.resized(client_area());
            return 0;
        case WM_MOVE:
            if (events_.moved) events_.moved();
            return 0;
        case WM_SETTINGCHANGE:
            if (announces_theme_change(message, l)) dark_frame_(window_, applications_use_dark_theme());
            return DefWindowProcW(window_, message, w, l);
        case kRunTask: run_next_task(); return 0;
        case WM_TIMER:
            if (w == kTaskTimer) {
                run_next_task();
            } else if (!run_delayed_task(w)) {
                return DefWindowProcW(window_, message, w, l);
            }
            return 0;
        case WM_SETFOCUS:
            if (events_.focused) events_.focused();
            return 0;
        case WM_CLOSE:
            if (events_.close_requested) events_.close_requested();
            return 0;
        case WM_QUERYENDSESSION:
            if (events_.session_may_end) events_.session_may_end();
            return TRUE;
        case WM_ENDSESSION:
            if (events_.session_ending) events_.session_ending(w != FALSE);
            return 0;
        default: return DefWindowProcW(window_, message, w, l);
    }
}

}  // namespace brevolan::windows_platform
