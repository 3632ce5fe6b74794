#include "full_repaint.hpp"

#include <cstdint>

namespace brevolan::linux_platform {

namespace {

std::uint64_t now_ms() { return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000); }

}  // namespace

FullRepaint::FullRepaint(WebKitWebView* view) : view_(view) {
    webkit_web_view_get_background_color(view_, &background_);
    handlers_[0] = g_signal_connect(view_, "draw", G_CALLBACK(on_draw), this);
    handlers_[1] = g_signal_connect(view_, "size-allocate", G_CALLBACK(on_size), this);
    handlers_[2] = g_signal_connect(view_, "load-changed", G_CALLBACK(on_load), this);
    handlers_[3] = g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_page_end), this);
}

FullRepaint::~FullRepaint() {
    for (gulong handler : handlers_) g_signal_handler_disconnect(view_, handler);
    if (due_source_) g_source_remove(due_source_);
}

gboolean FullRepaint::on_draw(GtkWidget*, cairo_t*, gpointer self) {
    auto* repaint = static_cast<FullRepaint*>(self);
    repaint->rule_.frame(now_ms());
    repaint->look_later();
    return FALSE;
}

void FullRepaint::on_size(GtkWidget*, GdkRectangle* size, gpointer self) {
    auto* repaint = static_cast<FullRepaint*>(self);
    if (size->width == repaint->width_ && size->height == repaint->height_) return;
    repaint->width_ = size->width;
    repaint->height_ = size->height;
    repaint->rule_.reshaped(now_ms());
    repaint->look_later();
}

void FullRepaint::on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) return;
    auto* repaint = static_cast<FullRepaint*>(self);
    repaint->rule_.reshaped(now_ms());
    repaint->look_later();
}

void FullRepaint::on_page_end(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    auto* repaint = static_cast<FullRepaint*>(self);
    repaint->rule_.reshaped(now_ms());
    repaint->look_later();
}

// One timer at a time, at the moment the rule names; frames meanwhile move that moment on.
void FullRepaint::look_later() {
    if (due_source_) return;
    const auto due = rule_.due_at();
    if (!due) return;
    const std::uint64_t now = now_ms();
    due_source_ = g_timeout_add(static_cast<guint>(*due > now ? *due - now : 0), on_due, this);
}

gboolean FullRepaint::on_due(gpointer self) {
    auto* repaint = static_cast<FullRepaint*>(self);
    repaint->due_source_ = 0;
    if (repaint->rule_.check(now_ms())) repaint->repaint();
    repaint->look_later();
    return G_SOURCE_REMOVE;
}

void FullRepaint::repaint() {
    shaded_ = !shaded_;
    GdkRGBA shade = background_;
    const double step = 1.0 / 255.0;
    if (shaded_) shade.blue = background_.blue >= step ? background_.blue - step : background_.blue + step;
    webkit_web_view_set_background_color(view_, &shade);
}

}  // namespace brevolan::linux_platform
