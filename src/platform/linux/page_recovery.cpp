#include "page_recovery.hpp"

#include <cstdio>
#include <string>

#include "fatal_report.hpp"

namespace brevolan::linux_platform {

namespace {

constexpr const char* kGiveUpText = "Die Ansicht von Brevolan ist mehrmals kurz hintereinander abgestürzt. Brevolan wird beendet.";
constexpr const char* kGiveUpDetail = "Ihre bereits gespeicherte Arbeit bleibt erhalten.";

std::uint64_t now_ms() { return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000); }

const char* reason_name(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "did not answer and was reloaded by the user";
    }
    return "ended";
}

}  // namespace

PageRecovery::PageRecovery(GtkWindow* window, WebKitWebView* view, NoticeBar* notice, std::uint64_t page_lasted_ms)
    : window_(window), view_(view), notice_(notice), budget_(page_lasted_ms),
      sign_of_life_(view, &silence_, [this](NoteChange change) { change_note(change); }) {
    budget_.page_loaded(now_ms());
    handlers_[0] = g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
    handlers_[1] = g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(on_responsiveness), this);
}

PageRecovery::~PageRecovery() {
    for (gulong handler : handlers_) g_signal_handler_disconnect(view_, handler);
    if (give_up_source_) g_source_remove(give_up_source_);
}

int PageRecovery::exit_code() const { return gave_up_ ? kFatalExitCode : 0; }

void PageRecovery::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
    auto* recovery = static_cast<PageRecovery*>(self);
    // An end by the API is counted only when the host asked for it; any other (the view's
    // teardown) is no end of the page.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API && !recovery->ending_unresponsive_page_) return;
    recovery->ending_unresponsive_page_ = false;
    recovery->page_ended(reason);
}

// The engine's report counts as silence beside the sign of life; the note itself comes
// with the sign of life's next look.
void PageRecovery::on_responsiveness(GObject*, GParamSpec*, gpointer self) {
    auto* recovery = static_cast<PageRecovery*>(self);
    if (webkit_web_view_get_is_web_process_responsive(recovery->view_))
        recovery->change_note(recovery->silence_.answered());
    else
        recovery->silence_.engine_unresponsive(now_ms());
}

void PageRecovery::change_note(NoteChange change) {
    switch (change) {
        case NoteChange::None: return;
        case NoteChange::Hide: notice_->withdraw(); return;
        case NoteChange::Show:
            if (gave_up_) return;
            notice_->ask(std::string(kNotAnsweringNote), {std::string(kWaitChoice), std::string(kReloadChoice)},
                         [this](std::size_t choice) {
                             if (choice == 0) return change_note(silence_.waited(now_ms()));
                             end_unresponsive_page();
                         });
            return;
    }
}

// Only the user's choice ends a page that does not answer.
void PageRecovery::end_unresponsive_page() {
    if (ending_unresponsive_page_ || gave_up_) return;
    ending_unresponsive_page_ = true;
    // Reported through "web-process-terminated", at once or from the event loop.
    webkit_web_view_terminate_web_process(view_);
}

void PageRecovery::page_ended(WebKitWebProcessTerminationReason reason) {
    sign_of_life_.restart();
    if (gave_up_) return;
    std::fprintf(stderr, "the page process %s\n", reason_name(reason));
    const PageEndAnswer answer = budget_.page_ended(now_ms());
    switch (answer) {
        case PageEndAnswer::Reload:
        case PageEndAnswer::ReloadWithoutPictures: {
            const bool without_pictures = answer == PageEndAnswer::ReloadWithoutPictures;
            webkit_web_view_load_uri(view_, start_page_address(without_pictures).c_str());
            budget_.page_loaded(now_ms());
            notice_->show(std::string(without_pictures ? kWithoutPicturesNotice : kReloadedNotice), 0);
            break;
        }
        case PageEndAnswer::GiveUp:
            gave_up_ = true;
            // The dialog opens from the event loop, not inside the view's signal.
            give_up_source_ = g_idle_add(on_give_up, this);
            break;
    }
}

gboolean PageRecovery::on_give_up(gpointer self) {
    auto* recovery = static_cast<PageRecovery*>(self);
    recovery->give_up_source_ = 0;
    GtkWidget* dialog = gtk_message_dialog_new(recovery->window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", kGiveUpText);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", kGiveUpDetail);
    gtk_window_set_title(GTK_WINDOW(dialog), "Fehler");
    g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), self);
    gtk_widget_show(dialog);
    return G_SOURCE_REMOVE;
}

// The OK button, Escape, the window manager's close and a close of the main window (which
// answers every open dialog) all end the program here.
void PageRecovery::on_dialog_response(GtkDialog* dialog, gint, gpointer) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
    if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace brevolan::linux_platform
