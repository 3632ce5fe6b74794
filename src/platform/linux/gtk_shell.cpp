#include "gtk_shell.hpp"

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bridge.hpp"
#include "close_guard.hpp"
#include "downloads.hpp"
#include "full_repaint.hpp"
#include "gobject_handles.hpp"
#include "linux_commands.hpp"
#include "navigation_guard.hpp"
#include "notice_bar.hpp"
#include "page_recovery.hpp"
#include "scheme_handler.hpp"
#include "shader_cache.hpp"
#include "software_painting.hpp"
#include "single_instance.hpp"
#include "view_input_order.hpp"
#include "window_plugin.hpp"

namespace brevolan::linux_platform {

namespace {

// Storage (the local database and the key-value entries) persists per user.
std::filesystem::path data_folder() { return std::filesystem::path(g_get_user_data_dir()) / "brevolan"; }

std::filesystem::path cache_folder() { return std::filesystem::path(g_get_user_cache_dir()) / "brevolan"; }

GObjectPtr<WebKitWebContext> make_web_context() {
    const std::string data = data_folder().string();
    const std::string cache = cache_folder().string();
    GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    return GObjectPtr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(manager.get()));
}

GObjectPtr<WebKitSettings> make_settings() {
    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_javascript(settings.get(), TRUE);
    webkit_settings_set_zoom_text_only(settings.get(), FALSE);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    settle_compositing(settings.get());
    return settings;
}

void set_icon(GtkWindow* window, const std::vector<std::uint8_t>& rgba) {
    GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, 64, 64, 64 * 4,
                                                        nullptr, nullptr));
    gtk_window_set_icon(window, icon.get());
}

}  // namespace

std::variant<int, ShellError> GtkShell::run(AppContext context) {
    // Before anything of the data is opened: a later start for the same data ends here.
    InstanceLock instance(data_folder());
    if (instance.held_elsewhere()) {
        hand_over_to_running_instance(data_folder());
        return 0;
    }
    // Before the toolkit starts threads or the web view its processes, so they all inherit it.
    block_termination_signals();
    settle_shader_cache(cache_folder() / "shaders");
    settle_painting();
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = g_getenv("DISPLAY");
        return ShellError{std::string("cannot open display") + (display ? std::string(" ") + display : "")};
    }

    const GObjectPtr<WebKitWebContext> web_context = make_web_context();
    register_asset_scheme(web_context.get(), context.assets.table);

    const GObjectPtr<WebKitUserContentManager> content = GObjectPtr<WebKitUserContentManager>(webkit_user_content_manager_new());
    const GObjectPtr<WebKitSettings> settings = make_settings();

    const ToplevelPtr toplevel(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWidget* window = toplevel.get();
    const config::WindowConfig& wc = context.window;
    gtk_window_set_title(GTK_WINDOW(window), std::string(wc.title).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), wc.width, wc.height);
    set_icon(GTK_WINDOW(window), context.icon_rgba);
    settle_window_painting(window);

    GtkWidget* view_widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(),
                                                     "user-content-manager", content.get(), "settings",
                                                     settings.get(), nullptr));
    WebKitWebView* view = WEBKIT_WEB_VIEW(view_widget);
    NoticeBar notice(view_widget);
    // The view gives up room to a note, so the minimum is that of the two together.
    gtk_widget_set_size_request(notice.widget(), wc.min_width, wc.min_height);
    gtk_container_add(GTK_CONTAINER(window), notice.widget());
    route_downloads(web_context.get(), &notice);
    PageRecovery recovery(GTK_WINDOW(window), view, &notice, page_lasted_ms_);

    LinuxCommands commands;
    const Plugins plugins{{"app", app_plugin()}, {"window", window_plugin(GTK_WINDOW(window), view_widget)}};
    BridgeCalls calls(context.access, plugins, commands);
    BridgeTargets targets{&context, &calls};
    install_bridge(content.get(), &targets);
    const ViewInputOrder input_order(view_widget, content.get());
    // Only where the engine composites just what changed, which is where it draws in software.
    std::optional<FullRepaint> full_repaint;
    if (draws_in_software()) full_repaint.emplace(view);
    // Before the guard, so that a test build can watch or open what the guard decides.
    if (extension_) extension_(view, content.get());
    guard_navigation(view);

    {
        CloseGuard guard(window, view, config::kCloseGraceMs);
        if (wc.maximized) gtk_window_maximize(GTK_WINDOW(window));
        webkit_web_view_load_uri(view, start_page_address(false).c_str());
        gtk_widget_show_all(window);
        gtk_widget_grab_focus(view_widget);
        instance.answer_later_starts(GTK_WINDOW(window));
        gtk_main();
    }
    return recovery.exit_code();
}

}  // namespace brevolan::linux_platform
