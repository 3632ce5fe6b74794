#include "shader_cache.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <system_error>

#include "file_descriptor.hpp"

namespace fs = std::filesystem;

namespace brevolan::linux_platform {

namespace {

// Mesa's index: 65536 keys of 20 bytes and a counter of 8, a size Mesa has kept since the
// cache began. Mesa cuts or stretches an index of any other size to this one before it maps
// it, and a stretch leaves a hole: so every index is given this size, whole.
constexpr off_t kIndexSize = (off_t{1} << 16) * 20 + 8;

// Mesa puts its files in a folder of this name inside the folder it is given.
constexpr const char* kMesaFolder = "mesa_shader_cache";

}  // namespace

bool back_shader_cache_index(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return false;
    const FileDescriptor fd(::open((folder / "index").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size != kIndexSize && ::ftruncate(fd.get(), kIndexSize) != 0) return false;
    return ::posix_fallocate(fd.get(), 0, kIndexSize) == 0;
}

void settle_shader_cache(const fs::path& root) {
    if (g_getenv("MESA_SHADER_CACHE_DISABLE")) return;
    const char* chosen = g_getenv("MESA_SHADER_CACHE_DIR");
    const fs::path folder = chosen ? fs::path(chosen) : root;
    if (!chosen) g_setenv("MESA_SHADER_CACHE_DIR", root.c_str(), TRUE);
    if (!back_shader_cache_index(folder / kMesaFolder)) g_setenv("MESA_SHADER_CACHE_DISABLE", "true", TRUE);
}

}  // namespace brevolan::linux_platform
