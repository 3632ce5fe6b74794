#include "save_dialog.hpp"

#include <gtk/gtk.h>

#include <filesystem>

#include "app_config.hpp"
#include "gobject_handles.hpp"
#include "utf8.hpp"

namespace brevolan::linux_platform {

namespace {

// The save dialog or its question about replacing a file, while one is on screen. Its modal
// loop runs nested in the main loop, so the page can ask again meanwhile (a key on the focused
// button); a second dialog would stack over the first and hold its answer back until closed.
GtkWindow* g_shown = nullptr;

// Marks `window` as the one shown for its lifetime, and the one before it again afterwards.
class Shown {
public:
    explicit Shown(GtkWindow* window) : before_(g_shown) { g_shown = window; }
    ~Shown() { g_shown = before_; }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

private:
    GtkWindow* before_;
};

// The dialog reads each text up to its first NUL, as C strings end there.
std::string up_to_nul(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

// Asked when the extension was added to the typed name and a file of that name exists,
// as the dialog itself asks only about the name as typed.
bool confirm_replacement(GtkWindow* parent, const std::string& path) {
    const std::filesystem::path file(path);
    const ToplevelPtr dialog(gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_QUESTION,
        GTK_BUTTONS_NONE, "Eine Datei namens „%s“ existiert bereits. Soll sie ersetzt werden?",
        file.filename().c_str()));
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog.get()),
                                             "Die Datei liegt in „%s“. Beim Ersetzen wird ihr Inhalt überschrieben.",
                                             file.parent_path().c_str());
    gtk_window_set_title(GTK_WINDOW(dialog.get()), "Datei ersetzen");
    gtk_dialog_add_buttons(GTK_DIALOG(dialog.get()), "_Abbrechen", GTK_RESPONSE_CANCEL, "_Ersetzen",
                           GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
    const Shown shown(GTK_WINDOW(dialog.get()));
    return gtk_dialog_run(GTK_DIALOG(dialog.get())) == GTK_RESPONSE_ACCEPT;
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::string with_default_extension(std::string path, std::string_view extension) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (!extension.empty() && name.find('.') == std::string_view::npos) {
        path += '.';
        path += extension;
    }
    return path;
}

std::optional<std::string> choose_save_path(std::string_view default_name, std::string_view extension) {
    if (g_shown) {
        gtk_window_present(g_shown);
        return std::nullopt;
    }
    const std::string name = up_to_nul(default_name);
    const std::string ext = up_to_nul(extension);

    const ToplevelPtr dialog(gtk_file_chooser_dialog_new(
        "Speichern unter", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Abbrechen", GTK_RESPONSE_CANCEL,
        "_Speichern", GTK_RESPONSE_ACCEPT, nullptr));
    // A group of its own, so that its modal grab leaves the main window free, as the
    // dialog has no owner: closing the window still works while it is open.
    const GObjectPtr<GtkWindowGroup> group(gtk_window_group_new());
    gtk_window_group_add_window(group.get(), GTK_WINDOW(dialog.get()));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);

    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, std::string(config::kProductName).c_str());
    gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter
    gtk_file_chooser_set_current_name(chooser, name.c_str());

    const Shown shown(GTK_WINDOW(dialog.get()));
    if (gtk_dialog_run(GTK_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT) return std::nullopt;
    const GCharPtr chosen(gtk_file_chooser_get_filename(chooser));
    // A name that is no valid text cannot travel to the page without being changed.
    if (!chosen || !is_valid_utf8(chosen.get())) return std::nullopt;
    std::string path = with_default_extension(chosen.get(), ext);
    if (path != chosen.get() && exists(path) && !confirm_replacement(GTK_WINDOW(dialog.get()), path)) return std::nullopt;
    return path;
}

}  // namespace brevolan::linux_platform
