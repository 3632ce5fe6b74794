#include "gobject_handles.hpp"
#include "software_painting.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// Web view settings read the toolkit's, so these tests run on a display of their own.
namespace fs = std::filesystem;
using brevolan::linux_platform::GObjectPtr;
using brevolan::linux_platform::settle_compositing;

namespace {

// Whether the web views of `settings` composite only what changed.
bool composites_damage_only(WebKitSettings* settings) {
    const std::unique_ptr<WebKitFeatureList, void (*)(WebKitFeatureList*)> features(webkit_settings_get_all_features(),
                                                                                   webkit_feature_list_unref);
    bool enabled = false;
    for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
        if (std::string(webkit_feature_get_identifier(feature)) == "UseDamagingInformationForCompositing")
            enabled = webkit_settings_get_feature_enabled(settings, feature);
    }
    return enabled;
}

TEST(SoftwareCompositing, OnlyWhatChangedWithoutAGpu) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    char tmpl[] = "/tmp/brevolan-dri-XXXXXX";
    const fs::path gpu = mkdtemp(tmpl);
    std::ofstream(gpu / "renderD128") << "";
    const GObjectPtr<WebKitSettings> on_gpu(webkit_settings_new());
    const GObjectPtr<WebKitSettings> in_software(webkit_settings_new());
    settle_compositing(on_gpu.get(), gpu);
    settle_compositing(in_software.get(), gpu / "missing");
    fs::remove_all(gpu);
    EXPECT_FALSE(composites_damage_only(on_gpu.get()));
    EXPECT_TRUE(composites_damage_only(in_software.get()));
}

}  // namespace
