#include "web_view.hpp"

#include <shlobj.h>

#include <utility>

#include "asset_responses.hpp"
#include "com_object.hpp"
#include "downloads.hpp"
#include "dpi.hpp"
#include "environment_options.hpp"
#include "navigation_guard.hpp"
#include "os_error_text.hpp"
#include "pending_save.hpp"
#include "render_processes.hpp"
#include "script_dialogs.hpp"
#include "sign_of_life.hpp"
#include "webview_runtime.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

// A page the shell ended itself reports its exit soon after; one that does not is loaded
// again all the same.
constexpr UINT kEndedPageExitWaitMs = 5000;

void apply_settings(ICoreWebView2* view) {
    ComPtr<ICoreWebView2Settings> settings;
    if (FAILED(view->get_Settings(settings.put())) || !settings) return;
    settings->put_IsScriptEnabled(TRUE);
    settings->put_IsWebMessageEnabled(TRUE);
    // The shell shows the page's message boxes itself, and so knows when one is open.
    settings->put_AreDefaultScriptDialogsEnabled(FALSE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    // Ctrl with plus, minus or the wheel; the page's own wheel handling stays.
    settings->put_IsZoomControlEnabled(FALSE);
    // Reload, print, find and the browser's other keys; editing keys stay.
    if (const auto keys = query<ICoreWebView2Settings3>(settings.get())) keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    if (const auto pinch = query<ICoreWebView2Settings5>(settings.get())) pinch->put_IsPinchZoomEnabled(FALSE);
}

// The time inside a creation's completion.
class Completing {
public:
    explicit Completing(bool& inside) : inside_(inside), before_(std::exchange(inside, true)) {}
    ~Completing() { inside_ = before_; }
    Completing(const Completing&) = delete;
    Completing& operator=(const Completing&) = delete;

private:
    bool& inside_;
    bool before_;
};

}  // namespace

std::wstring user_data_folder() {
    PWSTR raw = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &raw);
    const CoTaskMemPtr<wchar_t> local(raw);
    if (FAILED(found) || !local) return {};
    return std::wstring(local.get()) + L"\\" + to_wide(config::kProductName);
}

WebView::WebView(Setup setup)
    : setup_(std::move(setup)), bar_(setup_.window, [this] { lay_out(); }), dpi_(window_dpi(setup_.window)),
      page_ends_(setup_.page_lasted_ms) {
    GetClientRect(setup_.window, &client_);
}

WebView::~WebView() { close(); }

void WebView::start() {
    const std::weak_ptr<WebView*> self = self_;
    if (!asking_) {
        asking_ = true;
        setup_.after(kSignOfLifeEveryMs, [self] {
            if (const auto alive = self.lock()) (*alive)->ask_sign_of_life();
        });
    }
    const auto handler = callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        [self](HRESULT result, ICoreWebView2Environment* environment) {
            const auto alive = self.lock();
            return alive ? (*alive)->environment_created(result, environment) : S_OK;
        });
    const std::wstring folder = user_data_folder();
    const HRESULT started = CreateCoreWebView2EnvironmentWithOptions(
        nullptr, folder.empty() ? nullptr : folder.c_str(), environment_options().get(), handler.get());
    if (FAILED(started)) fail("the WebView2 environment could not be created", started);
}

HRESULT WebView::environment_created(HRESULT result, ICoreWebView2Environment* environment) {
    const Completing completing(completing_);
    if (FAILED(result) || environment == nullptr) {
        const HRESULT failure = FAILED(result) ? result : E_POINTER;
        if (!retried_after_creation_failed(failure)) fail("the WebView2 environment could not be created", failure);
        return S_OK;
    }
    environment_ = retained(environment);
    current_browser_gone_ = false;
    watch_browser_processes();
    const std::weak_ptr<WebView*> self = self_;
    const auto handler = callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        [self](HRESULT result, ICoreWebView2Controller* controller) {
            const auto alive = self.lock();
            return alive ? (*alive)->controller_created(result, controller) : S_OK;
        });
    const HRESULT started = environment_->CreateCoreWebView2Controller(setup_.window, handler.get());
    if (FAILED(started)) fail("the WebView2 controller could not be created", started);
    return S_OK;
}

