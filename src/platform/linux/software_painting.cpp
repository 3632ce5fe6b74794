#include "software_painting.hpp"

#include <gdk/gdkx.h>
#include <glib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace brevolan::linux_platform {

bool draws_in_software(const fs::path& devices) {
    std::error_code error;
    for (fs::directory_iterator entry(devices, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind("renderD", 0) == 0 && access(entry->path().c_str(), R_OK | W_OK) == 0) return false;
    }
    return true;
}

void settle_painting(const fs::path& devices) {
    for (const char* chosen : {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "WEBKIT_SKIA_GPU_PAINTING_THREADS"})
        if (g_getenv(chosen)) return;
    if (draws_in_software(devices)) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", TRUE);
}

namespace {

struct FeatureListUnref {
    void operator()(WebKitFeatureList* list) const { webkit_feature_list_unref(list); }
};

}  // namespace

void settle_compositing(WebKitSettings* settings, const fs::path& devices) {
    if (!draws_in_software(devices)) return;
    const std::unique_ptr<WebKitFeatureList, FeatureListUnref> features(webkit_settings_get_all_features());
    for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
        if (std::string(webkit_feature_get_identifier(feature)) == "UseDamagingInformationForCompositing")
            webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
}

void settle_window_painting(GtkWidget* window, const fs::path& devices) {
    if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(window)) || !draws_in_software(devices)) return;
    // Deprecated, since it does nothing off X11; on X11 it is the toolkit's one switch for it.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(window, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace brevolan::linux_platform
