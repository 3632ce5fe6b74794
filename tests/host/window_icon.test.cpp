/*
 * Checks the default window icon pixel by pixel: full opacity, the position of the frame's edges,
 * and a monogram with softened edges inside.
 */
#include "window_icon.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace brevolan;

namespace {
std::array<int, 4> pixel(const std::vector<std::uint8_t>& icon, int x, int y) {
    // Rows run from the top, four bytes to a pixel: with rows of 64, (6, 30) starts at byte (30 *
    // 64 + 6) * 4 = 7704.
    const std::uint8_t* p = &icon[(static_cast<std::size_t>(y) * kIconSize + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
constexpr std::array<int, 4> kFrame{18, 58, 42, 255};
constexpr std::array<int, 4> kField{185, 207, 80, 255};
}  // namespace

TEST(WindowIcon, IsAnOpaqueFieldInsideItsFrameWithAMonogram) {
    const auto icon = default_window_icon();
    // Has to stop the test on failure, since `pixel` reads without a bounds check.
    ASSERT_EQ(icon.size(), 16384u);
    for (std::size_t i = 3; i < icon.size(); i += 4) ASSERT_EQ(icon[i], 255);
    // 6 pixels of frame at the top and left, 5 at the bottom and right.
    EXPECT_EQ(pixel(icon, 5, 30), kFrame);
    EXPECT_EQ(pixel(icon, 6, 30), kField);
    EXPECT_EQ(pixel(icon, 30, 5), kFrame);
    EXPECT_EQ(pixel(icon, 30, 6), kField);
    EXPECT_EQ(pixel(icon, 58, 30), kField);
    EXPECT_EQ(pixel(icon, 59, 30), kFrame);
    EXPECT_EQ(pixel(icon, 30, 59), kFrame);

    int dark = 0, shaded = 0;
    // Covers just the field, 53 by 53 pixels, so the frame itself is not counted as dark.
    for (int y = 6; y < 59; ++y)
        for (int x = 6; x < 59; ++x) {
            const auto p = pixel(icon, x, y);
            if (p == kFrame) ++dark;
            else if (p != kField) ++shaded;
        }
    EXPECT_GT(dark, 60) << "the monogram is drawn in the frame colour";
    EXPECT_GT(shaded, 20) << "its edges take intermediate shades";
}
