#pragma once
// Mesa, which draws the web view's pages under WebKitGTK wherever the system's OpenGL is
// Mesa's, keeps compiled shaders in a cache under the user's cache folder. Its index is a
// file of fixed size, created sparse and written through a shared memory map; on a disk
// with no free space, the first write to a page of it that holds no block yet raises
// SIGBUS, and the process that draws ends. That is the page process, and so also each
// page loaded in its place, for as long as the disk stays full. Without the cache, Mesa
// compiles the few shaders the engine uses at each start instead, and a full disk ends
// nothing.

namespace brevolan::linux_platform {

// Turns Mesa's shader cache off for this process and the engine's processes, which
// inherit the environment; call before any thread or child process starts. A value the
// user set stays.
void keep_shader_cache_off_disk();

}  // namespace brevolan::linux_platform
