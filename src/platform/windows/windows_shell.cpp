#include "windows_shell.hpp"

#include <optional>
#include <source_location>

#include "close_guard.hpp"
#include "fatal_report.hpp"
#include "handles.hpp"
#include "main_window.hpp"
#include "os_error_text.hpp"
#include "web_view.hpp"
#include "webview_runtime.hpp"
#include "window_plugin.hpp"
#include "windows_commands.hpp"

namespace brevolan::windows_platform {

namespace {

int fatal(const std::string& reason) {
    write_fatal_report("main", "Failed to setup app: " + reason, std::source_location::current());
    return kFatalExitCode;
}

}  // namespace

std::variant<int, ShellError> WindowsShell::run(AppContext context) {
    if (!webview_runtime_installed()) {
        show_missing_runtime_dialog();
        return fatal("WebView2 Runtime not found");
    }
    enable_per_monitor_dpi();
    // The web view calls back on this thread, which must be a single-threaded apartment.
    ComApartment apartment;
    if (!apartment.join()) return fatal("COM could not be initialised for the window's thread");

    WindowsCommands commands;
    Plugins plugins{{"app", app_plugin()}};
    std::optional<std::string> failure;
    std::unique_ptr<WebView> web_view;
    std::unique_ptr<CloseGuard> guard;
    BridgeCalls calls(context.access, plugins, commands);
    BridgeTargets bridge{&context, &calls, [&guard] {
                             if (guard) guard->page_flushed();
                         }};

    const std::unique_ptr<MainWindow> window = MainWindow::create(
        context.window, MainWindow::Events{
                            .resized = [&web_view](const RECT& client) {
                                if (web_view) web_view->resize(client);
                            },
                            .focused = [&web_view] {
                                if (web_view) web_view->focus();
                            },
                            .close_requested = [&guard] { guard->request_close(); },
                            .session_ending = [&guard] { guard->close_and_wait(); },
                        });
    if (!window) return fatal("the main window could not be created: " + os_error_text(GetLastError()));
    plugins.emplace("window", window_plugin(window->handle()));

    const auto end_loop = [&] {
        if (web_view) web_view->close();
        window->destroy();
        PostQuitMessage(0);
    };
    guard = std::make_unique<CloseGuard>(
        window->handle(), [&web_view] { return web_view ? web_view->view() : nullptr; }, config::kCloseGraceMs,
        end_loop);
    web_view = std::make_unique<WebView>(WebView::Setup{&context, window->handle(), &bridge,
                                                        [&](const std::string& reason) {
                                                            failure = reason;
                                                            end_loop();
                                                        }});
    window->show();
    web_view->start();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    guard.reset();
    web_view.reset();
    if (failure) return fatal(*failure);
    return 0;
}

}  // namespace brevolan::windows_platform
