#include "os_error_text.hpp"

#include <string_view>

#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr DWORD kNtStatusBit = 0x10000000;
constexpr DWORD kMessageLimit = 2048;

std::wstring_view without_trailing_space(std::wstring_view text) {
    const std::size_t end = text.find_last_not_of(L" \t\r\n");
    return end == std::wstring_view::npos ? std::wstring_view{} : text.substr(0, end + 1);
}

}  // namespace

std::string os_error_text(DWORD code) {
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    HMODULE table = nullptr;
    DWORD lookup = code;
    if ((code & kNtStatusBit) != 0) {
        table = GetModuleHandleW(L"NTDLL.DLL");
        if (table != nullptr) flags |= FORMAT_MESSAGE_FROM_HMODULE;
        lookup = code & ~kNtStatusBit;
    }
    wchar_t buffer[kMessageLimit];
    const DWORD length = FormatMessageW(flags, table, lookup, 0, buffer, kMessageLimit, nullptr);
    const std::string number = std::to_string(code);
    if (length == 0) {
        return "OS Error " + number + " (FormatMessageW() returned error " + std::to_string(GetLastError()) + ")";
    }
    const auto message = to_utf8(without_trailing_space(std::wstring_view(buffer, length)));
    if (!message) return "OS Error " + number + " (FormatMessageW() returned invalid UTF-16)";
    return *message + " (os error " + number + ")";
}

}  // namespace brevolan::windows_platform
