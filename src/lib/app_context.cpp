/*
 * Assembles the context from the compiled-in configuration, the resolved access list, the given
 * asset description and the window icon. An invalid version throws out of build_app_context, so no
 * partly filled context is ever returned.
 */
#include "app_context.hpp"

#include <charconv>
#include <stdexcept>
#include <string>

#include "window_icon.hpp"

namespace brevolan {

SemanticVersion parse_version(std::string_view text) {
    int parts[3];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc{} || next == p) throw std::invalid_argument("invalid version " + std::string(text));
        p = next;
        if (i < 2) {
            if (p == end || *p != '.') throw std::invalid_argument("invalid version " + std::string(text));
            ++p;
        }
    }
    // Three numbers must use up the whole text: "1.0.0" passes, while "1.0.0-beta" stops here with
    // "-beta" left over.
    if (p != end) throw std::invalid_argument("invalid version " + std::string(text));
    return {parts[0], parts[1], parts[2]};
}

AppContext build_app_context(AssetDescription assets) {
    return AppContext{
        .package = {config::kProductName, parse_version(config::kVersion), config::kAuthors,
                    config::kDescription, config::kPackageName},
        .window = config::kMainWindow,
        .access = compiled_access_list(),
        .assets = assets,
        .icon_rgba = default_window_icon(),
    };
}

}  // namespace brevolan
