#include "file_write.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cwchar>

#include "caseless_hash.hpp"
#include "handles.hpp"
#include "os_error_text.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kClassicLimit = MAX_PATH;
constexpr ULONGLONG kHeldWaitMs = 1000;
constexpr DWORD kHeldAgainMs = 50;

// An absolute path in the extended-length form when it is longer than the system's
// classic limit.
std::wstring beyond_classic_limit(std::wstring full) {
    if (full.size() < kClassicLimit || full.starts_with(L"\\\\?\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The absolute form of the path. The system names no error for an empty path; it is one
// that leads nowhere.
std::optional<std::wstring> full_path(const std::wstring& path, DWORD& error) {
    const DWORD needed = path.empty() ? 0 : GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        error = path.empty() || GetLastError() == ERROR_SUCCESS ? ERROR_PATH_NOT_FOUND : GetLastError();
        return std::nullopt;
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    full.resize(length);
    return beyond_classic_limit(std::move(full));
}

bool present(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Where the files of a write to one target go: in the target's folder, dot-named and
// marked with the target's name, so that what a failed write left can be told apart from
// what writes to other targets left.
struct Beside {
    std::wstring folder;  // with its closing backslash
    std::wstring family;  // the beginning of each such file's name

    explicit Beside(const std::wstring& target) {
        const std::size_t name_at = target.find_last_of(L'\\') + 1;
        folder = target.substr(0, name_at);
        wchar_t mark[17];
        swprintf(mark, 17, L"%016llx",
                 static_cast<unsigned long long>(caseless_hash(std::wstring_view(target).substr(name_at))));
        family = L".brevolan-" + std::wstring(mark) + L"-";
    }
    // The long form where the folder is long: the name is longer than the target's.
    std::wstring path_of(const std::wstring& name) const { return beyond_classic_limit(folder + name); }
};

// Removes what earlier writes to the target left when they could not put a text in its
// place: once the target holds the newest text, their texts are older.
void remove_leftovers(const Beside& beside) {
    WIN32_FIND_DATAW found;
    const UniqueFind search(FindFirstFileExW(beside.path_of(beside.family + L"*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0));
    if (search.get() == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring_view name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && name.starts_with(beside.family) &&
            (name.ends_with(L".tmp") || name.ends_with(L".old")))
            DeleteFileW(beside.path_of(std::wstring(name)).c_str());
    } while (FindNextFileW(search.get(), &found));
}

std::optional<std::string> write_all(HANDLE file, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, INT_MAX));
        DWORD written = 0;
        if (!WriteFile(file, content.data() + done, chunk, &written, nullptr)) return os_error_text(GetLastError());
        if (written == 0) return "failed to write whole buffer";
        done += written;
    }
    return std::nullopt;
}

// Virus scanners, indexers and backup tools open a file for a moment, without letting it
// be written or replaced; that passes, so a step refused so is tried again until
// `until`. The step answers 0 on success, else the system's error.
template <typename Step, typename Held>
DWORD while_held(Step step, Held held, ULONGLONG until) {
    for (;;) {
        const DWORD error = step();
        if (error == 0 || !held(error) || GetTickCount64() >= until) return error;
        Sleep(kHeldAgainMs);
    }
}

// Refuses what the system would refuse to open for writing. A read-only file is refused
// explicitly, since a system layer that maps it onto file permissions may let a
// privileged user write it.
DWORD check_existing(const std::wstring& target, DWORD attributes, ULONGLONG until) {
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return ERROR_ACCESS_DENIED;
    return while_held(
        [&] {
            const UniqueHandle probe =
                own_handle(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
            return probe ? DWORD{0} : GetLastError();
        },
        [](DWORD error) { return error == ERROR_SHARING_VIOLATION; }, until);
}

// What a replaced file hands on to the new one.
DWORD kept_attributes(DWORD attributes) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes & kKept;
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

// A held target: the system could not open or remove it for the moment.
bool held(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Replaces an existing target with the new file, which takes over the target's security
// descriptor, attributes, creation time and streams; a plain move would give it the new
// file's own descriptor and drop the rest. Through a backup of the target, so that when
// the system fails halfway one of the two texts can be put at the target's name.
DWORD replace_existing(const std::wstring& source, const std::wstring& target, const std::wstring& backup,
                       const FilePlacing& placing) {
    constexpr DWORD kFlags = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
    if (placing.replace(target.c_str(), source.c_str(), backup.c_str(), kFlags, nullptr, nullptr)) {
        DeleteFileW(backup.c_str());
        return 0;
    }
    const DWORD error = GetLastError();
    if (!present(target)) {
        // Halfway (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2): the old text is under the backup's
        // name, and the new one under its own, with the old file's streams and attributes.
        if (placing.move(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(backup.c_str());
            return 0;
        }
        if (present(backup)) placing.move(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        return error;
    }
    // A file system that cannot replace (some network shares): the new file is moved.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        return placing.move(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : GetLastError();
    // Whatever is at the target's name now, a backup of the old text stays until a later
    // write succeeds.
    return error;
}

// Puts the complete new file in the target's place, in one step that leaves either the
// old or the new file there. Nothing on success, else the system's error.
DWORD place(const std::wstring& source, const std::wstring& target, bool exists, ULONGLONG until,
            const FilePlacing& placing) {
    const std::wstring backup = source.substr(0, source.size() - 4) + L".old";
    return while_held(
        [&] {
            if (exists) return replace_existing(source, target, backup, placing);
            return placing.move(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? DWORD{0} : GetLastError();
        },
        held, until);
}

// The new file beside the target; deleted again unless it is kept.
class TemporaryFile {
public:
    explicit TemporaryFile(const Beside& beside) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = beside.path_of(beside.family + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter++) + L".tmp");
            handle_ = own_handle(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            error_ = handle_ ? 0 : GetLastError();
            if (handle_) return;
            if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) return;
        }
    }
    ~TemporaryFile() {
        handle_.reset();
        if (!kept_ && error_ == 0) DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    DWORD error() const { return error_; }
    HANDLE handle() const { return handle_.get(); }
    void close() { handle_.reset(); }
    const std::wstring& path() const { return path_; }
    // It took the target's place, or holds the only copy of the new text.
    void keep() { kept_ = true; }

private:
    std::wstring path_;
    UniqueHandle handle_;
    DWORD error_ = 0;
    bool kept_ = false;
};

}  // namespace

std::optional<std::string> write_text_file(std::string_view path, std::string_view content) {
    return write_text_file(path, content, FilePlacing{});
}

std::optional<std::string> write_text_file(std::string_view path_view, std::string_view content,
                                           const FilePlacing& placing) {
    if (path_view.find('\0') != std::string_view::npos) return "strings passed to WinAPI cannot contain NULs";
    DWORD error = 0;
    const auto target = full_path(to_wide(path_view), error);
    if (!target) return os_error_text(error);

    // One wait for a held target, for the check and the replacement together.
    const ULONGLONG until = GetTickCount64() + kHeldWaitMs;
    const DWORD attributes = GetFileAttributesW(target->c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (const DWORD refused = check_existing(*target, attributes, until); refused != 0)
            return os_error_text(refused);
    }

    const Beside beside(*target);
    TemporaryFile temp(beside);
    if (temp.error() != 0) return os_error_text(temp.error());
    if (auto failed = write_all(temp.handle(), content)) return failed;
    if (!FlushFileBuffers(temp.handle())) return os_error_text(GetLastError());
    temp.close();
    if (exists && !SetFileAttributesW(temp.path().c_str(), kept_attributes(attributes)))
        return os_error_text(GetLastError());
    if (const DWORD failed = place(temp.path(), *target, exists, until, placing); failed != 0) {
        // The old text went from the target's name and could not be put back: the new
        // one stays beside it, as its backup does.
        if (exists && !present(*target)) temp.keep();
        return os_error_text(failed);
    }
    temp.keep();
    remove_leftovers(beside);
    return std::nullopt;
}

}  // namespace brevolan::windows_platform
