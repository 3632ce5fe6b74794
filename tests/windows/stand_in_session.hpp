#pragma once
// A session of the real shell on the stand-in WebView2 loader, and what the tests read
// of it: the calls the shell made, its window, the dialogs it shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_context.hpp"
#include "dialog_watch.hpp"
#include "fake_save_dialog.hpp"
#include "stand_in/stand_in.h"
#include "windows_shell.hpp"

namespace brevolan {
const AssetDescription& fixture_assets();
}

inline std::vector<std::string> calls() {
    std::vector<std::string> all;
    for (int i = 0; i < standin_call_count(); ++i) all.emplace_back(standin_call(i));
    return all;
}

inline std::vector<std::string> calls_starting(std::string_view prefix) {
    std::vector<std::string> found;
    for (const std::string& call : calls())
        if (call.starts_with(prefix)) found.push_back(call);
    return found;
}

inline std::string last_call_starting(std::string_view prefix) {
    const auto found = calls_starting(prefix);
    return found.empty() ? std::string("(none)") : found.back();
}

inline HWND main_window() { return FindWindowW(L"BrevolanMainWindow", nullptr); }

// When the shell closed the view's controller.
inline ULONGLONG close_time() {
    for (int i = 0; i < standin_call_count(); ++i)
        if (std::string_view(standin_call(i)) == "Close") return standin_call_time(i);
    return 0;
}

// A web message as the invoke script posts it.
inline std::wstring wire(const nlohmann::json& message) {
    const std::string text = message.dump(-1, ' ', true);  // ASCII, so that each byte is one character
    return std::wstring(text.begin(), text.end());
}

inline std::wstring call(int id, const std::string& command, const nlohmann::json& args) {
    return wire({{"id", id}, {"cmd", command}, {"args", args.dump()}});
}

// Runs the window's messages, as a modal loop of the shell's would, until `done` says so
// or the program ends; a quit is handed on to the loop.
inline bool pump_until(const std::function<bool()>& done, DWORD limit_ms) {
    const ULONGLONG until = GetTickCount64() + limit_ms;
    MSG message;
    while (!done() && GetTickCount64() < until) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(5);
            continue;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return done();
}

// What the shell does between its start and its end, run inside its event loop.
using Session = std::function<void()>;

// The frame's dark look as the shell set it, in order.
inline std::vector<bool> dark_frames;
inline void record_dark_frame(HWND, bool dark) { dark_frames.push_back(dark); }

// The shell's registrations for the system's restart: the command line and the flags.
inline std::vector<std::pair<std::wstring, DWORD>> restart_registrations;
inline HRESULT WINAPI record_restart(PCWSTR command_line, DWORD flags) {
    restart_registrations.emplace_back(command_line != nullptr ? command_line : L"(none)", flags);
    return S_OK;
}

// A session of the real shell on the stand-in runtime, whose loader finds a current
// runtime unless a test says otherwise.
class StandInWebView : public ::testing::Test {
protected:
    void SetUp() override {
        standin_reset();
        fake_save_dialog::g_script = {};
        dark_frames.clear();
        restart_registrations.clear();
        // A page with no pending save, unless a test says otherwise.
        standin_when_script([](const wchar_t*, void*) { standin_complete_script(L"false"); }, nullptr);
    }
    void TearDown() override { standin_reset(); }

    // `page_lasted_ms`: when a page counts as one that lasted.
    static std::variant<int, brevolan::ShellError> run(
        Session session, std::uint64_t page_lasted_ms = brevolan::PageEndBudget::kLastedMs) {
        static Session current;
        current = std::move(session);
        standin_when_navigated([](void*) { current(); }, nullptr);
        brevolan::windows_platform::WindowsShell shell(
            {fake_save_dialog::fake_factory, record_dark_frame, page_lasted_ms, record_restart});
        return shell.run(brevolan::build_app_context(brevolan::fixture_assets()));
    }
};

// Answers the dialog the shell shows from another thread with OK, and notes it.
struct DialogAnswer {
    dialog_watch::Seen seen;
    std::thread user;
    explicit DialogAnswer(std::chrono::milliseconds limit = std::chrono::seconds(15))
        : user([this, limit] {
              seen = dialog_watch::wait_for_dialog(GetCurrentProcessId(), limit);
              if (seen.window != nullptr) PostMessageW(seen.window, WM_COMMAND, IDOK, 0);
          }) {}
    ~DialogAnswer() {
        if (user.joinable()) user.join();
    }
};
