#pragma once
// Mesa, which draws the web view's pages under WebKitGTK wherever the system's OpenGL is
// Mesa's, keeps compiled shaders in a cache on disk, which saves seconds at every start
// where it draws in software. The cache's index is a file of fixed size that Mesa creates
// sparse and writes through a shared memory map: on a disk with no free space, the first
// write to a page of it that has no block yet raises SIGBUS, and the drawing process ends.
// That is the page process, and so also each page loaded in its place, for as long as the
// disk stays full. So the host keeps the cache in a folder of its own and gives the index
// all its blocks before the engine starts; where the disk has no room for them, the cache
// stays off for that run. The cache's other files are written as files, and a failed write
// of them only leaves a shader out.
#include <filesystem>

namespace brevolan::linux_platform {

// Gives the index in `folder` (Mesa's cache folder, the one that holds the index) Mesa's
// size, creating it when there is none, and every page of it a block; false when the disk
// has no room for them or the index is no plain file.
bool back_shader_cache_index(const std::filesystem::path& folder);

// Points Mesa's shader cache at `root` and backs its index there, or turns the cache off
// when that fails, for this process and the engine's processes, which inherit the
// environment; call before any thread or child process starts. A cache the user turned on
// or off is left alone; one the user placed elsewhere stays there and is backed there.
void settle_shader_cache(const std::filesystem::path& root);

}  // namespace brevolan::linux_platform
