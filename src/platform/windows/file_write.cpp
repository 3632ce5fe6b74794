#include "file_write.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "handles.hpp"
#include "os_error_text.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kClassicLimit = MAX_PATH;
constexpr ULONGLONG kReplaceWaitMs = 1000;
constexpr DWORD kReplaceAgainMs = 50;

// The absolute form of the path, in the extended-length form when it is longer than
// the system's classic limit. The system names no error for an empty path; it is one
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
    if (full.size() < kClassicLimit || full.starts_with(L"\\\\?\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring folder_of(const std::wstring& full) {
    return full.substr(0, full.find_last_of(L'\\') + 1);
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

// Refuses what the system would refuse to open for writing. A read-only file is refused
// explicitly, since a system layer that maps it onto file permissions may let a
// privileged user write it.
std::optional<std::string> check_existing(const std::wstring& target, DWORD attributes) {
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return os_error_text(ERROR_ACCESS_DENIED);
    const UniqueHandle probe =
        own_handle(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!probe) return os_error_text(GetLastError());
    return std::nullopt;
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
// the system fails halfway the old file can be put back: the target never goes missing.
DWORD replace_existing(const std::wstring& source, const std::wstring& target, const std::wstring& backup,
                       const FilePlacing& placing) {
    constexpr DWORD kFlags = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
    if (placing.replace(target.c_str(), source.c_str(), backup.c_str(), kFlags, nullptr, nullptr)) {
        DeleteFileW(backup.c_str());
        return 0;
    }
    const DWORD error = GetLastError();
    // Halfway (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) the target is left under the backup's
    // name and the new file under its own; otherwise both kept their names.
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        placing.move(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    } else {
        DeleteFileW(backup.c_str());
    }
    // A file system that cannot replace (some network shares): the new file is moved.
    if ((error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) &&
        GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        return placing.move(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : GetLastError();
    return error;
}

// Puts the complete new file in the target's place, in one step that leaves either the
// old or the new file there. Virus scanners and indexers open a file that was just
// written for a moment, without letting it be replaced; that passes, so the step is
// tried again for a while. Nothing on success, else the system's error.
DWORD place(const std::wstring& source, const std::wstring& target, bool exists, const FilePlacing& placing) {
    const std::wstring backup = source.substr(0, source.size() - 4) + L".old";
    const ULONGLONG until = GetTickCount64() + kReplaceWaitMs;
    for (;;) {
        const DWORD error =
            exists ? replace_existing(source, target, backup, placing)
                   : (placing.move(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : GetLastError());
        if (error == 0 || !held(error) || GetTickCount64() >= until) return error;
        Sleep(kReplaceAgainMs);
    }
}

// The new file in the target's folder; deleted again unless it has taken the target's
// place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::wstring& folder) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folder + L".brevolan-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter++) + L".tmp";
            handle_ = own_handle(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            error_ = handle_ ? 0 : GetLastError();
            if (handle_) return;
            if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) return;
        }
    }
    ~TemporaryFile() {
        handle_.reset();
        if (!placed_ && error_ == 0) DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    DWORD error() const { return error_; }
    HANDLE handle() const { return handle_.get(); }
    void close() { handle_.reset(); }
    const std::wstring& path() const { return path_; }
    void placed() { placed_ = true; }

private:
    std::wstring path_;
    UniqueHandle handle_;
    DWORD error_ = 0;
    bool placed_ = false;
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

    const DWORD attributes = GetFileAttributesW(target->c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (auto refused = check_existing(*target, attributes)) return refused;
    }

    TemporaryFile temp(folder_of(*target));
    if (temp.error() != 0) return os_error_text(temp.error());
    if (auto failed = write_all(temp.handle(), content)) return failed;
    if (!FlushFileBuffers(temp.handle())) return os_error_text(GetLastError());
    temp.close();
    if (exists && !SetFileAttributesW(temp.path().c_str(), kept_attributes(attributes)))
        return os_error_text(GetLastError());
    if (const DWORD failed = place(temp.path(), *target, exists, placing); failed != 0)
        return os_error_text(failed);
    temp.placed();
    return std::nullopt;
}

}  // namespace brevolan::windows_platform
