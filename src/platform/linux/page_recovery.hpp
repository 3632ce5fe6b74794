#pragma once
// When the view's page process ends (it crashed, exited, was ended for its memory) the
// window would keep its last frame and take no input, so the page is loaded again, since
// the work state is in the local database, and the user is told so. A page that stops
// answering, whether the engine found it so on input or the host's own sign of life did,
// may only be busy: the user is asked in the window's bar whether to wait or to load it
// again, and only that choice ends it. The ends are counted by the shared budget: after a
// few pages in a row that did not last the page is loaded without the stored pictures,
// and when that page keeps ending as well the user is told in a message of the window and
// the program ends.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "notice_bar.hpp"
#include "page_ends.hpp"
#include "page_silence.hpp"
#include "sign_of_life.hpp"

namespace brevolan::linux_platform {

class PageRecovery {
public:
    // `window`, `view` and `notice` must outlive the recovery, which counts from the view's
    // first load, made right after it; `page_lasted_ms` is shorter only in test builds.
    PageRecovery(GtkWindow* window, WebKitWebView* view, NoticeBar* notice,
                 std::uint64_t page_lasted_ms = PageEndBudget::kLastedMs);
    ~PageRecovery();
    PageRecovery(const PageRecovery&) = delete;
    PageRecovery& operator=(const PageRecovery&) = delete;

    // The exit code once the event loop has ended: 101 after the host gave up on the page.
    int exit_code() const;

private:
    static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
    static void on_responsiveness(GObject*, GParamSpec*, gpointer self);
    void change_note(NoteChange change);
    void end_unresponsive_page();
    static gboolean on_give_up(gpointer self);
    static void on_dialog_response(GtkDialog*, gint, gpointer self);
    void page_ended(WebKitWebProcessTerminationReason reason);

    GtkWindow* window_;
    WebKitWebView* view_;
    NoticeBar* notice_;
    PageEndBudget budget_;
    PageSilence silence_;
    SignOfLife sign_of_life_;
    guint give_up_source_ = 0;
    // The end the host itself asked for, which the view reports as ended by the API.
    bool ending_unresponsive_page_ = false;
    bool gave_up_ = false;
    gulong handlers_[2] = {};
};

}  // namespace brevolan::linux_platform
