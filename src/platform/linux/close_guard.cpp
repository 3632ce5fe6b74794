/*
 * Turns window close events and termination signals into one request that drives a state from open
 * through waiting to closed. The first request starts the page's save call and a grace timer
 * together; the page's answer, the timer or another request, whichever comes first, finishes the
 * close. Callbacks arrive through the main loop and carry a bare pointer to the guard, so the
 * destructor removes the timer and signal sources and cancels the page call.
 */
#include "close_guard.hpp"

#include <glib-unix.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

#include "open_dialogs.hpp"

namespace brevolan::linux_platform {

namespace {

// Awaits the page's own function when it has one; answers at once otherwise.
constexpr const char* kFlushCall =
    "if (typeof window.brevolanFlushPendingSave !== 'function') return false;"
    "await window.brevolanFlushPendingSave();"
    "return true;";

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<CloseGuard*>(self)->request_close();
    return TRUE;  // the window stays until the guard ends the event loop
}

sigset_t termination_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void block_termination_signals() {
    const sigset_t set = termination_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

CloseGuard::CloseGuard(GtkWidget* window, WebKitWebView* view, int grace_ms)
    : window_(window), view_(view), grace_ms_(grace_ms), cancellable_(g_cancellable_new()) {
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this);
    const sigset_t set = termination_signals();
    signal_fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // When signalfd fails the descriptor stays negative, no source is added for it, and the
    // handlers below remain.
    if (signal_fd_ >= 0) signal_fd_source_ = g_unix_fd_add(signal_fd_, G_IO_IN, on_signal_fd, this);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) signal_sources_[i] = g_unix_signal_add(signals[i], on_signal, this);
}

CloseGuard::~CloseGuard() {
    // The source goes before its descriptor is closed, so the main loop never polls a closed
    // number.
    if (signal_fd_source_) g_source_remove(signal_fd_source_);
    for (guint source : signal_sources_)
        if (source) g_source_remove(source);
    if (signal_fd_ >= 0) close(signal_fd_);
    if (timeout_) g_source_remove(timeout_);
    g_cancellable_cancel(cancellable_.get());
}

void CloseGuard::request_close() {
    switch (state_) {
        case State::Open:
            // A dialog left open would hold the page's call and, after the grace, the
            // end of the event loop.
            cancel_open_dialogs();
            state_ = State::Waiting;
            timeout_ = g_timeout_add(static_cast<guint>(grace_ms_), on_grace_over, this);
            webkit_web_view_call_async_javascript_function(view_, kFlushCall, -1, nullptr, nullptr, nullptr,
                                                           cancellable_.get(), on_page_answer, this);
            break;
        // A repeated request does not start a second save call; it gives up waiting for the first.
        case State::Waiting: finish(); break;
        case State::Closed: break;
    }
}

// The page's return value is not looked at: a finished save, a page without a save function and a
// script error all end the wait alike.
void CloseGuard::on_page_answer(GObject* view, GAsyncResult* result, gpointer self) {
    GError* raw_error = nullptr;
    const GObjectPtr<JSCValue> value(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw_error));
    const GErrorPtr error(raw_error);
    const bool cancelled = error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
    // After a cancel the guard may be gone already.
    if (!cancelled) static_cast<CloseGuard*>(self)->finish();
}

gboolean CloseGuard::on_signal(gpointer self) {
    static_cast<CloseGuard*>(self)->request_close();
    return G_SOURCE_CONTINUE;
}

// Reads until the descriptor is empty; it is non-blocking, so the last read fails instead of
// stalling the main loop. Each signal read counts as a request of its own.
gboolean CloseGuard::on_signal_fd(gint fd, GIOCondition, gpointer self) {
    signalfd_siginfo info;
    while (read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) static_cast<CloseGuard*>(self)->request_close();
    return G_SOURCE_CONTINUE;
}

gboolean CloseGuard::on_grace_over(gpointer self) {
    auto* guard = static_cast<CloseGuard*>(self);
    // Returning G_SOURCE_REMOVE already destroys this timer, so its id is cleared first to keep
    // finish() from removing it a second time.
    guard->timeout_ = 0;
    guard->finish();
    return G_SOURCE_REMOVE;
}

void CloseGuard::finish() {
    // The answer, the timer and a second request may each get here; only the first passes. The
    // state changes before anything is cancelled, so a request arriving during the steps below
    // does nothing.
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    if (timeout_) {
        g_source_remove(timeout_);
        timeout_ = 0;
    }
    g_cancellable_cancel(cancellable_.get());
    cancel_open_dialogs();
    // The window leaves the screen now; the web view's teardown follows unseen.
    gtk_widget_hide(window_);
    // Sends the hide request to the display now, since the loop that would otherwise do so is
    // about to stop.
    gdk_display_flush(gtk_widget_get_display(window_));
    gtk_main_quit();
}

}  // namespace brevolan::linux_platform
