#pragma once
#include <cstdint>
#include <vector>

namespace brevolan {

inline constexpr int kIconSize = 64;

// The window's icon: 64 × 64 RGBA, rows top to bottom, fully opaque; a green field in a
// dark frame with the monogram "BV" in the frame colour.
std::vector<std::uint8_t> default_window_icon();

}  // namespace brevolan
