// The end of the session (a logoff, a shutdown, an installer that closes the program):
// the system's question is answered at once, and the page's last change is saved before
// the end itself returns.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "WebView2.h"
#include "stand_in_session.hpp"

using namespace brevolan;

namespace {

constexpr const wchar_t* kOwnPage = L"brevolan://localhost/index.html";

// The page holds a change it has not saved yet; its save takes `save_ms`, -1: it never
// ends. `saved`: the change is in its database.
struct Page {
    int save_ms = 0;
    bool saved = false;
};
Page page;

void answer_flush(const wchar_t*, void*) {
    standin_complete_script(L"true");
    if (page.save_ms < 0) return;
    SetTimer(nullptr, 0, static_cast<UINT>(page.save_ms), [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        page.saved = true;
        standin_web_message(kOwnPage, L"{\"flushed\":true}", 0);
    });
}

// How long the system's two messages took the shell, as the system sends them: the
// question, then the end.
struct SessionEnd {
    LRESULT may_end = FALSE;
    ULONGLONG question_ms = 0;
    ULONGLONG end_ms = 0;
};

SessionEnd end_session(LPARAM how) {
    SessionEnd took;
    const ULONGLONG asked = GetTickCount64();
    took.may_end = SendMessageW(main_window(), WM_QUERYENDSESSION, 0, how);
    const ULONGLONG told = GetTickCount64();
    took.question_ms = told - asked;
    SendMessageW(main_window(), WM_ENDSESSION, TRUE, how);
    took.end_ms = GetTickCount64() - told;
    return took;
}

}  // namespace

TEST_F(StandInWebView, AnswersTheSessionsQuestionAtOnceAndSavesTheLastChangeBeforeItsEnd) {
    struct Case {
        const char* what;
        LPARAM how;
        bool closed_first;  // the window was closed just before
        int save_ms;
        bool saved;
        ULONGLONG end_at_least_ms, end_at_most_ms;
    };
    const Case cases[] = {
        {"a logoff, a save of 800 ms", ENDSESSION_LOGOFF, false, 800, true, 600, 2900},
        {"an installer closing the program", ENDSESSION_CLOSEAPP, false, 800, true, 600, 2900},
        {"a logoff right after the window's close", ENDSESSION_LOGOFF, true, 800, true, 600, 2900},
        {"a save that never ends", ENDSESSION_LOGOFF, false, -1, false, 2900, 4500},
        {"a save that never ends, after the window's close", ENDSESSION_LOGOFF, true, -1, false, 2900, 4500},
    };
    for (const Case& c : cases) {
        SetUp();
        page = {c.save_ms};
        standin_when_script(answer_flush, nullptr);
        SessionEnd took;
        const auto outcome = run([&] {
            // The change was made; 100 ms later the user logs off.
            pump_until([] { return false; }, 100);
            if (c.closed_first) SendMessageW(main_window(), WM_CLOSE, 0, 0);
            took = end_session(c.how);
        });
        EXPECT_EQ(took.may_end, TRUE) << c.what << ": the session may end";
        EXPECT_LT(took.question_ms, 400u) << c.what << ": the question is answered at once";
        EXPECT_EQ(page.saved, c.saved) << c.what << ": when the end returned";
        EXPECT_GE(took.end_ms, c.end_at_least_ms) << c.what;
        EXPECT_LE(took.end_ms, c.end_at_most_ms) << c.what;
        EXPECT_EQ(calls_starting("ExecuteScript").size(), 1u) << c.what << ": the page is asked once";
        EXPECT_EQ(std::get<int>(outcome), 0) << c.what;
        EXPECT_EQ(main_window(), nullptr) << c.what << ": the window is gone";
        EXPECT_EQ(standin_live_objects(), 0) << c.what;
    }
}

// The page's save may write its file meanwhile; a save dialog it asked for just before
// would hold the whole session's end.
TEST_F(StandInWebView, WritesThePagesFileButOpensNoDialogWhileTheSessionEnds) {
    const std::string file =
        (std::filesystem::temp_directory_path() / (std::to_string(GetCurrentProcessId()) + "-session.json")).string();
    std::filesystem::remove(file);
    page = {300};
    static std::string written;
    written = file;
    standin_when_script(
        [](const wchar_t* script, void* data) {
            answer_flush(script, data);
            // The save writes its file before it ends.
            standin_web_message(kOwnPage, call(2, "write_text_file", {{"path", written}, {"content", "Lage"}}).c_str(), 0);
        },
        nullptr);
    const auto outcome = run([&] {
        standin_web_message(kOwnPage,
                            call(1, "choose_save_path", {{"defaultName", "Lage.json"}, {"extension", "json"}}).c_str(), 0);
        end_session(ENDSESSION_LOGOFF);
    });
    const auto& log = fake_save_dialog::g_script.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), L"show without owner"), 0) << "no dialog opened";
    EXPECT_EQ(last_call_starting("PostWebMessageAsJson {\"id\":1"), "PostWebMessageAsJson {\"id\":1,\"ok\":true,\"value\":null}")
        << "the request answered as cancelled";
    EXPECT_EQ(last_call_starting("PostWebMessageAsJson {\"id\":2"), "PostWebMessageAsJson {\"id\":2,\"ok\":true,\"value\":null}");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Lage") << "the save's file is written";
    EXPECT_TRUE(page.saved);
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
    in.close();
    std::filesystem::remove(file);
}

namespace {

// How the page ends while the session's end waits for its save, and when it did.
void (*end_page)() = nullptr;
ULONGLONG page_ended_at = 0;

}  // namespace

// The runtime's processes may end on their own at a logoff: a page that is gone saves
// nothing more, and the session's end waits no longer for it.
TEST_F(StandInWebView, EndsTheSessionsWaitAtOnceWhenThePageIsGone) {
    struct Case {
        const char* what;
        void (*end)();
    };
    const Case cases[] = {
        {"the browser's process ended",
         [] { standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED); }},
        {"the browser's processes are gone", [] { standin_browser_process_exited(0); }},
        {"the page's process ended",
         [] { standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED); }},
    };
    for (const Case& c : cases) {
        SetUp();
        page = {-1};
        standin_when_script(answer_flush, nullptr);
        end_page = c.end;
        page_ended_at = 0;
        ULONGLONG returned = 0;
        const auto outcome = run([&] {
            SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
                KillTimer(nullptr, timer);
                page_ended_at = GetTickCount64();
                end_page();
            });
            end_session(ENDSESSION_LOGOFF);
            returned = GetTickCount64();
        });
        ASSERT_NE(page_ended_at, 0u) << c.what << ": the page ended during the wait";
        EXPECT_LE(returned - page_ended_at, 100u) << c.what;
        EXPECT_EQ(std::get<int>(outcome), 0) << c.what;
        EXPECT_EQ(main_window(), nullptr) << c.what;
        EXPECT_EQ(standin_live_objects(), 0) << c.what;
    }
}

// An installer or the runtime's update that closed the program through the Restart
// Manager has it started again; a crash or a hang does not.
TEST_F(StandInWebView, RegistersOnceAtStartForTheSystemsRestartButNotAfterACrashOrAHang) {
    const auto outcome = run([] {
        EXPECT_EQ(restart_registrations.size(), 1u) << "before the first page";
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(restart_registrations,
              (std::vector<std::pair<std::wstring, DWORD>>{{L"(none)", RESTART_NO_CRASH | RESTART_NO_HANG}}));
    EXPECT_EQ(std::get<int>(outcome), 0);
}
