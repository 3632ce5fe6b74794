#pragma once
// Keeps the order of keys and mouse buttons into the web view (see input_order.hpp): every
// event from the display passes through here before GTK sees it, each key press and button
// that reaches the view is counted, and the page's own bridge world reports each it has seen.
// What goes to one of the view's message boxes (drawn inside the view) or to a select's list or
// a context menu (windows of their own) never reaches the page, so it is not counted; when such
// a box or popup opens or closes, nothing passed before stays owed for it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "gobject_handles.hpp"
#include "input_order.hpp"

namespace brevolan::linux_platform {

struct GdkEventFree {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

class ViewInputOrder {
public:
    // Installs itself as the display's event handler until destroyed; the view and the
    // manager must outlive it.
    ViewInputOrder(GtkWidget* view, WebKitUserContentManager* manager);
    ~ViewInputOrder();
    ViewInputOrder(const ViewInputOrder&) = delete;
    ViewInputOrder& operator=(const ViewInputOrder&) = delete;

private:
    static void on_event(GdkEvent* event, gpointer self);
    static gboolean on_view_key(GtkWidget*, GdkEventKey*, gpointer self);
    static void on_seen(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static gboolean on_deadline(gpointer self);
    static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
    static gboolean on_option_menu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle*, gpointer self);
    static void on_grab_notify(GtkWidget*, gboolean was_grabbed, gpointer self);
    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self);
    static void on_context_menu_dismissed(WebKitWebView*, gpointer self);

    void arrive(GdkEvent* event);
    bool into_view(GdkEvent* event) const;
    // Whether what goes into the view now reaches the page: no box shows in it, no popup is open.
    bool page_hears() const;
    // Forgets what was owed when the page starts or stops hearing, and lets waiting events go.
    void follow_page_hears();
    // Points a held event whose window has gone since at the view, where the user made it.
    void retarget(GdkEvent* event) const;
    // Gives an event to GTK; answers what of it went into the view for the page to report.
    InputKind dispatch(GdkEvent* event);
    void release();

    GtkWidget* view_;
    WebKitUserContentManager* manager_;
    InputOrder<GdkEventPtr> order_;
    gulong key_handler_ = 0;
    gulong seen_handler_ = 0;
    gulong dialog_handler_ = 0;
    gulong option_menu_handler_ = 0;
    gulong context_menu_handler_ = 0;
    gulong dismissed_handler_ = 0;
    gulong grab_handler_ = 0;
    // A select's list from when the view is asked for it until it hands the input back.
    bool select_open_ = false;
    bool context_menu_open_ = false;
    bool shadowed_ = false;
    bool page_heard_ = true;
    guint deadline_source_ = 0;
    bool dispatching_ = false;
    bool releasing_ = false;
    bool reached_view_ = false;
};

}  // namespace brevolan::linux_platform
