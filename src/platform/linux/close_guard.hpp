#pragma once
// Closing without losing a change: a close request of the window or a termination signal
// first asks the page to finish a pending save, then ends the event loop once the page
// has answered, or after the grace time at the latest. A second request ends it at once.
// Any dialog that is open when a close is asked for is cancelled.
//
// A terminal's Ctrl+C or hang-up and a logout signal the whole process group, the web
// view's processes included, which would end the page before it could save. The
// termination signals are therefore blocked before the web view starts its processes
// (which inherit the mask) and the host alone takes them: through a signal descriptor
// while every thread blocks them, or through a handler in a thread that libraries
// started before the mask was set.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "gobject_handles.hpp"

namespace brevolan::linux_platform {

// Blocks SIGTERM, SIGINT and SIGHUP for the calling thread and every thread and process
// started from it later; call before the toolkit starts any.
void block_termination_signals();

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
    static gboolean on_signal_fd(gint fd, GIOCondition, gpointer self);
    static gboolean on_signal(gpointer self);
    void finish();

    enum class State { Open, Waiting, Closed };
    GtkWidget* window_;
    WebKitWebView* view_;
    int grace_ms_;
    State state_ = State::Open;
    GObjectPtr<GCancellable> cancellable_;
    guint timeout_ = 0;
    int signal_fd_ = -1;
    guint signal_fd_source_ = 0;
    guint signal_sources_[3] = {};
};

}  // namespace brevolan::linux_platform
