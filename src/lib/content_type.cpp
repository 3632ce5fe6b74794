#include "content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

namespace brevolan {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool starts_with(Bytes b, std::string_view sig, std::size_t at = 0) {
    if (b.size() < at + sig.size()) return false;
    return std::equal(sig.begin(), sig.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char s, std::uint8_t c) { return static_cast<std::uint8_t>(s) == c; });
}

struct Signature {
    std::string_view bytes;
    std::size_t offset;
    std::string_view type;
};

// Binary formats known by their magic bytes.
constexpr std::array kSignatures{
    Signature{"\x89PNG\r\n\x1a\n", 0, "image/png"},
    Signature{"\xFF\xD8\xFF", 0, "image/jpeg"},
    Signature{"GIF8", 0, "image/gif"},
    Signature{"WEBP", 8, "image/webp"},
    Signature{"BM", 0, "image/bmp"},
    Signature{std::string_view("\x00\x00\x01\x00", 4), 0, "image/x-icon"},
    Signature{"%PDF-", 0, "application/pdf"},
    Signature{"PK\x03\x04", 0, "application/zip"},
    Signature{"\x1F\x8B", 0, "application/gzip"},
    Signature{"wOFF", 0, "font/woff"},
    Signature{"wOF2", 0, "font/woff2"},
    Signature{std::string_view("\x00\x01\x00\x00\x00", 5), 0, "font/ttf"},
    Signature{"OTTO", 0, "font/otf"},
    Signature{std::string_view("\x00" "asm", 4), 0, "application/wasm"},
    Signature{"ID3", 0, "audio/mpeg"},
    Signature{"OggS", 0, "audio/ogg"},
    Signature{"fLaC", 0, "audio/x-flac"},
    Signature{"WAVE", 8, "audio/x-wav"},
    Signature{"ftyp", 4, "video/mp4"},
    Signature{"\x1A\x45\xDF\xA3", 0, "video/webm"},
    Signature{"\x7F" "ELF", 0, "application/x-executable"},
    Signature{"MZ", 0, "application/vnd.microsoft.portable-executable"},
};

std::string lower_prefix(Bytes b, std::size_t from, std::size_t n) {
    std::string s;
    for (std::size_t i = from; i < b.size() && s.size() < n; ++i)
        s.push_back(static_cast<char>(std::tolower(b[i])));
    return s;
}

std::optional<std::string_view> recognise_text(Bytes b) {
    if (starts_with(b, "#!")) return "text/x-shellscript";
    std::size_t i = 0;
    if (starts_with(b, "\xEF\xBB\xBF")) i = 3;
    while (i < b.size() && std::isspace(b[i])) ++i;
    const std::string head = lower_prefix(b, i, 16);
    if (head.starts_with("<?xml")) return "text/xml";
    constexpr std::array kHtmlStarts{"<!doctype html", "<html", "<head", "<body", "<script",
                                     "<title", "<!--", "<iframe", "<h1", "<div", "<font",
                                     "<table", "<a", "<style", "<br", "<p"};
    for (std::string_view tag : kHtmlStarts) {
        if (!head.starts_with(tag)) continue;
        if (head.size() == tag.size()) return "text/html";
        const char next = head[tag.size()];
        if (tag.ends_with("--") || next == ' ' || next == '>' || std::isspace(next))
            return "text/html";
    }
    return std::nullopt;
}

std::optional<std::string_view> recognise(Bytes b) {
    for (const Signature& s : kSignatures)
        if (starts_with(b, s.bytes, s.offset)) return s.type;
    return recognise_text(b);
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 37> kByExtension{{
    {"avif", "image/avif"},      {"bin", "application/octet-stream"},
    {"bmp", "image/bmp"},        {"css", "text/css"},
    {"csv", "text/csv"},         {"gif", "image/gif"},
    {"gz", "application/gzip"},  {"htm", "text/html"},
    {"html", "text/html"},       {"ico", "image/vnd.microsoft.icon"},
    {"jpeg", "image/jpeg"},      {"jpg", "image/jpeg"},
    {"js", "text/javascript"},   {"json", "application/json"},
    {"jsonld", "application/ld+json"}, {"map", "application/json"},
    {"mjs", "text/javascript"},  {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},        {"oga", "audio/ogg"},
    {"ogv", "video/ogg"},        {"otf", "font/otf"},
    {"pdf", "application/pdf"},  {"png", "image/png"},
    {"rtf", "application/rtf"},  {"svg", "image/svg+xml"},
    {"tif", "image/tiff"},       {"tiff", "image/tiff"},
    {"ttf", "font/ttf"},         {"txt", "text/plain"},
    {"wasm", "application/wasm"}, {"wav", "audio/wav"},
    {"webm", "video/webm"},      {"webp", "image/webp"},
    {"woff", "font/woff"},       {"woff2", "font/woff2"},
    {"xml", "application/xml"},
}};

}  // namespace

std::string_view content_type_for(Bytes bytes, std::string_view path) {
    if (!path.ends_with(".svg")) {
        if (const auto found = recognise(bytes); found && *found != "text/plain") return *found;
    }
    const std::size_t dot = path.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
    for (const auto& [e, type] : kByExtension)
        if (e == ext) return type;
    return "text/html";
}

}  // namespace brevolan
