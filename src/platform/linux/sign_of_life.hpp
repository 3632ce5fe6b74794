#pragma once
// The engine reports a page that stopped answering only when it has given the page input,
// so a page that hangs while nobody touches the window would hang for ever. The host
// therefore asks the page every few seconds for a sign of life: a tiny script in a world
// of the host's own, which only the page's main thread can answer. A page that has not
// answered for a while is reported as silent. While the view shows one of its dialogs
// (a message box of the page waits on the user there), the page is not asked to answer.
// Questions start once a page has been committed to its process: before that there is no
// page to hang, only a process still starting, which on a busy machine may take long.
#include <webkit2/webkit2.h>

#include <functional>

#include "gobject_handles.hpp"

namespace brevolan::linux_platform {

class SignOfLife {
public:
    static constexpr guint kAskEveryMs = 2'000;
    // A page busy with a long task of the program's own answers well within this.
    static constexpr gint64 kSilenceLimitMs = 10'000;

    // `view` must outlive the watch; `silent` is called from the event loop, once for
    // each question the page left unanswered too long.
    SignOfLife(WebKitWebView* view, std::function<void()> silent);
    ~SignOfLife();
    SignOfLife(const SignOfLife&) = delete;
    SignOfLife& operator=(const SignOfLife&) = delete;

    // A new page process is on its way: what the old one owed is forgotten, and nothing is
    // asked until its page is committed.
    void restart();

private:
    static gboolean on_tick(gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void on_answer(GObject* view, GAsyncResult* result, gpointer self);
    void forget_question();

    WebKitWebView* view_;
    std::function<void()> silent_;
    guint timer_ = 0;
    gulong load_handler_ = 0;
    bool page_committed_ = false;
    GObjectPtr<GCancellable> question_;
    // When the open question was asked, or the user last had a dialog of the view before them.
    gint64 asked_at_us_ = 0;
};

}  // namespace brevolan::linux_platform
