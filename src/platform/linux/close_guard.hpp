#pragma once
// Closing without losing a change: a close request of the window or a termination signal
// first asks the page to finish a pending save, then ends the event loop once the page
// has answered, or after the grace time at the latest. A second request ends it at once.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace brevolan::linux_platform {

class CloseGuard {
public:
    CloseGuard(GtkWidget* window, WebKitWebView* view, int grace_ms);
    ~CloseGuard();
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

    void request_close();

private:
    static void on_page_answer(GObject* view, GAsyncResult* result, gpointer self);
    static gboolean on_grace_over(gpointer self);
    void finish();

    enum class State { Open, Waiting, Closed };
    GtkWidget* window_;
    WebKitWebView* view_;
    int grace_ms_;
    State state_ = State::Open;
    GCancellable* cancellable_;
    guint timeout_ = 0;
    guint signal_sources_[3] = {};
};

}  // namespace brevolan::linux_platform
