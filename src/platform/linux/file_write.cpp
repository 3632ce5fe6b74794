#include "file_write.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "file_descriptor.hpp"
#include "gobject_handles.hpp"
#include "os_error.hpp"

namespace fs = std::filesystem;

namespace brevolan::linux_platform {

namespace {

// GIO's temporary files are named ".goutputstream-" and six random characters.
constexpr std::string_view kTemporaryPrefix = ".goutputstream-";
constexpr std::size_t kTemporaryNameLength = kTemporaryPrefix.size() + 6;

// Leftovers are only those older than this process: a younger one may be another
// program's write in progress.
const fs::file_time_type kProcessStart = fs::file_time_type::clock::now();

// A link is written through to the file it names, so the link itself stays and the file
// behind it is replaced as a whole like any other.
std::string resolve_link(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

// GIO keeps the system's error code only as the end of its message, after its own
// words; the code whose GIO error and message both fit is the one it had.
std::string error_text(const GError* error) {
    if (error->domain == G_IO_ERROR) {
        const std::string_view message = error->message;
        for (int code = 1; code < 134; ++code)
            if (g_io_error_from_errno(code) == error->code && message.ends_with(g_strerror(code)))
                return os_error_text(code);
    }
    return error->message;
}

std::optional<std::string> write_all(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error_text(errno);
        }
        if (n == 0) return "failed to write whole buffer";
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

// Devices and pipes are not files to replace: they get the bytes themselves.
std::optional<std::string> write_in_place(const std::string& path, std::string_view content) {
    // Not blocking on a pipe without a reader: that fails at once.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return os_error_text(errno);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (auto error = write_all(fd.get(), content)) return error;
    if (fd.close_now() != 0) return os_error_text(errno);
    return std::nullopt;
}

// Temporary files that a write killed part-way left in the folder.
void remove_leftovers(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != kTemporaryNameLength || !name.starts_with(kTemporaryPrefix)) continue;
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        if (entry.last_write_time(error) < kProcessStart && !error) fs::remove(entry.path(), error);
    }
}

// Closes the stream without putting its file in place: the temporary file goes, the old
// file stays.
void abandon(GOutputStream* stream) {
    const GObjectPtr<GCancellable> cancelled(g_cancellable_new());
    g_cancellable_cancel(cancelled.get());
    g_output_stream_close(stream, cancelled.get(), nullptr);
}

// GIO writes a new file in the same folder and puts it in place when it is complete. Where
// that would change the file's owner, permissions or links, or the folder takes no new
// file, it writes into the file itself instead.
std::optional<std::string> replace(const std::string& path, std::string_view content) {
    const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GError* raw = nullptr;
    const GObjectPtr<GFileOutputStream> out(g_file_replace(file.get(), nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &raw));
    if (!out) return error_text(GErrorPtr(raw).get());
    GOutputStream* stream = G_OUTPUT_STREAM(out.get());
    if (!g_output_stream_write_all(stream, content.data(), content.size(), nullptr, nullptr, &raw)) {
        const GErrorPtr error(raw);
        abandon(stream);
        return error_text(error.get());
    }
    if (!g_output_stream_close(stream, nullptr, &raw)) return error_text(GErrorPtr(raw).get());
    return std::nullopt;
}

}  // namespace

std::optional<std::string> write_text_file(std::string_view path_view, std::string_view content) {
    if (path_view.find('\0') != std::string_view::npos) return "file name contained an unexpected NUL byte";
    if (path_view.empty()) return os_error_text(ENOENT);
    const std::string path = resolve_link(std::string(path_view));

    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return os_error_text(EISDIR);
        if (!S_ISREG(existing.st_mode)) return write_in_place(path, content);
        // A file without any write permission is read-only for every user, the
        // superuser included.
        if ((existing.st_mode & 0222) == 0) return os_error_text(EACCES);
    }
    remove_leftovers(fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path());
    return replace(path, content);
}

}  // namespace brevolan::linux_platform
