#include "notice_bar.hpp"

namespace brevolan::linux_platform {

NoticeBar::NoticeBar(GtkWidget* content)
    : overlay_(gtk_overlay_new()), revealer_(gtk_revealer_new()), label_(gtk_label_new(nullptr)) {
    gtk_container_add(GTK_CONTAINER(overlay_), content);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_style_context_add_class(gtk_widget_get_style_context(box), "app-notification");
    gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label_), 80);
    gtk_label_set_xalign(GTK_LABEL(label_), 0);
    gtk_box_pack_start(GTK_BOX(box), label_, TRUE, TRUE, 0);
    GtkWidget* close = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_BUTTON);
    gtk_button_set_relief(GTK_BUTTON(close), GTK_RELIEF_NONE);
    gtk_widget_set_tooltip_text(close, "Schließen");
    gtk_widget_set_valign(close, GTK_ALIGN_CENTER);
    g_signal_connect(close, "clicked", G_CALLBACK(on_dismiss), this);
    gtk_box_pack_end(GTK_BOX(box), close, FALSE, FALSE, 0);

    gtk_container_add(GTK_CONTAINER(revealer_), box);
    gtk_widget_set_halign(revealer_, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(revealer_, GTK_ALIGN_START);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), revealer_);
    gtk_widget_show_all(overlay_);
}

NoticeBar::~NoticeBar() {
    if (timeout_) g_source_remove(timeout_);
}

void NoticeBar::show(const std::string& text, int hide_after_ms) {
    gtk_label_set_text(GTK_LABEL(label_), text.c_str());
    gtk_revealer_set_reveal_child(GTK_REVEALER(revealer_), TRUE);
    if (timeout_) g_source_remove(timeout_);
    timeout_ = hide_after_ms > 0 ? g_timeout_add(static_cast<guint>(hide_after_ms), on_timeout, this) : 0;
}

void NoticeBar::hide() {
    if (timeout_) g_source_remove(timeout_);
    timeout_ = 0;
    gtk_revealer_set_reveal_child(GTK_REVEALER(revealer_), FALSE);
}

void NoticeBar::on_dismiss(GtkButton*, gpointer self) { static_cast<NoticeBar*>(self)->hide(); }

gboolean NoticeBar::on_timeout(gpointer self) {
    auto* bar = static_cast<NoticeBar*>(self);
    bar->timeout_ = 0;
    bar->hide();
    return G_SOURCE_REMOVE;
}

}  // namespace brevolan::linux_platform
