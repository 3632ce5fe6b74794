#pragma once
#include <webkit2/webkit2.h>

#include "asset_table.hpp"

namespace brevolan::linux_platform {

// Serves the program's own scheme from the asset table and marks the scheme so that the
// web view grants its pages storage and treats them as a secure origin.
void register_asset_scheme(WebKitWebContext* context, const AssetTable& table);

}  // namespace brevolan::linux_platform
