/*
 * Draws the icon by arithmetic, without an image file. Each pixel inside the frame is sampled at
 * 16 points; each point is moved into glyph coordinates and tested against the strokes of the two
 * letters. The share of points that hit blends the frame colour over the field colour, which
 * smooths the edges.
 */
#include "window_icon.hpp"

#include <algorithm>
#include <cmath>

namespace brevolan {

namespace {

struct Rgb {
    double r, g, b;
};
constexpr Rgb kField{185, 207, 80};
constexpr Rgb kFrame{18, 58, 42};
constexpr int kFrameTopLeft = 6;
constexpr int kFrameBottomRight = 5;

// Glyph coordinates: 16 units high, stroke 3 units.
constexpr double kStroke = 3.0;

// Right of cx this is a half ring, left of it two bars that run back to x = 0. With cy = 4.25 the
// bars cover y 0 to 3 and 5.5 to 8.5.
bool in_bowl(double x, double y, double cx, double cy) {
    const double outer = 4.25, inner = outer - kStroke;
    if (x <= cx) {
        const bool bar = (y >= cy - outer && y <= cy - inner) || (y >= cy + inner && y <= cy + outer);
        return x >= 0 && bar;
    }
    const double d = std::hypot(x - cx, y - cy);
    return d >= inner && d <= outer;
}

bool in_b(double x, double y) {
    if (x >= 0 && x <= kStroke && y >= 0 && y <= 16) return true;
    return in_bowl(x, y, 5.0, 4.25) || in_bowl(x, y, 5.5, 11.75);
}

// Clamping t to 0..1 measures past either end to the end point itself. The two ends must differ,
// or the division is by zero.
double distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

bool in_v(double x, double y) {
    // Cuts the strokes level at top and bottom; by distance alone they would end in round caps.
    if (y < 0 || y > 16) return false;
    return distance_to_segment(x, y, 1.5, 0, 5, 16) <= kStroke / 2 ||
           distance_to_segment(x, y, 8.5, 0, 5, 16) <= kStroke / 2;
}

constexpr double kGlyphTop = 22.0;
constexpr double kGlyphLeft = 21.5;
constexpr double kSecondLetter = 12.0;

bool in_monogram(double x, double y) {
    const double gx = x - kGlyphLeft, gy = y - kGlyphTop;
    return in_b(gx, gy) || in_v(gx - kSecondLetter, gy);
}

}  // namespace

std::vector<std::uint8_t> default_window_icon() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kIconSize) * kIconSize * 4);
    constexpr int kSamples = 4;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const bool frame = x < kFrameTopLeft || y < kFrameTopLeft ||
                               x >= kIconSize - kFrameBottomRight || y >= kIconSize - kFrameBottomRight;
            // Frame pixels keep full cover and so skip the sampling.
            double cover = 1.0;
            if (!frame) {
                int hits = 0;
                // Samples sit at the centres of a 4 × 4 grid, at offsets 0.125, 0.375, 0.625 and
                // 0.875. With 8 of 16 hits, red becomes 18 × 0.5 + 185 × 0.5 = 101.5, rounded to
                // 102.
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += in_monogram(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                cover = static_cast<double>(hits) / (kSamples * kSamples);
            }
            const auto mixed = [&](double f, double m) {
                return static_cast<std::uint8_t>(std::lround(m * cover + f * (1 - cover)));
            };
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kIconSize + x) * 4];
            p[0] = mixed(kField.r, kFrame.r);
            p[1] = mixed(kField.g, kFrame.g);
            p[2] = mixed(kField.b, kFrame.b);
            p[3] = 255;
        }
    }
    return pixels;
}

}  // namespace brevolan
