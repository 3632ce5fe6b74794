#include "file_write.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "files_beside.hpp"
#include "handles.hpp"
#include "os_error_text.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ULONGLONG kHeldWaitMs = 1000;
constexpr DWORD kHeldAgainMs = 50;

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

bool sharing_violation(DWORD error) { return error == ERROR_SHARING_VIOLATION; }

DWORD opened_for(const std::wstring& path, DWORD access) {
    const UniqueHandle probe = own_handle(CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    return probe ? DWORD{0} : GetLastError();
}

// Refuses what the system would refuse to open for writing. A read-only file is refused
// explicitly, since a system layer that maps it onto file permissions may let a
// privileged user write it.
DWORD check_existing(const std::wstring& target, DWORD attributes, ULONGLONG until) {
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return ERROR_ACCESS_DENIED;
    return while_held([&] { return opened_for(target, GENERIC_WRITE); }, sharing_violation, until);
}

// Another program keeps the target open without letting it be deleted, which every
// replacement needs, for as long as it likes (an editor, a sync client); the text can
// only be written over.
bool deletion_refused(const std::wstring& target) { return sharing_violation(opened_for(target, DELETE)); }

// What a replaced file hands on to the new one.
DWORD kept_attributes(DWORD attributes) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes & kKept;
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

// A held target or new file: the system could not open, remove or rename it for the
// moment. A replacement refused with ERROR_UNABLE_TO_MOVE_REPLACEMENT has put the old text
// back under the target's name and left the new one under its own, so it may be tried
// again.
bool held(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// How a text reached the target: by a move that returned once it was on the disk, or by
// a replacement, which the system does not write through.
struct Placement {
    DWORD error = 0;
    bool written_through = true;
};

Placement moved(BOOL done) { return {done ? DWORD{0} : GetLastError(), true}; }

// Replaces an existing target with the new file, which takes over the target's security
// descriptor, attributes, creation time and streams; a plain move would give it the new
// file's own descriptor and drop the rest. Through a backup of the target, so that when
// the system fails halfway one of the two texts can be put at the target's name.
Placement replace_existing(const std::wstring& source, const std::wstring& target, const std::wstring& backup,
                           const FilePlacing& placing) {
    constexpr DWORD kFlags = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
    if (placing.replace(target.c_str(), source.c_str(), backup.c_str(), kFlags, nullptr, nullptr))
        return {0, false};
    const DWORD error = GetLastError();
    if (!present(target)) {
        // Halfway (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2): the old text is under the backup's
        // name, and the new one under its own, with the old file's streams and attributes.
        if (placing.move(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
        // With the old text back, both are where a replacement refused for a held new
        // file leaves them, and it is tried again as that one is.
        if (present(backup) && placing.move(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return {ERROR_UNABLE_TO_MOVE_REPLACEMENT};
        return {error};
    }
    // A file system that cannot replace (some network shares): the new file is moved.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        return moved(placing.move(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    // Whatever is at the target's name now, a backup of the old text stays until a later
    // write succeeds.
    return {error};
}

// Puts the complete new file in the target's place, in one step that leaves either the
// old or the new file there. A hold against deletion alone is not waited for: it may
// last, and the text is written over instead.
Placement place(const std::wstring& source, const std::wstring& target, const std::wstring& backup, bool exists,
                ULONGLONG until, const FilePlacing& placing) {
    Placement placed;
    while_held(
        [&] {
            placed = exists ? replace_existing(source, target, backup, placing)
                            : moved(placing.move(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH));
            return placed.error;
        },
        [&](DWORD error) { return held(error) && !(exists && deletion_refused(target)); }, until);
    return placed;
}

// The rename of a replacement is on the disk once the file it renamed is flushed: NTFS
// writes its log with it, FAT the file's directory entry. A file system that cannot
// flush offers no more than it has done.
DWORD flush_replaced(const std::wstring& target, ULONGLONG until, const FilePlacing& placing) {
    return while_held(
        [&] {
            const UniqueHandle file =
                own_handle(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
            if (!file) return GetLastError();
            if (placing.flush(file.get())) return DWORD{0};
            const DWORD error = GetLastError();
            return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ? DWORD{0} : error;
        },
        sharing_violation, until);
}

// Writes the text over the target's own bytes, with full sharing as the holder expects,
// and cuts off what is left of the old one. Done only when all of it is on the disk.
std::optional<std::string> write_in_place(const std::wstring& target, std::string_view content,
                                          const FilePlacing& placing) {
    const UniqueHandle file =
        own_handle(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return os_error_text(GetLastError());
    if (auto failed = write_all(file.get(), content)) return failed;
    if (!SetEndOfFile(file.get()) || !placing.flush(file.get())) return os_error_text(GetLastError());
    return std::nullopt;
}

// The new file beside the target; deleted again unless it is kept.
class TemporaryFile {
public:
    explicit TemporaryFile(const Beside& beside) {
        // The program's writes run one at a time, on its main thread; the count keeps apart
        // the names of its writes to one target.
        static std::atomic<unsigned> counter{0};
        const Writer self = Writer::current();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const unsigned n = counter++;
            path_ = beside.path_of(beside.name_of(self, n, L".tmp"));
            backup_ = beside.path_of(beside.name_of(self, n, L".old"));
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
    // Where a replacement puts the old text.
    const std::wstring& backup() const { return backup_; }
    // It took the target's place, or holds the only copy of the new text.
    void keep() { kept_ = true; }

private:
    std::wstring path_;
    std::wstring backup_;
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

    // One wait for a held target, for the check, the replacement and its flush together.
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
    const Placement placed = place(temp.path(), *target, temp.backup(), exists, until, placing);
    if (placed.error != 0 && exists && present(*target) && held(placed.error) && deletion_refused(*target)) {
        // Should the text be cut off halfway, the whole of it stays beside the target.
        if (auto failed = write_in_place(*target, content, placing)) {
            temp.keep();
            return failed;
        }
    } else if (placed.error != 0) {
        // The old text went from the target's name and could not be put back: the new
        // one stays beside it, as its backup does.
        if (exists && !present(*target)) temp.keep();
        return os_error_text(placed.error);
    } else {
        temp.keep();
        // The backup goes only once the new text is surely there.
        if (!placed.written_through) {
            if (const DWORD unflushed = flush_replaced(*target, until, placing); unflushed != 0)
                return os_error_text(unflushed);
        }
        DeleteFileW(temp.backup().c_str());
    }
    remove_leftovers(beside, Writer::current());
    return std::nullopt;
}

}  // namespace brevolan::windows_platform