HRESULT WebView::controller_created(HRESULT result, ICoreWebView2Controller* controller) {
    const Completing completing(completing_);
    if (FAILED(result) || controller == nullptr) {
        const HRESULT failure = FAILED(result) ? result : E_POINTER;
        if (retried_after_creation_failed(failure)) return S_OK;
        // A runtime update may have removed the version the environment was made for; a
        // new one takes the current version. Invalid state means another start uses the
        // data with other options, which no new environment changes.
        if (retried_ || failure == HRESULT_FROM_WIN32(ERROR_INVALID_STATE)) {
            fail("the WebView2 controller could not be created", failure);
            return S_OK;
        }
        retried_ = true;
        // From the message loop: a new start inside the completion would release the
        // environment that makes it.
        setup_.later([self = std::weak_ptr<WebView*>(self_)] {
            if (const auto alive = self.lock()) {
                (*alive)->close();
                (*alive)->start();
            }
        });
        return S_OK;
    }
    retried_ = false;
    successor_ = Successor::None;
    departing_.reset();
    controller_ = retained(controller);
    const HRESULT got = controller_->get_CoreWebView2(view_.put());
    if (FAILED(got) || !view_) {
        fail("the WebView2 view could not be created", FAILED(got) ? got : E_POINTER);
        return S_OK;
    }
    const HRESULT prepared = prepare_view();
    if (FAILED(prepared)) fail("the WebView2 view could not be prepared", prepared);
    return S_OK;
}

HRESULT WebView::prepare_view() {
    apply_settings(view_.get());
    HRESULT result = serve_own_scheme(view_.get(), environment_.get(), setup_.context->assets.table);
    if (SUCCEEDED(result)) result = install_bridge(view_.get(), setup_.bridge);
    if (SUCCEEDED(result)) result = guard_navigation(view_.get());
    const std::weak_ptr<WebView*> self = self_;
    // A question open as a download starts may never be answered, since no new document
    // follows: it is asked afresh.
    if (SUCCEEDED(result))
        result = keep_downloads(view_.get(), dpi_, [self, later = setup_.later] {
            later([self] {
                if (const auto alive = self.lock()) (*alive)->forget_question();
            });
        });
    if (SUCCEEDED(result))
        result = show_script_dialogs(view_.get(), {setup_.window, setup_.later, [self](bool open) {
                                                       if (const auto alive = self.lock())
                                                           (*alive)->script_dialogs_open_ += open ? 1 : -1;
                                                   }});
    if (FAILED(result)) return result;

    // A new view replaces this one's controller, which may not go inside its own event.
    const auto on_failure = callback<ICoreWebView2ProcessFailedEventHandler>(
        [self, later = setup_.later](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
            COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
            // An unknown kind is left to the runtime: read as zero, it would be the browser's.
            if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
            const auto alive = self.lock();
            if (alive && (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
                          kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED))
                (*alive)->tell_page_gone();
            later([self, kind] {
                if (const auto alive = self.lock()) (*alive)->process_failed(kind);
            });
            return S_OK;
        });
    EventRegistrationToken token{};
    result = view_->add_ProcessFailed(on_failure.get(), &token);
    if (FAILED(result)) return result;
    // A question asked of the document before may go unanswered with it; the new one is asked anew.
    const auto on_document = callback<ICoreWebView2ContentLoadingEventHandler>(
        [self](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            if (const auto alive = self.lock()) (*alive)->forget_question();
            return S_OK;
        });
    result = view_->add_ContentLoading(on_document.get(), &token);
    if (FAILED(result)) return result;

    GetClientRect(setup_.window, &client_);
    lay_out();
    controller_->put_IsVisible(TRUE);
    if (GetFocus() == setup_.window) focus();
    return load_start_page();
}

void WebView::watch_browser_processes() {
    const auto watched = query<ICoreWebView2Environment5>(environment_.get());
    if (!watched) return;
    // The sender is only compared, never used: it may be gone by the time the task runs.
    // The event also comes after the program's own end, when the window that runs the
    // tasks may be gone with the view.
    const auto on_exit = callback<ICoreWebView2BrowserProcessExitedEventHandler>(
        [self = std::weak_ptr<WebView*>(self_), later = setup_.later](ICoreWebView2Environment* sender,
                                                                        ICoreWebView2BrowserProcessExitedEventArgs*) {
            const auto alive = self.lock();
            if (!alive) return S_OK;
            if (sender == (*alive)->environment_.get()) (*alive)->tell_page_gone();
            later([self, sender] {
                if (const auto alive = self.lock()) (*alive)->environment_gone(sender);
            });
            return S_OK;
        });
    EventRegistrationToken token{};
    watched->add_BrowserProcessExited(on_exit.get(), &token);
}

