#pragma once
// The WebView2 view of the main window, made through the loader in three steps
// (environment, controller, view), each completed on the window's thread. It shows the
// interface under the own scheme, with the bridge and the navigation guard in place.
// When the page ends (its process, the runtime's browser process, or a page that stopped
// answering and that the user chose to load again) it is loaded again within the budget
// of page ends: again as it was, then without the stored pictures, then the user is told
// and the program ends. A page that stops answering may only be busy, so the user is asked
// in a bar under the view whether to wait or to load it again; silence alone ends nothing.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "WebView2.h"
#include "app_context.hpp"
#include "bridge.hpp"
#include "handles.hpp"
#include "page_ends.hpp"
#include "page_silence.hpp"
#include "question_bar.hpp"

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
        // The same, once the delay (in milliseconds) has passed.
        std::function<void(UINT, std::function<void()>)> after;
        // When a page counts as one that lasted; shorter only in test builds.
        std::uint64_t page_lasted_ms = PageEndBudget::kLastedMs;
        // The page's process or the browser's ended: a save under way ends with it. Told
        // inside the runtime's event, so that it reaches a wait that holds the tasks.
        std::function<void()> page_gone;
    };

    // How often the page is asked for a sign of life.
    static constexpr UINT kSignOfLifeEveryMs = 2000;
    // How long a new environment waits for the processes of the one whose browser
    // process ended to be gone.
    static constexpr UINT kBrowserGoneWaitMs = 5000;

    explicit WebView(Setup setup);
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
    void watch_browser_processes();
    // A creation step failed; true when it is tried again later.
    bool retried_after_creation_failed(HRESULT failure);
    void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    void page_exited();
    void page_unresponsive();
    void ask_sign_of_life();
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> answer_handler();
    void forget_question();
    void change_note(NoteChange change);
    // Gives the view what the question bar leaves of the client area.
    void lay_out();
    // Ends the page's process for not answering, counted once however it was found.
    void end_hung_page(const std::string& how);
    void browser_exited();
    // From the runtime's events themselves.
    void tell_page_gone() const;
    void environment_gone(ICoreWebView2Environment* environment);
    void start_successor();
    // Counts an end of the page; false when it was one too many and the view is gone.
    bool page_ended(const std::string& how);
    HRESULT load_start_page();
    void fail(const std::string& step, HRESULT result);

    Setup setup_;
    // Completions that arrive after the view is gone find this expired.
    std::shared_ptr<WebView*> self_ = std::make_shared<WebView*>(this);
    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    ComPtr<ICoreWebView2> view_;
    // The page was asked to save its last change after the runtime found it unresponsive.
    bool asked_to_flush_ = false;
    // Tells the answer to the current question from one the page before still owed.
    unsigned question_ = 0;
    bool asking_ = false;
    // Message boxes of the page open now.
    int script_dialogs_open_ = 0;
    PageSilence silence_;
    QuestionBar bar_;
    RECT client_{};
    UINT dpi_;
    PageEndBudget page_ends_;
    // When the shell ended the page's process itself; its exit is then no further end.
    ULONGLONG ended_by_host_at_ = 0;
    // The environment whose browser process ended, held until its processes are gone:
    // a new one made before then may find the old browser still running.
    ComPtr<ICoreWebView2Environment> departing_;
    enum class Successor {
        None,          // no environment waits for an old one
        Waiting,       // the next waits for the old one's processes to be gone
        Started,       // the next was started
        StartedOldGone,  // the next was started, and the old one has gone since
        AfterOldGone,  // the next was refused while the old one ran; tried once more when it is gone
    };
    Successor successor_ = Successor::None;
    // Tells the tasks of an earlier wait from the current one's.
    unsigned wait_ = 0;
    // The current environment's browser processes are gone.
    bool current_browser_gone_ = false;
    // The controller's creation failed once since the last view was made.
    bool retried_ = false;
    // Inside a creation's completion, which the environment may still be using.
    bool completing_ = false;
};

// Where the runtime keeps the profile (the local database among it): "Brevolan" in the
// user's local application data folder.
std::wstring user_data_folder();

}  // namespace brevolan::windows_platform
