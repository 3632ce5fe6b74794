#pragma once
// The texts the web view hands out: UTF-16 in memory the receiver frees.
#include <windows.h>

#include <string>

#include "handles.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

// The text as UTF-8, its memory freed; empty when there was none or it is not
// well-formed.
inline std::string taken_text(LPWSTR raw) {
    const CoTaskMemPtr<wchar_t> owned(raw);
    if (!owned) return {};
    return to_utf8(owned.get()).value_or(std::string{});
}

}  // namespace brevolan::windows_platform
