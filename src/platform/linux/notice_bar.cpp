#include "notice_bar.hpp"

namespace brevolan::linux_platform {

namespace {

GtkWidget* bar_with_label(GtkMessageType type, GtkWidget* label) {
    GtkWidget* bar = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), type);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
    return bar;
}

}  // namespace

NoticeBar::NoticeBar(GtkWidget* content)
    : box_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)), label_(gtk_label_new(nullptr)),
      question_label_(gtk_label_new(nullptr)) {
    gtk_widget_set_vexpand(content, TRUE);
    gtk_box_pack_start(GTK_BOX(box_), content, TRUE, TRUE, 0);

    bar_ = bar_with_label(GTK_MESSAGE_INFO, label_);
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar_), TRUE);
    g_signal_connect(bar_, "response", G_CALLBACK(on_response), this);
    gtk_box_pack_end(GTK_BOX(box_), bar_, FALSE, FALSE, 0);
    question_ = bar_with_label(GTK_MESSAGE_WARNING, question_label_);
    g_signal_connect(question_, "response", G_CALLBACK(on_question_response), this);
    gtk_box_pack_end(GTK_BOX(box_), question_, FALSE, FALSE, 0);
    gtk_widget_show_all(box_);
    // Without a note a bar takes no room at all.
    gtk_info_bar_set_revealed(GTK_INFO_BAR(bar_), FALSE);
    gtk_info_bar_set_revealed(GTK_INFO_BAR(question_), FALSE);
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

void NoticeBar::ask(const std::string& text, const std::vector<std::string>& choices,
                    std::function<void(std::size_t)> answer) {
    gtk_label_set_text(GTK_LABEL(question_label_), text.c_str());
    GtkWidget* buttons = gtk_info_bar_get_action_area(GTK_INFO_BAR(question_));
    gtk_container_foreach(GTK_CONTAINER(buttons), [](GtkWidget* button, gpointer) { gtk_widget_destroy(button); }, nullptr);
    for (std::size_t i = 0; i < choices.size(); ++i)
        gtk_info_bar_add_button(GTK_INFO_BAR(question_), choices[i].c_str(), static_cast<gint>(i));
    answer_ = std::move(answer);
    gtk_info_bar_set_revealed(GTK_INFO_BAR(question_), TRUE);
}

void NoticeBar::withdraw() {
    answer_ = nullptr;
    gtk_info_bar_set_revealed(GTK_INFO_BAR(question_), FALSE);
}

// The choices answer their index; the bar has no button to dismiss it unanswered.
void NoticeBar::on_question_response(GtkInfoBar*, gint response, gpointer self) {
    auto* bar = static_cast<NoticeBar*>(self);
    if (response < 0 || !bar->answer_) return;
    const auto answer = std::move(bar->answer_);
    bar->withdraw();
    answer(static_cast<std::size_t>(response));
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
