#pragma once
// The engine reports a page that stopped answering only when it has given the page input,
// so a page that hangs while nobody touches the window would hang for ever. The host
// therefore asks the page every few seconds for a sign of life: a tiny script in a world
// of the host's own, which only the page's main thread can answer. What its answers and
// silences mean for the note to the user is the shared rule's (PageSilence). While the
// view shows one of its dialogs (a message box of the page waits on the user there), the
// silence is not counted. Questions start once a page has been committed to its process:
// before that there is no page to hang, only a process still starting, which on a busy
// machine may take long. A download may leave a question unanswered without a new
// document, so a question open when one starts is asked afresh.
#include <webkit2/webkit2.h>

#include <functional>

#include "gobject_handles.hpp"
#include "page_silence.hpp"

namespace brevolan::linux_platform {

class SignOfLife {
public:
    static constexpr guint kAskEveryMs = 2'000;

    // `view` and `silence` must outlive the watch; `note` is called from the event loop
    // with each change of the note the rule asks for.
    SignOfLife(WebKitWebView* view, PageSilence* silence, std::function<void(NoteChange)> note);
    ~SignOfLife();
    SignOfLife(const SignOfLife&) = delete;
    SignOfLife& operator=(const SignOfLife&) = delete;

    // A new page process is on its way: what the old one owed is forgotten, and nothing is
    // asked until its page is committed.
    void restart();

private:
    static gboolean on_tick(gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void on_download_started(WebKitWebContext*, WebKitDownload*, gpointer self);
    static void on_answer(GObject* view, GAsyncResult* result, gpointer self);
    void forget_question();

    WebKitWebView* view_;
    PageSilence* silence_;
    std::function<void(NoteChange)> note_;
    guint timer_ = 0;
    gulong load_handler_ = 0;
    gulong download_handler_ = 0;
    bool page_committed_ = false;
    GObjectPtr<GCancellable> question_;
};

}  // namespace brevolan::linux_platform
