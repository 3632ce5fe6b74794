#include "close_guard.hpp"

#include <glib-unix.h>

#include <csignal>

namespace brevolan::linux_platform {

namespace {

// Awaits the page's own function when it has one; answers at once otherwise.
constexpr const char* kFlushCall =
    "if (typeof window.brevolanFlushPendingSave !== 'function') return false;"
    "await window.brevolanFlushPendingSave();"
    "return true;";

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<CloseGuard*>(self)->request_close();
    return TRUE;  // the guard destroys the window when it is time
}

gboolean on_signal(gpointer self) {
    static_cast<CloseGuard*>(self)->request_close();
    return G_SOURCE_CONTINUE;
}

}  // namespace

CloseGuard::CloseGuard(GtkWidget* window, WebKitWebView* view, int grace_ms)
    : window_(window), view_(view), grace_ms_(grace_ms), cancellable_(g_cancellable_new()) {
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) signal_sources_[i] = g_unix_signal_add(signals[i], on_signal, this);
}

CloseGuard::~CloseGuard() {
    for (guint source : signal_sources_)
        if (source) g_source_remove(source);
    if (timeout_) g_source_remove(timeout_);
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
}

void CloseGuard::request_close() {
    switch (state_) {
        case State::Open:
            state_ = State::Waiting;
            timeout_ = g_timeout_add(static_cast<guint>(grace_ms_), on_grace_over, this);
            webkit_web_view_call_async_javascript_function(view_, kFlushCall, -1, nullptr, nullptr, nullptr,
                                                           cancellable_, on_page_answer, this);
            break;
        case State::Waiting: finish(); break;
        case State::Closed: break;
    }
}

void CloseGuard::on_page_answer(GObject* view, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value) g_object_unref(value);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error) g_error_free(error);
    // After a cancel the guard may be gone already.
    if (!cancelled) static_cast<CloseGuard*>(self)->finish();
}

gboolean CloseGuard::on_grace_over(gpointer self) {
    auto* guard = static_cast<CloseGuard*>(self);
    guard->timeout_ = 0;
    guard->finish();
    return G_SOURCE_REMOVE;
}

void CloseGuard::finish() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    if (timeout_) {
        g_source_remove(timeout_);
        timeout_ = 0;
    }
    g_cancellable_cancel(cancellable_);
    gtk_main_quit();
}

}  // namespace brevolan::linux_platform
