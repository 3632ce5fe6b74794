#pragma once
// Answers the web view's requests under the application's own origin from the asset table.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset_table.hpp"

namespace brevolan {

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;

    const std::string* header(std::string_view name) const;
};

// The request path of an address: cut at "?" or "#", taken behind the origin, one trailing
// "/" removed, percent-decoded, an empty path made "index.html", one leading "/" removed.
std::string request_path(std::string_view uri, std::string_view origin);

// The table key of a path: "/" and "\" separate segments; empty and "." segments go.
std::string key_of(std::string_view path);

HttpResponse serve_asset(const AssetTable& table, std::string_view uri, std::string_view origin);

}  // namespace brevolan
