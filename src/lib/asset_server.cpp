/*
 * Turns a request address into a table key and answers with the decompressed file. serve_asset
 * tries the path itself, then with ".html", then with "/index.html", and last the start page. An
 * unknown path therefore still gets the start page, and status 500 remains for a table that cannot
 * deliver even that.
 */
#include "asset_server.hpp"

#include <array>

#include "content_type.hpp"
#include "utf8.hpp"

namespace brevolan {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text; a "%" without two hex digits is kept as it stands.
        // "%41" gives 4 * 16 + 1 = 65, the letter "A".
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex_value(s[i + 1]);
            const int lo = hex_value(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    // The UTF-8 pass waits until all bytes are joined, since one character may span several
    // escapes, as in "%C3%A4".
    return utf8_lossy(out);
}

}  // namespace

const std::string* HttpResponse::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (n == name) return &v;
    return nullptr;
}

std::string request_path(std::string_view uri, std::string_view origin) {
    uri = uri.substr(0, uri.find_first_of("?#"));
    // An address outside the origin yields an empty path and so ends up as "index.html".
    std::string_view path = uri.starts_with(origin) ? uri.substr(origin.size()) : std::string_view{};
    if (path.ends_with('/')) path.remove_suffix(1);
    std::string decoded = percent_decode(path);
    if (decoded.empty()) return "index.html";
    if (decoded.front() == '/') decoded.erase(0, 1);
    return decoded;
}

std::string key_of(std::string_view path) {
    std::string key;
    std::size_t start = 0;
    // The last segment ends at path.size(), which sets start one past it and ends the loop.
    // "a//./b" becomes "/a/b".
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (!segment.empty() && segment != ".") {
            key.push_back('/');
            key.append(segment);
        }
        start = end + 1;
    }
    return key.empty() ? "/" : key;
}

HttpResponse serve_asset(const AssetTable& table, std::string_view uri, std::string_view origin) {
    const std::string path = request_path(uri, origin);
    const std::array candidates{key_of(path), key_of(path + ".html"), key_of(path + "/index.html"),
                                key_of("index.html")};

    HttpResponse response;
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    for (const std::string& key : candidates) {
        auto bytes = table.get(key);
        if (!bytes) continue;
        if (key.ends_with(".html")) {
            const std::string text = utf8_lossy(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
            bytes->assign(text.begin(), text.end());
        }
        // The type is chosen from the requested path, not from the key that matched, and must be
        // settled before the bytes are moved out below.
        response.headers.emplace_back("Content-Type", std::string(content_type_for(*bytes, path)));
        response.body = std::move(*bytes);
        return response;
    }
    response.status = 500;
    response.headers.emplace_back("Content-Type", "text/plain");
    const std::string text = "asset not found: " + path;
    response.body.assign(text.begin(), text.end());
    return response;
}

}  // namespace brevolan
