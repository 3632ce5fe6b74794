// The end of the session (a logoff, a shutdown): the page's last change is saved while
// the system asks whether the session may end, before the web view's own processes are
// told to end.
#include <gtest/gtest.h>
#include <windows.h>

#include "stand_in_session.hpp"

using namespace brevolan;

namespace {

constexpr const wchar_t* kOwnPage = L"brevolan://localhost/index.html";

// The page holds a change it has not saved yet; its save takes `save_ms`, -1: it never
// ends. Its processes live until the session's end is announced.
struct Page {
    int save_ms = 0;
    bool alive = true;
    bool saved = false;
};
Page page;

void answer_flush(const wchar_t*, void*) {
    if (!page.alive) return;  // its process is gone: no answer ever comes
    standin_complete_script(L"true");
    if (page.save_ms < 0) return;
    SetTimer(nullptr, 0, static_cast<UINT>(page.save_ms), [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        if (!page.alive) return;
        page.saved = true;
        standin_web_message(kOwnPage, L"{\"flushed\":true}", 0);
    });
}

}  // namespace

TEST_F(StandInWebView, SavesTheLastChangeBeforeTheSessionEnds) {
    struct Case {
        const char* what;
        int save_ms;
        bool saved;
        ULONGLONG at_least_ms, at_most_ms;  // the question's answer took
    };
    const Case cases[] = {
        {"a save of 500 ms", 500, true, 400, 2500},
        {"a save that never ends", -1, false, 2900, 4500},
    };
    for (const Case& c : cases) {
        SetUp();
        page = {c.save_ms};
        standin_when_script(answer_flush, nullptr);
        LRESULT may_end = FALSE;
        ULONGLONG asked_for = 0;
        const auto outcome = run([&] {
            // The change was made; 100 ms later the user logs off.
            SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR timer, DWORD) {
                KillTimer(nullptr, timer);
                // Sent, as the system does, from outside the loop's own messages.
                PostMessageW(main_window(), WM_APP + 77, 0, 0);
            });
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (message.message == WM_APP + 77) break;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            const ULONGLONG asked = GetTickCount64();
            may_end = SendMessageW(main_window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
            asked_for = GetTickCount64() - asked;
            // The system now tells every program, the web view's own processes among them.
            page.alive = false;
            SendMessageW(main_window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        });
        EXPECT_EQ(may_end, TRUE) << c.what << ": the session may end";
        EXPECT_EQ(page.saved, c.saved) << c.what;
        EXPECT_GE(asked_for, c.at_least_ms) << c.what;
        EXPECT_LE(asked_for, c.at_most_ms) << c.what;
        EXPECT_EQ(std::get<int>(outcome), 0) << c.what;
        EXPECT_EQ(main_window(), nullptr) << c.what << ": the window is gone";
        EXPECT_EQ(standin_live_objects(), 0) << c.what;
    }
}
