#pragma once
// Where the machine has no GPU, Mesa draws the web view's pages in software, and WebKitGTK
// still paints the page's tiles through OpenGL by default: in Skia's GPU workers, each with a
// context of its own on that software rasterizer. There a worker now and then ends the page
// process inside the rasterizer (a SIGSEGV in swrast_dri.so, on a busy machine during a
// redraw of the board), and every such end costs the user a reload. Skia's own painting on
// the CPU does the same work without emulating a GPU for it, so the host asks for that where
// OpenGL can only be software; the engine still composites the painted tiles with OpenGL.
//
// That compositing redraws the whole window for every frame by default, however little
// changed: on the software rasterizer each second's clock tick and each keystroke cost tens
// of milliseconds on every core. There the compositor is asked to redraw only what changed;
// what it misses of that is mended by a full repaint once the view rests (full_repaint.hpp).
//
// The toolkit, for its part, draws each frame of the window into an offscreen copy of the
// size of what changed, which for the web view is the whole window, and then copies that to
// the screen. An X server without a GPU gives each copy fresh memory, and in some sessions
// that cost it 15 to 20 ms a frame, so that every key typed waited for a frame of its own.
// There the window is drawn straight onto the screen; the web view puts each frame there as
// one opaque picture, in one step.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>

namespace brevolan::linux_platform {

// True when `devices` (the system's DRI device folder) holds no render node that this user
// may open: OpenGL can then only draw in software.
bool draws_in_software(const std::filesystem::path& devices = "/dev/dri");

// Has the engine paint on the CPU where OpenGL draws in software, for this process and the
// engine's processes, which inherit the environment; call before any thread or child process
// starts. A painting mode the user chose in the environment is left alone.
void settle_painting(const std::filesystem::path& devices = "/dev/dri");

// Where OpenGL draws in software, has the web views of `settings` composite only the parts of
// the window that changed. An engine without that switch is left as it is.
void settle_compositing(WebKitSettings* settings, const std::filesystem::path& devices = "/dev/dri");

// Where OpenGL draws in software on an X display, has the toolkit draw the top-level `window`
// straight onto the screen, without an offscreen copy of each frame.
void settle_window_painting(GtkWidget* window, const std::filesystem::path& devices = "/dev/dri");

}  // namespace brevolan::linux_platform
