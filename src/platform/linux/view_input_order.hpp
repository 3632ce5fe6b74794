#pragma once
// Keeps the order of keys and mouse buttons into the web view (see input_order.hpp): every
// event from the display passes through here before GTK sees it, each key press and button
// that reaches the view is counted, and the page's own bridge world reports each it has seen.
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

    void arrive(GdkEvent* event);
    bool into_view(GdkEvent* event) const;
    // Gives an event to GTK; answers what of it went into the view for the page to report.
    InputKind dispatch(GdkEvent* event);
    void release();

    GtkWidget* view_;
    WebKitUserContentManager* manager_;
    InputOrder<GdkEventPtr> order_;
    gulong key_handler_ = 0;
    gulong seen_handler_ = 0;
    guint deadline_source_ = 0;
    bool dispatching_ = false;
    bool reached_view_ = false;
};

}  // namespace brevolan::linux_platform
