#include "sign_of_life.hpp"

#include "view_boxes.hpp"

namespace brevolan::linux_platform {

namespace {

// A world apart from the page's own scripts, so that nothing in the page can answer for it.
constexpr const char* kWorld = "brevolan-sign-of-life";

std::uint64_t now_ms() { return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000); }

}  // namespace

SignOfLife::SignOfLife(WebKitWebView* view, PageSilence* silence, std::function<void(NoteChange)> note)
    : view_(view), silence_(silence), note_(std::move(note)), timer_(g_timeout_add(kAskEveryMs, on_tick, this)),
      load_handler_(g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this)),
      download_handler_(g_signal_connect(webkit_web_view_get_context(view), "download-started",
                                         G_CALLBACK(on_download_started), this)) {}

SignOfLife::~SignOfLife() {
    g_signal_handler_disconnect(view_, load_handler_);
    g_signal_handler_disconnect(webkit_web_view_get_context(view_), download_handler_);
    g_source_remove(timer_);
    if (question_) g_cancellable_cancel(question_.get());
}

void SignOfLife::restart() {
    page_committed_ = false;
    forget_question();
}

// A question the old document was asked may go unanswered once a new one replaces it (the
// interface reloads itself to restore a kept work state), so the new one is asked afresh.
void SignOfLife::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* life = static_cast<SignOfLife*>(self);
    life->forget_question();
    life->page_committed_ = true;
}

void SignOfLife::on_download_started(WebKitWebContext*, WebKitDownload*, gpointer self) {
    static_cast<SignOfLife*>(self)->forget_question();
}

void SignOfLife::forget_question() {
    // A cancelled question still completes, from the event loop, as cancelled.
    if (question_) g_cancellable_cancel(question_.get());
    question_.reset();
    note_(silence_->forget());
}

gboolean SignOfLife::on_tick(gpointer self) {
    auto* life = static_cast<SignOfLife*>(self);
    if (!life->page_committed_) return G_SOURCE_CONTINUE;
    const std::uint64_t now = now_ms();
    if (!life->question_) {
        life->question_.reset(g_cancellable_new());
        life->silence_->asked(now);
        webkit_web_view_evaluate_javascript(life->view_, "0", -1, kWorld, nullptr, life->question_.get(), on_answer, self);
    }
    life->note_(life->silence_->check(now, shows_box(GTK_WIDGET(life->view_))));
    return G_SOURCE_CONTINUE;
}

void SignOfLife::on_answer(GObject* view, GAsyncResult* result, gpointer self) {
    GError* raw = nullptr;
    GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw));
    const GErrorPtr error(raw);
    // A forgotten question's watch may be gone.
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    // Any other end of the question, an error of the script among them, came from the page.
    auto* life = static_cast<SignOfLife*>(self);
    life->question_.reset();
    life->note_(life->silence_->answered());
}

}  // namespace brevolan::linux_platform
