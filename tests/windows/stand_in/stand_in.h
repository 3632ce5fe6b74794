#pragma once
// The test side of the stand-in WebView2 loader: what the shell called, and the
// runtime's events raised on demand. Every function runs on the window's thread.
#include <windows.h>

extern "C" {

// Every call the shell made into the stand-in, in order, as one line of UTF-8 each:
// the method's name, then its arguments.
__declspec(dllimport) int standin_call_count();
__declspec(dllimport) const char* standin_call(int index);
// GetTickCount64 when the call came.
__declspec(dllimport) ULONGLONG standin_call_time(int index);
__declspec(dllimport) void standin_reset();
// Stand-in objects the shell still holds.
__declspec(dllimport) int standin_live_objects();

// The runtime version the loader finds; nothing: no runtime. When the shell asks for it,
// the stand-in also records "runtime asked in a single-threaded apartment" or "… outside
// an apartment".
__declspec(dllimport) void standin_runtime(const wchar_t* version);
// How many of the runtime's callbacks into the shell are on the stack now.
__declspec(dllimport) int standin_callback_depth();

// Makes the named step ("environment" or "controller") complete with `result`, the next
// `times` times (-1: every time).
__declspec(dllimport) void standin_fail(const char* step, HRESULT result, int times);

// The environments the shell still holds, oldest first, and their browser processes
// end: BrowserProcessExited of the one at `index`.
__declspec(dllimport) int standin_environment_count();
__declspec(dllimport) void standin_browser_process_exited(int index);
// The render processes every environment lists, beside the browser process (the test's own).
__declspec(dllimport) void standin_renderers(const DWORD* ids, int count);

// Runs when the shell asks the loader for an environment, before the creation completes.
__declspec(dllimport) void standin_when_environment_asked(void (*hook)(void* data), void* data);

// The page's thread blocks (1) or runs again (0): while blocked, the shell's questions for
// a sign of life ("SignOfLife" in the calls) go unanswered; when it runs, they are answered.
__declspec(dllimport) void standin_page_hangs(int hangs);

// Runs once the shell has navigated the view for the first time, inside its event loop.
__declspec(dllimport) void standin_when_navigated(void (*hook)(void* data), void* data);
// Runs when the shell asks the view to run a script; the hook may complete it.
__declspec(dllimport) void standin_when_script(void (*hook)(const wchar_t* script, void* data), void* data);
// Completes the script the shell asked for last with this JSON result.
__declspec(dllimport) void standin_complete_script(const wchar_t* json);

// The runtime's events; each returns when the shell's handlers have run.
// NavigationStarting: 1 when the shell cancelled it.
__declspec(dllimport) int standin_navigation_starting(const wchar_t* uri);
// NewWindowRequested: 1 when the shell handled it (no window opens).
__declspec(dllimport) int standin_new_window_requested(const wchar_t* uri);
// WebMessageReceived of the view (frame 0) or of a frame inside it (frame 1).
__declspec(dllimport) void standin_web_message(const wchar_t* source, const wchar_t* json, int frame);
// A negative kind: the event's kind cannot be read.
__declspec(dllimport) void standin_process_failed(int kind);
// WebResourceRequested: the status of the shell's response (0 for none), its headers
// and body into the buffers, each ended with a NUL.
__declspec(dllimport) int standin_resource(const wchar_t* uri, char* headers, int headers_size, char* body,
                                           int body_size);
// ContentLoading: the view begins to load a new document; the questions for a sign of
// life the one before left open stay unanswered.
__declspec(dllimport) void standin_content_loading();
// DownloadStarting: 1 when the shell cancelled the download. The questions for a sign of
// life the page owed stay unanswered.
__declspec(dllimport) int standin_download_starting(const wchar_t* uri);
// ScriptDialogOpening of an alert with this text: while the shell holds the event's
// deferral the page's thread waits (its questions for a sign of life go unanswered);
// completing it lets the page run again. 1 when the shell took the deferral.
__declspec(dllimport) int standin_script_dialog(const wchar_t* message);
// ContextMenuRequested with the entries of these names ("-" a separator), separated by
// blanks: the names the shell kept, the same way.
__declspec(dllimport) void standin_context_menu(const wchar_t* names, wchar_t* kept, int kept_size);
}
