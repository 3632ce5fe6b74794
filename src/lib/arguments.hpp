#pragma once
// Reads one text argument of a command from the request's payload, with the error text
// the caller receives when it is missing or not a text.
#include <string>
#include <string_view>
#include <variant>

#include "payload.hpp"

namespace brevolan {

struct ArgumentError {
    std::string text;
};

std::variant<std::string, ArgumentError> read_text_argument(std::string_view command,
                                                            const Payload& payload,
                                                            std::string_view key);

}  // namespace brevolan
