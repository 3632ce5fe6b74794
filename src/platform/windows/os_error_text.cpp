#include "os_error_text.hpp"

#include <cstdio>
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

// The system's message for the code, or what went wrong looking it up; `number` is how
// the caller writes the code.
std::string described(DWORD code, const std::string& number, const char* before_number) {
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
    if (length == 0) {
        return "OS Error " + number + " (FormatMessageW() returned error " + std::to_string(GetLastError()) + ")";
    }
    const auto message = to_utf8(without_trailing_space(std::wstring_view(buffer, length)));
    if (!message) return "OS Error " + number + " (FormatMessageW() returned invalid UTF-16)";
    return *message + " (" + before_number + number + ")";
}

}  // namespace

std::string os_error_text(DWORD code) { return described(code, std::to_string(code), "os error "); }

std::string hresult_text(HRESULT result) {
    char hex[11];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(result));
    // A code made from a system error has that error's message.
    const auto code = static_cast<DWORD>(result);
    const DWORD lookup = HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : code;
    return described(lookup, hex, "");
}

}  // namespace brevolan::windows_platform
