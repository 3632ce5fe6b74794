// The host as a test build: the same shell with a probe that runs a test's script in
// every top-level page and passes what the script reports to standard output, one line
// per message. Never part of the program that is shipped.
#include <cairo.h>
#include <gtk/gtk.h>
#include <jsc/jsc.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_table.hpp"
#include "gtk_shell.hpp"
#include "startup.hpp"

namespace {

WebKitWebView* g_view = nullptr;

void print_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void on_snapshot(GObject* view, GAsyncResult* result, gpointer data) {
    std::string* path = static_cast<std::string*>(data);
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (surface) {
        cairo_surface_write_to_png(surface, path->c_str());
        cairo_surface_destroy(surface);
    }
    print_line("{\"step\":\"snapshot-saved\"}");
    delete path;
}

// What the user sees of the notes: the text of the labels under a revealer that shows its
// child, and the middle of the first button there (the one that dismisses the note) in
// window coordinates; and every button with a label there, for the choices of a question.
struct Notice {
    std::string text;
    GtkWidget* button = nullptr;
    std::vector<GtkWidget*> labelled;
};

void collect_notice(GtkWidget* widget, Notice& notice, bool shown) {
    if (GTK_IS_REVEALER(widget)) shown = gtk_revealer_get_reveal_child(GTK_REVEALER(widget));
    if (shown && GTK_IS_LABEL(widget)) notice.text += gtk_label_get_text(GTK_LABEL(widget));
    if (shown && GTK_IS_BUTTON(widget)) {
        if (!notice.button) notice.button = widget;
        // A button's own label names a choice, and is no part of the note's text.
        if (gtk_button_get_label(GTK_BUTTON(widget))) return void(notice.labelled.push_back(widget));
    }
    if (GTK_IS_CONTAINER(widget)) {
        struct Walk {
            Notice* notice;
            bool shown;
        } walk{&notice, shown};
        gtk_container_forall(GTK_CONTAINER(widget), [](GtkWidget* child, gpointer w) {
            auto* walk = static_cast<Walk*>(w);
            collect_notice(child, *walk->notice, walk->shown);
        }, &walk);
    }
}

nlohmann::json notice_report() {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(g_view));
    Notice notice;
    collect_notice(toplevel, notice, false);
    nlohmann::json report{{"step", "notice"}, {"text", notice.text}, {"close", nullptr}};
    gint x = 0, y = 0;
    if (notice.button &&
        gtk_widget_translate_coordinates(notice.button, toplevel, gtk_widget_get_allocated_width(notice.button) / 2,
                                         gtk_widget_get_allocated_height(notice.button) / 2, &x, &y))
        report["close"] = {x, y};
    report["buttons"] = nlohmann::json::array();
    for (GtkWidget* button : notice.labelled)
        if (gtk_widget_translate_coordinates(button, toplevel, gtk_widget_get_allocated_width(button) / 2,
                                             gtk_widget_get_allocated_height(button) / 2, &x, &y))
            report["buttons"].push_back({{"label", gtk_button_get_label(GTK_BUTTON(button))}, {"x", x}, {"y", y}});
    GtkAllocation view;
    gtk_widget_get_allocation(GTK_WIDGET(g_view), &view);
    report["view"] = {{"x", view.x}, {"y", view.y}, {"width", view.width}, {"height", view.height}};
    return report;
}

// Each change of what the notes say, told by the host itself: a page that does not answer
// cannot ask for the note. A bar slides in and out, so it is told once its buttons have kept
// their place for a turn: a click at a place told mid-slide may miss the button.
gboolean report_note_changes(gpointer) {
    static std::string last_text;
    static std::string previous;
    nlohmann::json report = notice_report();
    const std::string now = report.dump();
    const bool settled = now == previous;
    previous = now;
    if (!settled || report["text"] == last_text) return G_SOURCE_CONTINUE;
    last_text = report["text"];
    report["step"] = "bar";
    print_line(report.dump());
    return G_SOURCE_CONTINUE;
}

