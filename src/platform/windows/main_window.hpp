#pragma once
// The program's one Win32 window: its title, sizes and icon from the configuration, no
// menu, per-monitor DPI. What happens inside it (the web view, closing) is told through
// its events.
#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app_config.hpp"
#include "dpi.hpp"
#include "frame_theme.hpp"

namespace brevolan::windows_platform {

// The icon resource of the executable.
inline constexpr int kIconResource = 32512;

class MainWindow {
public:
    static constexpr const wchar_t* kClassName = L"BrevolanMainWindow";

    struct Events {
        std::function<void(const RECT& client)> resized;
        // The window's place on the screen changed, a restore from the taskbar included.
        std::function<void()> moved;
        // The window is now on a monitor with this scale (dots per inch).
        std::function<void(UINT dpi)> dpi_changed;
        std::function<void()> focused;
        // A close button, Alt+F4 or the taskbar's close: the window stays until the
        // handler destroys it.
        std::function<void()> close_requested;
        // The session is about to end (a logoff, a shutdown, an installer that closes
        // the program) unless another program refuses; the system goes on asking the
        // others when this returns, at once.
        std::function<void()> session_may_end;
        // The session ends (true), and may do so any time after this returns; or another
        // program refused and it goes on (false).
        std::function<void(bool ends)> session_ending;
    };

    // Nothing when the system refuses the window; GetLastError tells why.
    // `awareness`: how the process came to know its scale.
    static std::unique_ptr<MainWindow> create(const config::WindowConfig& config, Events events,
                                              DpiAwareness awareness, DarkFrameSetter dark_frame = set_dark_frame);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return window_; }
    // Until the window is destroyed.
    bool exists() const { return window_ != nullptr; }
    RECT client_area() const;
    // Opened maximised or restored, as the configuration says.
    void show();
    void destroy();
    // Runs `task` from the window's message loop, after the messages already waiting: for
    // work that may not happen inside a caller's callback, such as a modal dialog. A task
    // still waiting when the window is gone is dropped.
    void post(std::function<void()> task);
    // The same for a task that answers a call of the page, which its save may wait for.
    void post_answer(std::function<void()> task);
    // The same, once `delay_ms` have passed.
    void post_after(UINT delay_ms, std::function<void()> task);
    // From now on only the answers run: the window's end is near, and no other task may
    // open a dialog or start anew what is ending. The others go with the window.
    void run_only_answers();

private:
    MainWindow(const config::WindowConfig& config, Events events, DpiAwareness awareness, DarkFrameSetter dark_frame)
        : config_(config), events_(std::move(events)), awareness_(awareness), dark_frame_(dark_frame) {}
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle_message(UINT message, WPARAM w, LPARAM l);
    SIZE outer_size(int width, int height, UINT dpi) const;
    void run_next_task();
    void wake_for_tasks();
    // A delayed task whose time has come; false when the timer is none of them.
    bool run_delayed_task(UINT_PTR timer);

    config::WindowConfig config_;
    Events events_;
    DpiAwareness awareness_;
    DarkFrameSetter dark_frame_;
    struct Task {
        std::function<void()> run;
        bool answer;
    };
    void enqueue(Task task);
    // The next task that may run now; the end when there is none.
    std::deque<Task>::iterator next_task();
    std::deque<Task> tasks_;
    bool only_answers_ = false;
    // A message or timer that will run the next task is on its way.
    bool wake_pending_ = false;
    // The delayed tasks by their timers' ids.
    std::map<UINT_PTR, std::function<void()>> delayed_;
    UINT_PTR next_delayed_ = 0;
    HWND window_ = nullptr;
};

}  // namespace brevolan::windows_platform
