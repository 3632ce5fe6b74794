#include "software_painting.hpp"

#include <glib.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace brevolan::linux_platform {

bool draws_in_software(const fs::path& devices) {
    std::error_code error;
    for (fs::directory_iterator entry(devices, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind("renderD", 0) == 0 && access(entry->path().c_str(), R_OK | W_OK) == 0) return false;
    }
    return true;
}

void settle_painting(const fs::path& devices) {
    for (const char* chosen : {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "WEBKIT_SKIA_GPU_PAINTING_THREADS"})
        if (g_getenv(chosen)) return;
    if (draws_in_software(devices)) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", TRUE);
}

}  // namespace brevolan::linux_platform
