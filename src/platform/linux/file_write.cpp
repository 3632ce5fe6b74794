#include "file_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "file_descriptor.hpp"
#include "os_error.hpp"

namespace brevolan::linux_platform {

namespace {

struct Split {
    std::string folder;
    std::string name;
};

Split split_path(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A link is written through to the file it names, so the link itself stays.
std::string resolve_link(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

mode_t process_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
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

// The new file in the target's folder; removed again unless it has replaced the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const Split& target)
        : path_(target.folder + "/." + target.name + ".XXXXXX"), fd_(mkostemp(path_.data(), O_CLOEXEC)) {
        if (!fd_) error_ = errno;
    }
    ~TemporaryFile() {
        if (!kept_ && error_ == 0) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int error() const { return error_; }
    int fd() const { return fd_.get(); }
    FileDescriptor& descriptor() { return fd_; }
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    FileDescriptor fd_;
    int error_ = 0;
    bool kept_ = false;
};

void sync_folder(const std::string& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
}

}  // namespace

std::optional<std::string> write_text_file(std::string_view path_view, std::string_view content) {
    if (path_view.find('\0') != std::string_view::npos) return "file name contained an unexpected NUL byte";
    if (path_view.empty()) return os_error_text(ENOENT);
    const std::string path = resolve_link(std::string(path_view));

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) return os_error_text(EISDIR);
        // A file without any write permission is read-only for every user, the
        // superuser included.
        if ((existing.st_mode & 0222) == 0) return os_error_text(EACCES);
        FileDescriptor probe(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (!probe) return os_error_text(errno);
    }

    const Split target = split_path(path);
    TemporaryFile temp(target);
    if (temp.error() != 0) return os_error_text(temp.error());
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~process_umask());
    if (::fchmod(temp.fd(), mode) != 0) return os_error_text(errno);
    if (auto error = write_all(temp.fd(), content)) return error;
    if (::fsync(temp.fd()) != 0) return os_error_text(errno);
    if (temp.descriptor().close_now() != 0) return os_error_text(errno);
    if (::rename(temp.path().c_str(), path.c_str()) != 0) return os_error_text(errno);
    temp.keep();
    sync_folder(target.folder);
    return std::nullopt;
}

}  // namespace brevolan::linux_platform
