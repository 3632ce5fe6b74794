#include "web_view.hpp"

#include <shlobj.h>

#include "asset_responses.hpp"
#include "com_object.hpp"
#include "downloads.hpp"
#include "dpi.hpp"
#include "environment_options.hpp"
#include "navigation_guard.hpp"
#include "os_error_text.hpp"
#include "pending_save.hpp"
#include "webview_runtime.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

std::wstring start_address() {
    return to_wide(std::string(config::kOrigin) + "/" + std::string(config::kStartPath));
}

void apply_settings(ICoreWebView2* view) {
    ComPtr<ICoreWebView2Settings> settings;
    if (FAILED(view->get_Settings(settings.put())) || !settings) return;
    settings->put_IsScriptEnabled(TRUE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_AreDefaultScriptDialogsEnabled(TRUE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    // Ctrl with plus, minus or the wheel; the page's own wheel handling stays.
    settings->put_IsZoomControlEnabled(FALSE);
    // Reload, print, find and the browser's other keys; editing keys stay.
    if (const auto keys = query<ICoreWebView2Settings3>(settings.get())) keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    if (const auto pinch = query<ICoreWebView2Settings5>(settings.get())) pinch->put_IsPinchZoomEnabled(FALSE);
}

}  // namespace

std::wstring user_data_folder() {
    PWSTR raw = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &raw);
    const CoTaskMemPtr<wchar_t> local(raw);
    if (FAILED(found) || !local) return {};
    return std::wstring(local.get()) + L"\\" + to_wide(config::kProductName);
}

WebView::~WebView() { close(); }

void WebView::start() {
    const std::weak_ptr<WebView*> self = self_;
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
    if (FAILED(result) || environment == nullptr) {
        fail("the WebView2 environment could not be created", FAILED(result) ? result : E_POINTER);
        return S_OK;
    }
    environment_ = retained(environment);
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
    if (FAILED(result) || controller == nullptr) {
        const HRESULT failure = FAILED(result) ? result : E_POINTER;
        // A runtime update may have removed the version the environment was made for; a
        // new one takes the current version. Invalid state means another start uses the
        // data with other options, which no new environment changes.
        if (retried_ || failure == HRESULT_FROM_WIN32(ERROR_INVALID_STATE)) {
            fail("the WebView2 controller could not be created", failure);
            return S_OK;
        }
        retried_ = true;
        // The environment may not go inside its own completion.
        setup_.later([self = std::weak_ptr<WebView*>(self_)] {
            if (const auto alive = self.lock()) {
                (*alive)->close();
                (*alive)->start();
            }
        });
        return S_OK;
    }
    retried_ = false;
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
    if (SUCCEEDED(result)) result = keep_downloads(view_.get(), window_dpi(setup_.window));
    if (FAILED(result)) return result;

    const std::weak_ptr<WebView*> self = self_;
    // A new view replaces this one's controller, which may not go inside its own event.
    const auto on_failure = callback<ICoreWebView2ProcessFailedEventHandler>(
        [self, later = setup_.later](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
            COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
            // An unknown kind is left to the runtime: read as zero, it would be the browser's.
            if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
            later([self, kind] {
                if (const auto alive = self.lock()) (*alive)->process_failed(kind);
            });
            return S_OK;
        });
    EventRegistrationToken token{};
    result = view_->add_ProcessFailed(on_failure.get(), &token);
    if (FAILED(result)) return result;

    RECT client{};
    GetClientRect(setup_.window, &client);
    controller_->put_Bounds(client);
    controller_->put_IsVisible(TRUE);
    if (GetFocus() == setup_.window) focus();
    return view_->Navigate(start_address().c_str());
}

// The interface keeps its work in the local database, so loading it again after its
// process ended loses none.
void WebView::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    switch (kind) {
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED: page_exited(); break;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE: page_unresponsive(); break;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
            // The whole runtime is gone with its view: a new one is made.
            close();
            start();
            break;
        default: break;  // a helper process, which the runtime starts again itself
    }
}

// A page that takes its process down again and again would do so forever; after a few
// tries the user is told, and the work the page has stored stays stored.
void WebView::page_exited() {
    if (!view_) return;
    const ULONGLONG now = GetTickCount64();
    while (!reloads_after_exit_.empty() && now - reloads_after_exit_.front() >= kReloadSpanMs)
        reloads_after_exit_.pop_front();
    if (reloads_after_exit_.size() < kReloadsAfterExit) {
        reloads_after_exit_.push_back(now);
        reload();
        return;
    }
    // Gone before the dialog, so that no further report of the old view opens another.
    close();
    show_failing_view_dialog();
    if (setup_.failed)
        setup_.failed("the page's process ended " + std::to_string(kReloadsAfterExit + 1) + " times within " +
                          std::to_string(kReloadSpanMs / 1000) + " s",
                      S_OK);
}

// A slow page (a large journal, a slow machine) still holds the change of its last
// moments: it is asked to save it, and loaded again only when it has answered nothing for
// a long time. Its answer to the request shows it is back.
void WebView::page_unresponsive() {
    if (!view_) return;
    const ULONGLONG now = GetTickCount64();
    if (unresponsive_since_ == 0) {
        unresponsive_since_ = now;
        const std::weak_ptr<WebView*> self = self_;
        const auto answered = callback<ICoreWebView2ExecuteScriptCompletedHandler>([self](HRESULT, LPCWSTR) {
            if (const auto alive = self.lock()) (*alive)->unresponsive_since_ = 0;
            return S_OK;
        });
        view_->ExecuteScript(kFlushScript, answered.get());
        return;
    }
    if (now - unresponsive_since_ >= kUnresponsiveLimitMs) reload();
}

void WebView::reload() {
    unresponsive_since_ = 0;
    if (view_) view_->Navigate(start_address().c_str());
}

void WebView::dpi_changed(UINT dpi) {
    if (view_) place_download_notice(view_.get(), dpi);
}

void WebView::window_moved() {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebView::resize(const RECT& bounds) {
    if (controller_) controller_->put_Bounds(bounds);
}

void WebView::focus() {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebView::close() {
    unresponsive_since_ = 0;
    view_.reset();
    if (controller_) controller_->Close();
    controller_.reset();
    environment_.reset();
}

void WebView::fail(const std::string& step, HRESULT result) {
    close();
    if (setup_.failed) setup_.failed(step + ": " + hresult_text(result), result);
}

}  // namespace brevolan::windows_platform
