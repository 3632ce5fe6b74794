#pragma once
// A short note to the user over the top edge of the web view, in GTK's usual style for
// in-window notifications: one line of text and a button that dismisses it. A new note
// replaces the one shown.
#include <gtk/gtk.h>

#include <string>

namespace brevolan::linux_platform {

class NoticeBar {
public:
    // Lays the bar over `content` (the web view); add `widget()` to the window instead.
    explicit NoticeBar(GtkWidget* content);
    ~NoticeBar();
    NoticeBar(const NoticeBar&) = delete;
    NoticeBar& operator=(const NoticeBar&) = delete;

    GtkWidget* widget() const { return overlay_; }

    // Shown until dismissed; with `hide_after_ms` above 0 also hidden after that time.
    void show(const std::string& text, int hide_after_ms);

private:
    static void on_dismiss(GtkButton*, gpointer self);
    static gboolean on_timeout(gpointer self);
    void hide();

    GtkWidget* overlay_;
    GtkWidget* revealer_;
    GtkWidget* label_;
    guint timeout_ = 0;
};

}  // namespace brevolan::linux_platform