// Messages are JSON texts; {"snapshot": path} also saves a picture of the view, and
// {"probe": "notice"} answers {"step": "notice", "text", "close", "view"} with the note
// shown, its close button and the web view's place in the window.
void on_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    const std::string line = text ? text : "";
    g_free(text);
    const std::string key = "\"snapshot\":\"";
    if (const auto at = line.find(key); at != std::string::npos) {
        const auto start = at + key.size();
        auto* path = new std::string(line.substr(start, line.find('"', start) - start));
        webkit_web_view_get_snapshot(g_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                     on_snapshot, path);
    }
    print_line(line);
    if (line.find("\"probe\":\"notice\"") != std::string::npos) {
        print_line(notice_report().dump());
    }
}

// Once the view draws the message box, the middle of its button in window coordinates, for a
// test to click it as a user does.
gboolean report_box_button(gpointer) {
    Notice box;
    gtk_container_forall(GTK_CONTAINER(g_view), [](GtkWidget* child, gpointer b) { collect_notice(child, *static_cast<Notice*>(b), true); }, &box);
    if (!box.button || !gtk_widget_get_mapped(box.button)) return G_SOURCE_CONTINUE;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(g_view));
    gint x = 0, y = 0;
    gtk_widget_translate_coordinates(box.button, toplevel, gtk_widget_get_allocated_width(box.button) / 2,
                                     gtk_widget_get_allocated_height(box.button) / 2, &x, &y);
    print_line(nlohmann::json{{"step", "box-shown"}, {"close", {x, y}}}.dump());
    return G_SOURCE_REMOVE;
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
    const char* message = webkit_script_dialog_get_message(dialog);
    print_line(std::string("{\"step\":\"script-dialog\",\"message\":\"") + (message ? message : "") + "\"}");
    g_timeout_add(20, report_box_button, nullptr);
    // Dismiss it a little later, once the default handler has shown it; a test that leaves
    // it open longer says so in BREVOLAN_PROBE_DIALOG_MS.
    const char* open_ms = g_getenv("BREVOLAN_PROBE_DIALOG_MS");
    webkit_script_dialog_ref(dialog);
    g_timeout_add(open_ms ? static_cast<guint>(g_ascii_strtoull(open_ms, nullptr, 10)) : 300, [](gpointer d) {
        auto* dlg = static_cast<WebKitScriptDialog*>(d);
        webkit_script_dialog_close(dlg);
        webkit_script_dialog_unref(dlg);
        return G_SOURCE_REMOVE;
    }, dialog);
    return FALSE;
}

// Once a select's list is on screen: its place on the screen and how many options it lists,
// for a test to click one as a user does.
gboolean report_option_list(gpointer items) {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* list = nullptr;
    for (GList* item = toplevels; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_COMBO && gtk_widget_get_mapped(GTK_WIDGET(window)))
            list = GTK_WIDGET(window);
    }
    g_list_free(toplevels);
    if (!list) return G_SOURCE_CONTINUE;
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(list), &x, &y);
    print_line(nlohmann::json{{"step", "option-list"},
                              {"x", x},
                              {"y", y},
                              {"width", gtk_widget_get_allocated_width(list)},
                              {"height", gtk_widget_get_allocated_height(list)},
                              {"items", GPOINTER_TO_UINT(items)}}
                   .dump());
    return G_SOURCE_REMOVE;
}

// Each select's list the view is about to show; the default handler then shows it.
gboolean on_option_menu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle*, gpointer) {
    print_line("{\"step\":\"option-menu\"}");
    g_timeout_add(20, report_option_list, GUINT_TO_POINTER(webkit_option_menu_get_n_items(menu)));
    return FALSE;
}

// Reports the file chooser of a file input; the default handler then shows it.
gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
    const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
    print_line(std::string("{\"step\":\"file-chooser\",\"multiple\":") +
               (webkit_file_chooser_request_get_select_multiple(request) ? "true" : "false") +
               ",\"types\":" + std::to_string(types ? g_strv_length(const_cast<gchar**>(types)) : 0) + "}");
    return FALSE;
}

