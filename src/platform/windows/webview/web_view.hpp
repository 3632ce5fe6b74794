#pragma once
// The WebView2 view of the main window, made through the loader in three steps
// (environment, controller, view), each completed on the window's thread. It shows the
// interface under the own scheme, with the bridge and the navigation guard in place,
// and loads the interface again when the runtime's processes end, unless the page's
// process keeps ending. A page that is only slow is left to recover.
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "WebView2.h"
#include "app_context.hpp"
#include "bridge.hpp"
#include "handles.hpp"

namespace brevolan::windows_platform {

class WebView {
public:
    struct Setup {
        const AppContext* context;
        HWND window;
        const BridgeTargets* bridge;
        // The view could not be made or keeps failing; the text says why, `result` is the
        // runtime's code (S_OK when it gave none).
        std::function<void(const std::string& reason, HRESULT result)> failed;
        // Runs a task from the window's message loop, outside the runtime's callbacks.
        std::function<void(std::function<void()>)> later;
    };

    // How long the page may stay unresponsive before it is loaded again.
    static constexpr ULONGLONG kUnresponsiveLimitMs = 30000;
    // How often the page is loaded again after its process ended, within how long.
    static constexpr std::size_t kReloadsAfterExit = 3;
    static constexpr ULONGLONG kReloadSpanMs = 60000;

    explicit WebView(Setup setup) : setup_(std::move(setup)) {}
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void start();
    void resize(const RECT& bounds);
    // The window moved: the view's pop-ups (a select's list) open where it is now.
    void window_moved();
    // The window is now on a monitor with this scale.
    void dpi_changed(UINT dpi);
    void focus();
    // Nothing until the view exists.
    ICoreWebView2* view() const { return view_.get(); }
    void close();

private:
    HRESULT environment_created(HRESULT result, ICoreWebView2Environment* environment);
    HRESULT controller_created(HRESULT result, ICoreWebView2Controller* controller);
    HRESULT prepare_view();
    void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    void page_exited();
    void page_unresponsive();
    void reload();
    void fail(const std::string& step, HRESULT result);

    Setup setup_;
    // Completions that arrive after the view is gone find this expired.
    std::shared_ptr<WebView*> self_ = std::make_shared<WebView*>(this);
    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    ComPtr<ICoreWebView2> view_;
    // When the runtime first reported the page unresponsive; 0 while it answers.
    ULONGLONG unresponsive_since_ = 0;
    // When the page was loaded again after its process ended, the latest span's.
    std::deque<ULONGLONG> reloads_after_exit_;
    // The controller's creation failed once since the last view was made.
    bool retried_ = false;
};

// Where the runtime keeps the profile (the local database among it): "Brevolan" in the
// user's local application data folder.
std::wstring user_data_folder();

}  // namespace brevolan::windows_platform
