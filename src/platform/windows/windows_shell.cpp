#include "windows_shell.hpp"

#include <optional>
#include <source_location>

#include "close_guard.hpp"
#include "dpi.hpp"
#include "fatal_report.hpp"
#include "handles.hpp"
#include "main_window.hpp"
#include "os_error_text.hpp"
#include "single_instance.hpp"
#include "web_view.hpp"
#include "webview_runtime.hpp"
#include "wide_text.hpp"
#include "window_plugin.hpp"
#include "windows_commands.hpp"

namespace brevolan::windows_platform {

namespace {

// How long the end of the session waits for the page's pending save.
constexpr DWORD kSessionSaveLimitMs = 3000;

int fatal(const std::string& reason) {
    write_fatal_report("main", "Failed to setup app: " + reason, std::source_location::current());
    return kFatalExitCode;
}

// The runtime's answer before any window exists: nothing when it can show the interface,
// else the reason to end with, after its dialog.
std::optional<std::string> runtime_refusal() {
    const RuntimeCheck runtime = check_webview_runtime();
    switch (runtime.outcome) {
        case RuntimeCheck::Outcome::Found: return std::nullopt;
        case RuntimeCheck::Outcome::Missing: show_missing_runtime_dialog(); return "WebView2 Runtime not found";
        case RuntimeCheck::Outcome::TooOld:
            show_outdated_runtime_dialog(runtime.version);
            return "WebView2 Runtime " + runtime.version + " is older than " +
                   to_utf8(kOldestRuntime).value_or(std::string{});
    }
    return std::nullopt;
}

}  // namespace

std::variant<int, ShellError> WindowsShell::run(AppContext context) {
    // Before any window, the message boxes and the runtime's dialog among them: those are
    // measured for the monitor they open on, and the dialog's link opens through
    // ShellExecuteW, which needs COM. The web view calls back on this thread, which must
    // be a single-threaded apartment too.
    const DpiAwareness awareness = enable_per_monitor_dpi();
    ComApartment apartment;
    if (!apartment.join()) return fatal("COM could not be initialised for the window's thread");

    // Before the claim: a start that shows the runtime's dialog holds the data without a
    // window, and a later start would take it for one that hangs.
    if (const auto refused = runtime_refusal()) return fatal(*refused);
    const std::wstring data_folder = user_data_folder();
    // Its claim is held until the shell ends; a later start for the same data touches none of it.
    const Arrival arrival = arrive(data_folder);
    switch (arrival.outcome) {
        case Arrival::Outcome::First: break;
        case Arrival::Outcome::Raised: return 0;
        case Arrival::Outcome::InBackground: tell_already_open(); return 0;
        case Arrival::Outcome::NoWindow: tell_not_responding(); return 0;
    }
    // An installer, or an update of the web view's runtime, closes the program through the
    // Restart Manager, which starts it again afterwards only when it is registered. After
    // a crash or a hang the system would start it again without the page-end budget.
    system_.register_restart(nullptr, RESTART_NO_CRASH | RESTART_NO_HANG);

    WindowsCommands commands(system_.save_dialog);
    Plugins plugins{{"app", app_plugin()}};
    std::optional<std::string> failure;
    std::unique_ptr<WebView> web_view;
    std::unique_ptr<CloseGuard> guard;
    std::unique_ptr<MainWindow> window;
    const auto later = [&window](std::function<void()> task) {
        if (window) window->post(std::move(task));
    };
    BridgeCalls calls(context.access, plugins, commands);
    BridgeTargets bridge{&context, &calls,
                         [&guard] {
                             if (guard) guard->page_flushed();
                         },
                         [&window](std::function<void()> task) {
                             if (window) window->post_answer(std::move(task));
                         }};
    // The loop ends with the window. A quit message would not do: posted while a dialog's
    // own loop runs, it is that loop's to hand on, and one that keeps it would leave the
    // process running without a window, holding the user's data.
    const auto end_loop = [&] {
        // A save dialog has no owner window that would end with this one.
        commands.close_dialog();
        if (web_view) web_view->close();
        window->destroy();
    };

    window = MainWindow::create(
        context.window,
        MainWindow::Events{
            .resized = [&web_view](const RECT& client) {
                if (web_view) web_view->resize(client);
            },
            .moved = [&web_view] {
                if (web_view) web_view->window_moved();
            },
            .dpi_changed = [&web_view](UINT dpi) {
                if (web_view) web_view->dpi_changed(dpi);
            },
            .focused = [&web_view] {
                if (web_view) web_view->focus();
            },
            .close_requested = [&guard] { guard->request_close(); },
            .session_may_end = [&guard] {
                if (guard) guard->session_may_end();
            },
            .session_ending = [&](bool ends) {
                if (!guard) return;
                if (!ends) return guard->session_goes_on();
                // The page's save may still call the program (its file write); nothing
                // else runs, and a save dialog it asks for stays shut.
                window->run_only_answers();
                commands.refuse_dialogs();
                guard->session_ends(kSessionSaveLimitMs);
                end_loop();
            },
        },
        awareness, system_.dark_frame);
    if (!window) return fatal("the main window could not be created: " + os_error_text(GetLastError()));
    mark_instance_window(window->handle(), data_folder);
    // A later start brings an open "Speichern unter" to the front, not the window behind it.
    commands.tell_dialog_window([&window](HWND dialog) {
        if (window && window->exists()) mark_instance_dialog(window->handle(), dialog);
    });
    plugins.emplace("window", window_plugin(window->handle()));

    // The guard may finish inside the runtime's callbacks; the view goes afterwards.
    guard = std::make_unique<CloseGuard>(
        window->handle(), [&web_view] { return web_view ? web_view->view() : nullptr; }, config::kCloseGraceMs,
        [&] { later(end_loop); });
    web_view = std::make_unique<WebView>(WebView::Setup{
        &context, window->handle(), &bridge,
        [&](const std::string& reason, HRESULT result) {
            // At once: the window may have been closed while a dialog of the failure was
            // open, and then no task would run.
            failure = reason;
            later([&, result] {
                if (means_runtime_missing(result)) show_missing_runtime_dialog(window->handle());
                end_loop();
            });
        },
        later,
        [&window](UINT delay_ms, std::function<void()> task) {
            if (window) window->post_after(delay_ms, std::move(task));
        },
        system_.page_lasted_ms,
        // Nothing is saving any more, as when the page has answered its flush.
        [&guard] {
            if (guard) guard->page_flushed();
        }});
    window->show();
    web_view->start();

    MSG message;
    while (window->exists() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    guard.reset();
    web_view.reset();
    if (failure) return fatal(*failure);
    return 0;
}

}  // namespace brevolan::windows_platform
