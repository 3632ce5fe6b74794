#pragma once
// A short note to the user in a bar under the web view, in GTK's usual style for messages
// inside a window: one line of text and a button that dismisses it. The bar takes its own
// room, which the view gives up while it is shown, so a note never lies over the page and
// every control of the page stays where it was and can be used. A new note replaces the
// one shown. A question to the user has a bar of its own above it, with a button for each
// choice and none to dismiss it, so that no later note takes it away unanswered.
#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace brevolan::linux_platform {

class NoticeBar {
public:
    // Places the bar under `content` (the web view); add `widget()` to the window instead.
    explicit NoticeBar(GtkWidget* content);
    ~NoticeBar();
    NoticeBar(const NoticeBar&) = delete;
    NoticeBar& operator=(const NoticeBar&) = delete;

    GtkWidget* widget() const { return box_; }

    // Shown until dismissed; with `hide_after_ms` above 0 also hidden after that time.
    void show(const std::string& text, int hide_after_ms);

    // Shown until withdrawn or answered; `answer` gets the index of the choice, after the
    // question has gone.
    void ask(const std::string& text, const std::vector<std::string>& choices, std::function<void(std::size_t)> answer);
    void withdraw();

private:
    static void on_response(GtkInfoBar*, gint response, gpointer self);
    static void on_question_response(GtkInfoBar*, gint response, gpointer self);
    static gboolean on_timeout(gpointer self);
    void hide();

    GtkWidget* box_;
    GtkWidget* bar_;
    GtkWidget* label_;
    GtkWidget* question_;
    GtkWidget* question_label_;
    std::function<void(std::size_t)> answer_;
    guint timeout_ = 0;
};

}  // namespace brevolan::linux_platform
