#pragma once
// Everything the shell is built from: made once, on the context builder thread, before
// the shell exists, and never changed.
#include <cstdint>
#include <string_view>
#include <vector>

#include "access_check.hpp"
#include "app_config.hpp"
#include "asset_table.hpp"

namespace brevolan {

struct SemanticVersion {
    int major, minor, patch;
};

struct PackageInfo {
    std::string_view name;
    SemanticVersion version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

struct AppContext {
    PackageInfo package;
    config::WindowConfig window;
    AccessList access;
    AssetDescription assets;
    std::vector<std::uint8_t> icon_rgba;
};

// Throws when a compiled-in value does not parse.
SemanticVersion parse_version(std::string_view text);

AppContext build_app_context(AssetDescription assets);

}  // namespace brevolan
