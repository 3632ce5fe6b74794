#pragma once
#include <span>
#include <string_view>
#include <cstdint>

namespace brevolan {

// The type of a served file: recognised from its bytes unless the path names an SVG
// picture, else taken from the path's ending; an unknown ending gives "text/html".
std::string_view content_type_for(std::span<const std::uint8_t> bytes, std::string_view path);

}  // namespace brevolan
