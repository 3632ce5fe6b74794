// Build step: writes the window icon's picture as an icon file for the executable's
// resources, so that the icon of the file and of the window are the same picture.
//
//   write_icon <output .ico>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

#include "window_icon.hpp"

namespace {

class LittleEndian {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) { for (int i = 0; i < 2; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i))); }
    void u32(std::uint32_t v) { for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i))); }
    std::vector<std::uint8_t> bytes;
};

constexpr std::uint32_t kSize = brevolan::kIconSize;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kPixels = kSize * kSize * 4;
// One bit a pixel, rows padded to 32 bits; all clear, since the picture is opaque.
constexpr std::uint32_t kMask = kSize / 8 * kSize;
constexpr std::uint32_t kImage = kInfoHeader + kPixels + kMask;

// The icon image: a bitmap of twice the height (colour above mask), rows bottom-up,
// pixels as blue, green, red, alpha.
void write_image(LittleEndian& out, const std::vector<std::uint8_t>& rgba) {
    out.u32(kInfoHeader);
    out.u32(kSize);
    out.u32(kSize * 2);
    out.u16(1);   // planes
    out.u16(32);  // bits a pixel
    out.u32(0);   // uncompressed
    out.u32(kPixels + kMask);
    out.u32(0);
    out.u32(0);
    out.u32(0);
    out.u32(0);
    for (std::uint32_t row = kSize; row-- > 0;) {
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const std::uint8_t* p = &rgba[(row * kSize + x) * 4];
            out.u8(p[2]);
            out.u8(p[1]);
            out.u8(p[0]);
            out.u8(p[3]);
        }
    }
    for (std::uint32_t i = 0; i < kMask; ++i) out.u8(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_icon <output .ico>\n";
        return 2;
    }
    LittleEndian out;
    out.u16(0);  // reserved
    out.u16(1);  // icon
    out.u16(1);  // one image
    out.u8(static_cast<std::uint8_t>(kSize));
    out.u8(static_cast<std::uint8_t>(kSize));
    out.u8(0);  // no palette
    out.u8(0);
    out.u16(1);
    out.u16(32);
    out.u32(kImage);
    out.u32(6 + 16);  // the image follows the directory
    write_image(out, brevolan::default_window_icon());

    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.bytes.data()), static_cast<std::streamsize>(out.bytes.size()));
    if (!file) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
}
