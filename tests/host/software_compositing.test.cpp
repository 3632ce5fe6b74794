/*
 * Checks two drawing settings that depend on whether the machine has a GPU: damage-only
 * compositing in WebKit, and GTK's double buffering of a window. Each test settles one object
 * against a folder with a render node and another against a path that does not exist, then reads
 * the setting back from GTK or WebKit. Both need a display that GTK can open and stop at once
 * without one.
 */
#include "gobject_handles.hpp"
#include "software_painting.hpp"

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// Web view settings read the toolkit's, so these tests run on a display of their own.
namespace fs = std::filesystem;
using brevolan::linux_platform::GObjectPtr;
using brevolan::linux_platform::ToplevelPtr;
using brevolan::linux_platform::settle_compositing;
using brevolan::linux_platform::settle_window_painting;

namespace {

// Whether the web views of `settings` composite only what changed.
bool composites_damage_only(WebKitSettings* settings) {
    // The list is a reference of our own and must be released; the features read from it belong to
    // the list and are used only while it lives.
    const std::unique_ptr<WebKitFeatureList, void (*)(WebKitFeatureList*)> features(webkit_settings_get_all_features(),
                                                                                   webkit_feature_list_unref);
    // Stays false as well when this WebKit does not know the feature, so the software case fails
    // there instead of passing unnoticed.
    bool enabled = false;
    for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
        if (std::string(webkit_feature_get_identifier(feature)) == "UseDamagingInformationForCompositing")
            enabled = webkit_settings_get_feature_enabled(settings, feature);
    }
    return enabled;
}

// A folder of DRI devices with one render node, removed with the test.
struct GpuFolder {
    fs::path path;
    GpuFolder() {
        char tmpl[] = "/tmp/brevolan-dri-XXXXXX";
        path = mkdtemp(tmpl);
        std::ofstream(path / "renderD128") << "";
    }
    ~GpuFolder() { fs::remove_all(path); }
};

TEST(SoftwareCompositing, OnlyWhatChangedWithoutAGpu) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    const GpuFolder folder;
    // Refers into `folder`, which removes its directory on destruction and so has to outlive both
    // calls below.
    const fs::path& gpu = folder.path;
    const GObjectPtr<WebKitSettings> on_gpu(webkit_settings_new());
    const GObjectPtr<WebKitSettings> in_software(webkit_settings_new());
    settle_compositing(on_gpu.get(), gpu);
    settle_compositing(in_software.get(), gpu / "missing");
    EXPECT_FALSE(composites_damage_only(on_gpu.get()));
    EXPECT_TRUE(composites_damage_only(in_software.get()));
}

// A double-buffered GTK widget is drawn off screen and then copied to the window; false means that
// drawing goes straight to it.
bool through_copy(GtkWidget* window) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_widget_get_double_buffered(window);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

TEST(SoftwareCompositing, WindowDrawnStraightOntoAnXDisplayWithoutAGpu) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    ASSERT_TRUE(GDK_IS_X11_DISPLAY(gdk_display_get_default()));
    const GpuFolder gpu;
    // GTK 3 creates widgets double buffered, so the window on the GPU is expected to keep its
    // default and only the other one to change.
    const ToplevelPtr on_gpu(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    const ToplevelPtr in_software(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    settle_window_painting(on_gpu.get(), gpu.path);
    settle_window_painting(in_software.get(), gpu.path / "missing");
    EXPECT_TRUE(through_copy(on_gpu.get()));
    EXPECT_FALSE(through_copy(in_software.get()));
}

}  // namespace
