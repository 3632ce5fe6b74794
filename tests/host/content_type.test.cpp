#include "content_type.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brevolan;

namespace {

std::string_view type_of(std::string_view bytes, std::string_view path) {
    static std::vector<std::uint8_t> held;
    held.assign(bytes.begin(), bytes.end());
    return content_type_for(held, path);
}

}  // namespace

// The page fetches the SVG renderer and its font from the own scheme: both hosts answer them
// with their registered types, whatever the hashed name ends in.
TEST(ContentType, NamesTheRendererAndTheShippedFontByTheirOwnTypes) {
    using namespace std::string_literals;
    EXPECT_EQ(type_of("\0asm\x01\0\0\0"s, "assets/index-Blvrv-U2.wasm"), "application/wasm");
    EXPECT_EQ(type_of("\0asm\x01\0\0\0"s, "assets/renderer"), "application/wasm");
    EXPECT_EQ(type_of("\0\x01\0\0\0\x10\0\x80"s, "assets/index-B6bUwJdf.ttf"), "font/ttf");
    EXPECT_EQ(type_of("OTTO\0\x0b"s, "assets/schrift.otf"), "font/otf");
    EXPECT_EQ(type_of("wOF2\0\x01"s, "assets/schrift.woff2"), "font/woff2");
    EXPECT_EQ(type_of("(function(){})()", "assets/svgRaster.worker-8m4ya36C.js"), "text/javascript");
}
