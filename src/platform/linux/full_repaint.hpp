#pragma once
// Repaints the web view in full once it rests after a run of frames, a new size or a new page,
// as `FullRepaintRule` decides. The engine is made to paint the whole page by a change of the
// view's own background, which the page's background covers (one step of blue, which nobody
// sees even where the page has none); the engine's next frame then brings the whole view to
// the window.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>

#include "full_repaint_rule.hpp"

namespace brevolan::linux_platform {

class FullRepaint {
public:
    explicit FullRepaint(WebKitWebView* view);
    ~FullRepaint();
    FullRepaint(const FullRepaint&) = delete;
    FullRepaint& operator=(const FullRepaint&) = delete;

private:
    static gboolean on_draw(GtkWidget*, cairo_t*, gpointer self);
    static void on_size(GtkWidget*, GdkRectangle* size, gpointer self);
    static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_page_end(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    static gboolean on_due(gpointer self);
    void look_later();
    void repaint();

    WebKitWebView* view_;
    FullRepaintRule rule_;
    GdkRGBA background_{};
    bool shaded_ = false;
    int width_ = 0;
    int height_ = 0;
    guint due_source_ = 0;
    std::array<gulong, 4> handlers_{};
};

}  // namespace brevolan::linux_platform
