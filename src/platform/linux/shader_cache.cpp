#include "shader_cache.hpp"

#include <glib.h>

namespace brevolan::linux_platform {

void keep_shader_cache_off_disk() { g_setenv("MESA_SHADER_CACHE_DISABLE", "true", FALSE); }

}  // namespace brevolan::linux_platform
