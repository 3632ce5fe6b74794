#pragma once
#include <cstring>
#include <string>

namespace brevolan {

// The system's message for an error code, then " (os error N)".
inline std::string os_error_text(int code) {
    return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace brevolan