// An environment made while the old browser process still runs on the same data is
// refused as invalid state; once that one is gone, the same creation succeeds.
bool WebView::retried_after_creation_failed(HRESULT failure) {
    if (failure != HRESULT_FROM_WIN32(ERROR_INVALID_STATE)) return false;
    if (successor_ == Successor::StartedOldGone) {
        // Refused before the old browser's end was told; tried once more, now it is gone.
        close();
        setup_.later([self = std::weak_ptr<WebView*>(self_)] {
            const auto alive = self.lock();
            if (alive && (*alive)->successor_ == Successor::StartedOldGone) (*alive)->start_successor();
        });
        return true;
    }
    if (successor_ != Successor::Started || !departing_) return false;
    close();
    successor_ = Successor::AfterOldGone;
    const unsigned wait = ++wait_;
    setup_.after(kBrowserGoneWaitMs, [self = std::weak_ptr<WebView*>(self_), wait, failure] {
        const auto alive = self.lock();
        if (!alive || (*alive)->wait_ != wait || (*alive)->successor_ != Successor::AfterOldGone) return;
        (*alive)->successor_ = Successor::None;
        (*alive)->fail("the WebView2 view could not be made again after its browser process ended", failure);
    });
    return true;
}

// The interface keeps its work in the local database, so loading it again after its
// process ended loses none.
void WebView::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    switch (kind) {
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED: page_exited(); break;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE: page_unresponsive(); break;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED: browser_exited(); break;
        default: break;  // a helper process, which the runtime starts again itself
    }
}

void WebView::page_exited() {
    if (!view_) return;
    // The end the shell brought about itself was counted when it ended the process.
    const bool ended_by_host = ended_by_host_at_ != 0 && GetTickCount64() - ended_by_host_at_ < kEndedPageExitWaitMs;
    ended_by_host_at_ = 0;
    if (ended_by_host || page_ended("the page's process ended")) load_start_page();
}

// A slow page (a large journal, a slow machine) still holds the change of its last
// moments: it is asked to save it. Its answer to the request shows it is back. The runtime
// repeats its report every few seconds while the page does not answer; the first counts.
void WebView::page_unresponsive() {
    if (!view_ || ended_by_host_at_ != 0) return;
    silence_.engine_unresponsive(GetTickCount64());
    if (asked_to_flush_) return;
    asked_to_flush_ = true;
    view_->ExecuteScript(kFlushScript, answer_handler().get());
}

// Any answer of the page's thread to the current question shows it is back; one that the
// page before still owed shows nothing.
ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> WebView::answer_handler() {
    return callback<ICoreWebView2ExecuteScriptCompletedHandler>(
        [self = std::weak_ptr<WebView*>(self_), question = question_](HRESULT, LPCWSTR) {
            if (const auto alive = self.lock(); alive && (*alive)->question_ == question)
                (*alive)->change_note((*alive)->silence_.answered());
            return S_OK;
        });
}

// Asked from the window's message loop every few seconds, for as long as the shell runs.
// Nothing is asked while a message box of the page is open: the page waits on the user.
void WebView::ask_sign_of_life() {
    setup_.after(kSignOfLifeEveryMs, [self = std::weak_ptr<WebView*>(self_)] {
        if (const auto alive = self.lock()) (*alive)->ask_sign_of_life();
    });
    // A page ended by the shell owes nothing until it is loaded again.
    if (!view_ || ended_by_host_at_ != 0) return;
    const ULONGLONG now = GetTickCount64();
    const bool in_message_box = script_dialogs_open_ > 0;
    if (!silence_.asking() && !in_message_box) {
        silence_.asked(now);
        if (FAILED(view_->ExecuteScript(kSignOfLifeScript, answer_handler().get()))) change_note(silence_.answered());
    }
    change_note(silence_.check(now, in_message_box));
}

void WebView::forget_question() {
    asked_to_flush_ = false;
    ++question_;
    change_note(silence_.forget());
}

