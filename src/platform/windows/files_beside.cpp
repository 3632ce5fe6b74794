#include "files_beside.hpp"

#include <cwchar>
#include <optional>

#include "caseless_hash.hpp"
#include "handles.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr std::size_t kClassicLimit = MAX_PATH;
constexpr std::size_t kMarkDigits = 16;

std::wstring hex_mark(std::uint64_t value) {
    wchar_t mark[kMarkDigits + 1];
    swprintf(mark, kMarkDigits + 1, L"%016llx", static_cast<unsigned long long>(value));
    return mark;
}

std::uint64_t computer_mark() {
    wchar_t name[256];
    DWORD size = 256;
    if (!GetComputerNameExW(ComputerNamePhysicalDnsFullyQualified, name, &size)) {
        size = 256;
        if (!GetComputerNameW(name, &size)) return 0;
    }
    return caseless_hash(std::wstring_view(name, size));
}

// Reads the digits at the front of `text` in the given base and takes them off it.
std::optional<std::uint64_t> take_number(std::wstring_view& text, unsigned base, std::size_t at_most) {
    std::uint64_t value = 0;
    std::size_t used = 0;
    for (; used < text.size() && used < at_most; ++used) {
        const wchar_t c = text[used];
        unsigned digit = 0;
        if (c >= L'0' && c <= L'9') {
            digit = static_cast<unsigned>(c - L'0');
        } else if (base == 16 && c >= L'a' && c <= L'f') {
            digit = static_cast<unsigned>(c - L'a' + 10);
        } else {
            break;
        }
        value = value * base + digit;
    }
    if (used == 0) return std::nullopt;
    text.remove_prefix(used);
    return value;
}

bool take(std::wstring_view& text, std::wstring_view part) {
    if (!text.starts_with(part)) return false;
    text.remove_prefix(part.size());
    return true;
}

// The writer named in a file of the family: "<computer>-<process>-<n>.tmp" or ".old".
std::optional<Writer> writer_of(std::wstring_view name, std::wstring_view family) {
    if (!take(name, family)) return std::nullopt;
    const auto computer = take_number(name, 16, kMarkDigits);
    if (!computer || !take(name, L"-")) return std::nullopt;
    const auto process = take_number(name, 10, 10);
    if (!process || *process > MAXDWORD || !take(name, L"-") || !take_number(name, 10, 10)) return std::nullopt;
    if (name != L".tmp" && name != L".old") return std::nullopt;
    return Writer{*computer, static_cast<DWORD>(*process)};
}

}  // namespace

std::wstring beyond_classic_limit(std::wstring full) {
    if (full.size() < kClassicLimit || full.starts_with(L"\\\\?\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

Writer Writer::current() {
    static const std::uint64_t computer = computer_mark();
    return {computer, GetCurrentProcessId()};
}

Beside::Beside(const std::wstring& target) {
    const std::size_t name_at = target.find_last_of(L'\\') + 1;
    folder = target.substr(0, name_at);
    family = L".brevolan-" + hex_mark(caseless_hash(std::wstring_view(target).substr(name_at))) + L"-";
}

std::wstring Beside::name_of(const Writer& writer, unsigned n, std::wstring_view ending) const {
    return family + hex_mark(writer.computer) + L"-" + std::to_wstring(writer.process) + L"-" + std::to_wstring(n) +
           std::wstring(ending);
}

bool process_running(DWORD process) {
    const UniqueHandle handle = own_handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    // Only an id that names no process is refused as a wrong parameter.
    if (!handle) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    return !GetExitCodeProcess(handle.get(), &code) || code == STILL_ACTIVE;
}

bool surely_left_over(std::wstring_view name, const Beside& beside, const Writer& self, bool (*running)(DWORD)) {
    const auto writer = writer_of(name, beside.family);
    if (!writer || writer->computer != self.computer) return false;
    return writer->process == self.process || !running(writer->process);
}

void remove_leftovers(const Beside& beside, const Writer& self) {
    WIN32_FIND_DATAW found;
    const UniqueFind search(FindFirstFileExW(beside.path_of(beside.family + L"*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0));
    if (search.get() == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && surely_left_over(found.cFileName, beside, self))
            DeleteFileW(beside.path_of(found.cFileName).c_str());
    } while (FindNextFileW(search.get(), &found));
}

}  // namespace brevolan::windows_platform
