#include "notice_bar.hpp"

namespace brevolan::linux_platform {

NoticeBar::NoticeBar(GtkWidget* content)
    : box_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)), bar_(gtk_info_bar_new()), label_(gtk_label_new(nullptr)) {
    gtk_widget_set_vexpand(content, TRUE);
    gtk_box_pack_start(GTK_BOX(box_), content, TRUE, TRUE, 0);

    gtk_info_bar_set_message_type(GTK_INFO_BAR(bar_), GTK_MESSAGE_INFO);
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar_), TRUE);
    gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label_), 0);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar_))), label_);
    g_signal_connect(bar_, "response", G_CALLBACK(on_response), this);
    gtk_box_pack_end(GTK_BOX(box_), bar_, FALSE, FALSE, 0);
    gtk_widget_show_all(box_);
    // Without a note the bar takes no room at all.
    gtk_info_bar_set_revealed(GTK_INFO_BAR(bar_), FALSE);
}

NoticeBar::~NoticeBar() {
    if (timeout_) g_source_remove(timeout_);
}

void NoticeBar::show(const std::string& text, int hide_after_ms) {
    gtk_label_set_text(GTK_LABEL(label_), text.c_str());
    gtk_info_bar_set_revealed(GTK_INFO_BAR(bar_), TRUE);
    if (timeout_) g_source_remove(timeout_);
    timeout_ = hide_after_ms > 0 ? g_timeout_add(static_cast<guint>(hide_after_ms), on_timeout, this) : 0;
}

void NoticeBar::hide() {
    if (timeout_) g_source_remove(timeout_);
    timeout_ = 0;
    gtk_info_bar_set_revealed(GTK_INFO_BAR(bar_), FALSE);
}

// The close button answers GTK_RESPONSE_CLOSE, the Escape key GTK_RESPONSE_CANCEL.
void NoticeBar::on_response(GtkInfoBar*, gint, gpointer self) { static_cast<NoticeBar*>(self)->hide(); }

gboolean NoticeBar::on_timeout(gpointer self) {
    auto* bar = static_cast<NoticeBar*>(self);
    bar->timeout_ = 0;
    bar->hide();
    return G_SOURCE_REMOVE;
}

}  // namespace brevolan::linux_platform