void WebView::change_note(NoteChange change) {
    switch (change) {
        case NoteChange::None: return;
        case NoteChange::Hide: bar_.withdraw(); return;
        case NoteChange::Show:
            // The choice comes from the window's message loop, outside the runtime's callbacks.
            bar_.ask(to_wide(kNotAnsweringNote), {to_wide(kWaitChoice), to_wide(kReloadChoice)},
                     [self = std::weak_ptr<WebView*>(self_)](std::size_t choice) {
                         const auto alive = self.lock();
                         if (!alive) return;
                         if (choice == 0) return (*alive)->change_note((*alive)->silence_.waited(GetTickCount64()));
                         (*alive)->end_hung_page("the user loaded a page again that did not answer");
                     });
            return;
    }
}

void WebView::lay_out() {
    const RECT view = bar_.place(client_, dpi_);
    if (controller_) controller_->put_Bounds(view);
}

void WebView::end_hung_page(const std::string& how) {
    forget_question();
    if (!page_ended(how)) return;
    // A page that hangs may not take a new address; a new process does.
    if (end_render_processes(environment_.get()) == 0) return void(load_start_page());
    ended_by_host_at_ = GetTickCount64();
    setup_.after(kEndedPageExitWaitMs, [self = std::weak_ptr<WebView*>(self_)] {
        const auto alive = self.lock();
        if (!alive || (*alive)->ended_by_host_at_ == 0) return;
        (*alive)->ended_by_host_at_ = 0;
        (*alive)->load_start_page();
    });
}

// The runtime's browser process is gone, and the view with it. Its other processes end
// after it; a new environment on the same data waits for them, for a few seconds at most.
void WebView::browser_exited() {
    if (!view_) return;
    if (!page_ended("the browser process ended")) return;
    const bool gone = current_browser_gone_;
    departing_ = gone ? ComPtr<ICoreWebView2Environment>{} : environment_;
    close();
    retried_ = false;
    if (gone) return start_successor();
    successor_ = Successor::Waiting;
    const unsigned wait = ++wait_;
    setup_.after(kBrowserGoneWaitMs, [self = std::weak_ptr<WebView*>(self_), wait] {
        const auto alive = self.lock();
        if (alive && (*alive)->wait_ == wait && (*alive)->successor_ == Successor::Waiting) (*alive)->start_successor();
    });
}

void WebView::tell_page_gone() const {
    if (setup_.page_gone) setup_.page_gone();
}

void WebView::environment_gone(ICoreWebView2Environment* environment) {
    if (environment == environment_.get()) {
        // Before its view's report of the failure was handled.
        current_browser_gone_ = true;
        return;
    }
    if (!departing_ || environment != departing_.get()) return;
    departing_.reset();
    if (successor_ == Successor::Started) successor_ = Successor::StartedOldGone;
    if (successor_ == Successor::Waiting || successor_ == Successor::AfterOldGone) start_successor();
}

void WebView::start_successor() {
    ++wait_;
    successor_ = Successor::Started;
    start();
}

// A page that ends again and again would do so forever; the budget loads it again a few
// times, then without the stored pictures, and then the user is told, and the work the
// page has stored stays stored.
bool WebView::page_ended(const std::string& how) {
    if (page_ends_.page_ended(GetTickCount64()) != PageEndAnswer::GiveUp) return true;
    // Gone before the dialog, so that no further report of the old view opens another.
    close();
    show_failing_view_dialog(setup_.window);
    if (setup_.failed)
        setup_.failed("the view keeps failing: " + how + " after the page was loaded without pictures", S_OK);
    return false;
}

HRESULT WebView::load_start_page() {
    forget_question();
    if (!view_) return S_OK;
    page_ends_.page_loaded(GetTickCount64());
    return view_->Navigate(to_wide(start_page_address(page_ends_.without_pictures())).c_str());
}

void WebView::dpi_changed(UINT dpi) {
    dpi_ = dpi;
    lay_out();
    if (view_) place_download_notice(view_.get(), dpi);
}

void WebView::window_moved() {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebView::resize(const RECT& bounds) {
    client_ = bounds;
    lay_out();
}

void WebView::focus() {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebView::close() {
    asked_to_flush_ = false;
    view_.reset();
    if (controller_) controller_->Close();
    controller_.reset();
    // The environment that makes a completion may still use itself after it: inside one,
    // it is let go only once the message loop runs again.
    if (completing_ && environment_) setup_.later([departing = std::move(environment_)] {});
    environment_.reset();
}

void WebView::fail(const std::string& step, HRESULT result) {
    close();
    if (setup_.failed) setup_.failed(step + ": " + hresult_text(result), result);
}

}  // namespace brevolan::windows_platform