// The entries of each context menu the user gets to see, by their action's nick.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
    GEnumClass* actions = G_ENUM_CLASS(g_type_class_ref(WEBKIT_TYPE_CONTEXT_MENU_ACTION));
    std::string items;
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        const GEnumValue* value =
            g_enum_get_value(actions, webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(item->data)));
        items += std::string(items.empty() ? "" : ",") + "\"" + (value ? value->value_nick : "?") + "\"";
    }
    g_type_class_unref(actions);
    print_line("{\"step\":\"context-menu\",\"items\":[" + items + "]}");
    return FALSE;
}

// With BREVOLAN_PROBE_OPEN_NAVIGATION set, every navigation in the view goes through, so
// that a test can put any document into the window and judge the bridge alone.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    webkit_policy_decision_use(decision);
    return TRUE;
}

// Every message dialog the host shows, once, with its texts: the host may show one when its
// page has ended, when no page script is left to ask.
gboolean report_message_dialogs(gpointer) {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_visible(window) || g_object_get_data(G_OBJECT(window), "reported"))
            continue;
        g_object_set_data(G_OBJECT(window), "reported", window);
        gchar* text = nullptr;
        gchar* secondary = nullptr;
        g_object_get(window, "text", &text, "secondary-text", &secondary, nullptr);
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        print_line(nlohmann::json{{"step", "message-dialog"},
                                  {"title", title ? title : ""},
                                  {"text", text ? text : ""},
                                  {"secondary", secondary ? secondary : ""},
                                  {"modal", static_cast<bool>(gtk_window_get_modal(GTK_WINDOW(window)))},
                                  {"parent", gtk_window_get_transient_for(GTK_WINDOW(window)) != nullptr}}
                       .dump());
        g_free(text);
        g_free(secondary);
    }
    g_list_free(toplevels);
    return G_SOURCE_CONTINUE;
}

// Each end of the page process, with the engine's reason, so that a test can tell one page
// process throughout from one that was replaced.
void on_page_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
    GEnumClass* reasons = G_ENUM_CLASS(g_type_class_ref(WEBKIT_TYPE_WEB_PROCESS_TERMINATION_REASON));
    const GEnumValue* value = g_enum_get_value(reasons, reason);
    print_line(std::string("{\"step\":\"page-ended\",\"reason\":\"") + (value ? value->value_nick : "?") + "\"}");
    g_type_class_unref(reasons);
}

void install_probe(WebKitWebView* view, WebKitUserContentManager* manager) {
    g_view = view;
    g_timeout_add(200, report_message_dialogs, nullptr);
    g_timeout_add(200, report_note_changes, nullptr);
    g_signal_connect(manager, "script-message-received::brevolanProbe", G_CALLBACK(on_report), nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "brevolanProbe");
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_page_ended), nullptr);
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
    g_signal_connect(view, "show-option-menu", G_CALLBACK(on_option_menu), nullptr);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_file_chooser), nullptr);
    g_signal_connect_after(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
    if (g_getenv("BREVOLAN_PROBE_OPEN_NAVIGATION")) g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    const char* path = g_getenv("BREVOLAN_PROBE_SCRIPT");
    if (!path) return;
    std::ifstream in(path);
    const std::string source{std::istreambuf_iterator<char>(in), {}};
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

}  // namespace

// BREVOLAN_PROBE_PAGE_LASTED_MS shortens the time after which a page counts as one that
// lasted, so that a test can show the budget of page ends in seconds.
std::uint64_t page_lasted_ms() {
    const char* given = g_getenv("BREVOLAN_PROBE_PAGE_LASTED_MS");
    return given ? g_ascii_strtoull(given, nullptr, 10) : brevolan::PageEndBudget::kLastedMs;
}

int main() {
    brevolan::linux_platform::GtkShell shell(install_probe, page_lasted_ms());
    brevolan::run_startup(shell, brevolan::embedded_assets());
}
