// The shell when its page ends again and again: the budget of page ends for the page's
// process, the runtime's browser process and a page the user loads again; the new
// environment after a browser process ended; the end with its dialog. A page that stops
// answering is asked about, never ended for it; its message boxes are the shell's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "WebView2.h"
#include "app_context.hpp"
#include "handles.hpp"
#include "stand_in_session.hpp"
#include "web_view.hpp"

using namespace brevolan;

namespace {

constexpr const char* kStart = "Navigate brevolan://localhost/index.html";
constexpr const char* kWithoutPictures = "Navigate brevolan://localhost/index.html?pictures=off";

// Steps of a session, each run by a timer once the one before has run.
struct Step {
    UINT after_ms;
    std::function<void()> run;
};
std::vector<Step> steps;
std::size_t next_step = 0;
// The timers of the test's thread still to come; stopped after each session, so that
// none reaches the next test's window.
std::vector<UINT_PTR> timers;

void CALLBACK run_step(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (next_step >= steps.size()) return;
    const Step& step = steps[next_step++];
    step.run();
    if (next_step < steps.size()) timers.push_back(SetTimer(nullptr, 0, steps[next_step].after_ms, run_step));
}

void run_steps(std::vector<Step> all) {
    steps = std::move(all);
    next_step = 0;
    if (!steps.empty()) timers.push_back(SetTimer(nullptr, 0, steps[0].after_ms, run_step));
}

void stop_timers() {
    for (const UINT_PTR timer : timers) KillTimer(nullptr, timer);
    timers.clear();
    steps.clear();
}

// When the stand-in saw each call that begins so.
std::vector<ULONGLONG> times_of(std::string_view prefix) {
    std::vector<ULONGLONG> found;
    for (int i = 0; i < standin_call_count(); ++i)
        if (std::string_view(standin_call(i)).starts_with(prefix)) found.push_back(standin_call_time(i));
    return found;
}

void close_window() {
    PostMessageW(main_window(), WM_CLOSE, 0, 0);
    PostMessageW(main_window(), WM_CLOSE, 0, 0);
}

// A window still open long after is closed, so that a test fails rather than waits.
void rescue_after(UINT ms) {
    timers.push_back(SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        close_window();
    }));
}

// The user closes the main window while the final dialog is open, then answers it.
struct CloseThenAnswer {
    dialog_watch::Seen seen;
    bool window_gone = false;
    std::thread user;
    CloseThenAnswer()
        : user([this] {
              seen = dialog_watch::wait_for_dialog(GetCurrentProcessId(), std::chrono::seconds(40));
              if (seen.window == nullptr) return;
              close_window();
              for (int i = 0; i < 50 && main_window() != nullptr; ++i) Sleep(100);
              window_gone = main_window() == nullptr;
              PostMessageW(seen.window, WM_COMMAND, IDOK, 0);
          }) {}
    ~CloseThenAnswer() {
        if (user.joinable()) user.join();
    }
};

struct Ending {
    std::variant<int, ShellError> outcome;
    std::string report;
    dialog_watch::Seen dialog;
    bool window_gone_before_answer = false;
};

// Runs the shell with these steps after its first page and the user's answer to a
// final dialog.
template <typename Fixture>
Ending run_to_the_end(Fixture& fixture, std::vector<Step> all, std::uint64_t page_lasted_ms = PageEndBudget::kLastedMs) {
    ::testing::internal::CaptureStderr();
    Ending ending;
    {
        CloseThenAnswer user;
        ending.outcome = fixture.run_session([&] {
            run_steps(std::move(all));
            rescue_after(45000);
        }, page_lasted_ms);
        user.user.join();
        ending.dialog = user.seen;
        ending.window_gone_before_answer = user.window_gone;
    }
    ending.report = ::testing::internal::GetCapturedStderr();
    return ending;
}

class PageEnds : public StandInWebView {
protected:
    void TearDown() override {
        stop_timers();
        StandInWebView::TearDown();
    }

public:
    std::variant<int, ShellError> run_session(Session session, std::uint64_t page_lasted_ms) {
        return run(std::move(session), page_lasted_ms);
    }
};

void expect_final_dialog_and_101(const Ending& ending, const std::string& how) {
    EXPECT_EQ(ending.dialog.title, L"Error");
    EXPECT_TRUE(dialog_watch::shows(ending.dialog, L"mehrmals kurz hintereinander abgestürzt"));
    EXPECT_TRUE(dialog_watch::shows(ending.dialog, L"bereits gespeicherte Arbeit bleibt erhalten"));
    EXPECT_TRUE(ending.window_gone_before_answer) << "the main window was closed while the dialog was open";
    EXPECT_EQ(std::get<int>(ending.outcome), 101) << "even though the window was closed first";
    EXPECT_NE(ending.report.find("\nFailed to setup app: the view keeps failing: " + how +
                                 " after the page was loaded without pictures"),
              std::string::npos)
        << ending.report;
}

}  // namespace

TEST_F(PageEnds, ReloadsTwiceThenLoadsWithoutPicturesThenEndsWith101WhenThePageProcessKeepsEnding) {
    const auto exit_of_page = [] { standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED); };
    const Ending ending =
        run_to_the_end(*this, {{50, exit_of_page}, {50, exit_of_page}, {50, exit_of_page}, {50, exit_of_page}});
    EXPECT_EQ(calls_starting("Navigate"), (std::vector<std::string>{kStart, kStart, kStart, kWithoutPictures}))
        << "the start, two reloads, then the page without pictures";
    expect_final_dialog_and_101(ending, "the page's process ended");
    EXPECT_EQ(main_window(), nullptr);
    EXPECT_EQ(standin_live_objects(), 0);
}

// With a test's span of 1.5 s for a page that lasted.
TEST_F(PageEnds, APageWithoutPicturesThatLastedIsLoadedAgainWithoutPicturesAndThreeShortEndsAfterItAreTheLast) {
    const auto exit_of_page = [] { standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED); };
    const Ending ending = run_to_the_end(*this,
                                         {{50, exit_of_page}, {50, exit_of_page}, {50, exit_of_page}, {1700, exit_of_page},
                                          {50, exit_of_page}, {50, exit_of_page}, {50, exit_of_page}},
                                         1500);
    EXPECT_EQ(calls_starting("Navigate"), (std::vector<std::string>{kStart, kStart, kStart, kWithoutPictures,
                                                                    kWithoutPictures, kWithoutPictures, kWithoutPictures}))
        << "the page without pictures lasted: loaded again so, and counted anew";
    expect_final_dialog_and_101(ending, "the page's process ended");
    EXPECT_EQ(standin_live_objects(), 0);
}

TEST_F(PageEnds, MakesEachNewEnvironmentOnceTheOldBrowserIsGoneAndCountsBrowserExits) {
    std::vector<ULONGLONG> gone_at;
    const auto browser_exits = [] { standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED); };
    // The old environment is the oldest the shell holds.
    const auto old_browser_gone = [&] {
        gone_at.push_back(GetTickCount64());
        standin_browser_process_exited(0);
    };
    const Ending ending = run_to_the_end(*this, {{50, browser_exits}, {400, old_browser_gone},
                                                 {400, browser_exits}, {400, old_browser_gone},
                                                 {400, browser_exits}, {400, old_browser_gone},
                                                 {400, browser_exits}});
    const auto created = times_of("CreateCoreWebView2EnvironmentWithOptions");
    ASSERT_EQ(created.size(), 4u) << "the first and three new ones";
    ASSERT_EQ(gone_at.size(), 3u);
    for (std::size_t i = 0; i < gone_at.size(); ++i)
        EXPECT_GE(created[i + 1], gone_at[i]) << "environment " << i + 2 << " waited for the old browser";
    EXPECT_EQ(calls_starting("add_BrowserProcessExited").size(), 4u);
    EXPECT_EQ(calls_starting("Navigate"), (std::vector<std::string>{kStart, kStart, kStart, kWithoutPictures}));
    expect_final_dialog_and_101(ending, "the browser process ended");
    EXPECT_EQ(standin_live_objects(), 0);
}

// The old browser's end is not reported in time, and the new environment is refused
// while it still runs: the creation is tried once more when it has gone.
TEST_F(PageEnds, MakesTheNewEnvironmentAfterAFewSecondsAndRetriesItOnceTheOldBrowserIsGone) {
    ULONGLONG exited_at = 0, gone_at = 0;
    const auto outcome = run([&] {
        run_steps({{50,
                    [&] {
                        standin_fail("controller", HRESULT_FROM_WIN32(ERROR_INVALID_STATE), 1);
                        exited_at = GetTickCount64();
                        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
                    }},
                   {6500,
                    [&] {
                        gone_at = GetTickCount64();
                        standin_browser_process_exited(0);
                    }},
                   {1000, close_window}});
        rescue_after(20000);
    });
    const auto created = times_of("CreateCoreWebView2EnvironmentWithOptions");
    ASSERT_EQ(created.size(), 3u) << "the first, one after the wait, one after the old browser went";
    EXPECT_GE(created[1] - exited_at, 4500u) << "waited for the old browser";
    EXPECT_LE(created[1] - exited_at, 6400u) << "for a few seconds at most";
    EXPECT_GE(created[2], gone_at);
    EXPECT_EQ(calls_starting("Navigate").size(), 2u) << "the new view shows the page";
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}

namespace {

// A process that stands for the page's render process.
windows_platform::UniqueHandle start_stand_in_renderer() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    std::wstring command = L"C:\\windows\\system32\\cmd.exe";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &started))
        return {};
    CloseHandle(started.hThread);
    return windows_platform::UniqueHandle(started.hProcess);
}

}  // namespace

namespace {

// Ends the stand-in's render process with the runtime's report of its exit once the shell
// has ended it, and notes when.
struct RendererWatch {
    windows_platform::UniqueHandle renderer = start_stand_in_renderer();
    static inline HANDLE watched = nullptr;
    static inline ULONGLONG ended_at = 0;
    RendererWatch() {
        const DWORD id = GetProcessId(renderer.get());
        standin_renderers(&id, 1);
        watched = renderer.get();
        ended_at = 0;
    }
    ~RendererWatch() {
        if (WaitForSingleObject(renderer.get(), 0) != WAIT_OBJECT_0) TerminateProcess(renderer.get(), 0);
    }
    void watch() const {
        timers.push_back(SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR timer, DWORD) {
            if (WaitForSingleObject(watched, 0) != WAIT_OBJECT_0) return;
            KillTimer(nullptr, timer);
            ended_at = GetTickCount64();
            standin_page_hangs(0);
            standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
        }));
    }
};

}  // namespace

// The page loads a document of its own (it restores a kept work state): the question the
// document before left open is never answered, and the new one answers the next.
TEST_F(PageEnds, AsksANewDocumentAnewAndLeavesItAloneWhenItAnswers) {
    const RendererWatch renderer;
    ASSERT_TRUE(renderer.renderer);
    const auto outcome = run([&] {
        renderer.watch();
        run_steps({{200, [] { standin_page_hangs(1); }},
                   {3000,
                    [] {
                        standin_content_loading();
                        standin_page_hangs(0);
                    }},
                   {10500, close_window}});
        rescue_after(25000);
    });
    EXPECT_EQ(RendererWatch::ended_at, 0u) << "the page's process was left alone";
    EXPECT_EQ(calls_starting("Navigate").size(), 1u);
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}

namespace {

// The shell's bar under the view, when it is shown, and the texts of its controls.
HWND shown_bar() {
    const HWND bar = FindWindowExW(main_window(), nullptr, L"BrevolanQuestionBar", nullptr);
    return bar != nullptr && IsWindowVisible(bar) ? bar : nullptr;
}

std::vector<std::wstring> bar_texts() {
    std::vector<std::wstring> texts;
    if (const HWND bar = shown_bar())
        for (HWND child = GetWindow(bar, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            texts.push_back(dialog_watch::text_of(child));
    return texts;
}

// The user presses the bar's button of this name.
void press(const wchar_t* name) {
    if (const HWND bar = shown_bar())
        if (const HWND button = FindWindowExW(bar, nullptr, L"BUTTON", name)) SendMessageW(button, BM_CLICK, 0, 0);
}

// When the bar came and went, as a user looking at the window every 100 ms saw it.
struct BarWatch {
    static inline std::vector<std::pair<ULONGLONG, bool>> changes;
    static inline std::vector<std::wstring> texts;
    void watch() const {
        changes.clear();
        texts.clear();
        timers.push_back(SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
            const bool shown = shown_bar() != nullptr;
            if (shown == (!changes.empty() && changes.back().second)) return;
            changes.emplace_back(GetTickCount64(), shown);
            if (shown) texts = bar_texts();
        }));
    }
    // When the bar was shown for the `n`th time (from 0); 0 when it was not.
    static ULONGLONG shown_at(std::size_t n) {
        for (const auto& [at, shown] : changes)
            if (shown && n-- == 0) return at;
        return 0;
    }
};

}  // namespace

// No input reaches the page, and the runtime reports nothing: only the shell's own
// question finds the silence, and the user decides.
TEST_F(PageEnds, AsksTheUserAboutAPageThatLeavesItsSignOfLifeUnansweredAndCountsTheirReloadAsAnEnd) {
    const RendererWatch renderer;
    ASSERT_TRUE(renderer.renderer);
    const BarWatch bar;
    static ULONGLONG hung_at = 0, waited_at = 0, ended_before_reload = 0;
    const auto outcome = run([&] {
        renderer.watch();
        bar.watch();
        run_steps({{1000,
                    [] {
                        hung_at = GetTickCount64();
                        standin_page_hangs(1);
                    }},
                   {14500,
                    [] {
                        waited_at = GetTickCount64();
                        press(L"Warten");
                    }},
                   {14500,
                    [] {
                        ended_before_reload = RendererWatch::ended_at;
                        press(L"Neu laden");
                    }},
                   // The budget's next two ends after the reload: the second is its third.
                   {2000, [] { standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED); }},
                   {100, [] { standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED); }},
                   {300, close_window}});
        rescue_after(45000);
    });
    ASSERT_NE(BarWatch::shown_at(0), 0u) << "the user was asked";
    EXPECT_GE(BarWatch::shown_at(0) - hung_at, 10000u);
    EXPECT_LE(BarWatch::shown_at(0) - hung_at, 14500u);
    EXPECT_EQ(BarWatch::texts, (std::vector<std::wstring>{L"Die Anzeige reagiert nicht.", L"Warten", L"Neu laden"}));
    ASSERT_NE(BarWatch::shown_at(1), 0u) << "asked again after the wait";
    EXPECT_GE(BarWatch::shown_at(1) - waited_at, 9500u);
    EXPECT_EQ(ended_before_reload, 0u) << "silence alone ended nothing, for 28 s";
    ASSERT_NE(RendererWatch::ended_at, 0u) << "the user's reload ended the page's process";
    EXPECT_GE(calls_starting("SignOfLife").size(), 2u);
    EXPECT_EQ(calls_starting("Navigate"), (std::vector<std::string>{kStart, kStart, kStart, kWithoutPictures}))
        << "the reload counted once, its reported exit not again";
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}

// The runtime finds the page unresponsive and repeats it; the request to save goes
// unanswered. The user is asked, nothing is ended, and once the page runs again the
// question goes by itself.
TEST_F(PageEnds, AsksAboutAPageTheRuntimeFindsUnresponsiveAndTakesTheQuestionBackWhenItAnswers) {
    // The page answers no script while it hangs.
    standin_when_script([](const wchar_t*, void*) {}, nullptr);
    const RendererWatch renderer;
    ASSERT_TRUE(renderer.renderer);
    const BarWatch bar;
    static ULONGLONG first_report = 0;
    static std::size_t flushes_asked = 0;
    const auto outcome = run([&] {
        renderer.watch();
        bar.watch();
        first_report = GetTickCount64();
        standin_page_hangs(1);
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
        std::vector<Step> reports;
        for (int i = 0; i < 9; ++i)
            reports.push_back({2000, [] { standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE); }});
        reports.push_back({500, [] {
                               flushes_asked = calls_starting("ExecuteScript").size();
                               standin_page_hangs(0);
                               standin_complete_script(L"true");
                           }});
        reports.push_back({3000, close_window});
        run_steps(std::move(reports));
        rescue_after(40000);
    });
    ASSERT_NE(BarWatch::shown_at(0), 0u) << "the user was asked";
    EXPECT_GE(BarWatch::shown_at(0) - first_report, 10000u);
    EXPECT_LE(BarWatch::shown_at(0) - first_report, 14500u);
    ASSERT_GE(BarWatch::changes.size(), 2u);
    EXPECT_FALSE(BarWatch::changes[1].second) << "the question went once the page answered";
    EXPECT_GE(BarWatch::changes[1].first - first_report, 18000u);
    EXPECT_EQ(RendererWatch::ended_at, 0u) << "the page's process was left alone";
    EXPECT_EQ(flushes_asked, 1u) << "the pending save asked for once, however often the runtime reported";
    EXPECT_NE(calls_starting("ExecuteScript").at(0).find("brevolanFlushPendingSave"), std::string::npos);
    EXPECT_EQ(calls_starting("Navigate").size(), 1u);
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}

// The page's alert, shown by the shell: its thread waits while the box is open, for a
// minute, and that is no silence.
TEST_F(PageEnds, ShowsThePagesMessageBoxItselfAndAsksNothingWhileItIsOpen) {
    const RendererWatch renderer;
    ASSERT_TRUE(renderer.renderer);
    const BarWatch bar;
    static int deferred = -1;
    static HWND marked = nullptr;
    static std::size_t questions_before = 0, questions_during = 0;
    dialog_watch::Seen seen;
    std::thread user([&] {
        seen = dialog_watch::wait_for_dialog(GetCurrentProcessId(), std::chrono::seconds(15));
        if (seen.window == nullptr) return;
        marked = static_cast<HWND>(GetPropW(main_window(), L"BrevolanDialog"));
        std::this_thread::sleep_for(std::chrono::seconds(60));
        PostMessageW(seen.window, WM_COMMAND, IDOK, 0);
    });
    const auto outcome = run([&] {
        renderer.watch();
        bar.watch();
        run_steps({{500,
                    [] {
                        deferred = standin_script_dialog(L"Die Datei kann nicht gelesen werden.");
                        questions_before = calls_starting("SignOfLife").size();
                    }},
                   {55000, [] { questions_during = calls_starting("SignOfLife").size(); }},
                   {12000, close_window}});
        rescue_after(80000);
    });
    user.join();
    EXPECT_EQ(deferred, 1) << "the shell took the event's deferral";
    EXPECT_EQ(seen.title, L"Brevolan");
    EXPECT_TRUE(dialog_watch::shows(seen, L"Die Datei kann nicht gelesen werden.")) << "the page's text";
    EXPECT_TRUE(dialog_watch::shows(seen, L"OK"));
    EXPECT_EQ(marked, seen.window) << "a later start brings the box to the front";
    EXPECT_EQ(questions_during, questions_before) << "nothing was asked while the box was open";
    EXPECT_EQ(last_call_starting("dialog deferral"), "dialog deferral Complete") << "answered when the box closed";
    EXPECT_EQ(BarWatch::shown_at(0), 0u) << "no question to the user";
    EXPECT_EQ(RendererWatch::ended_at, 0u) << "the page's process was left alone";
    EXPECT_EQ(calls_starting("Navigate").size(), 1u);
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}

// A question sent just as a download starts is never answered, and no new document
// follows: it is asked anew, and the page that answers that is not taken for silent.
TEST_F(PageEnds, AsksAnewAfterADownloadLeftTheQuestionUnanswered) {
    const BarWatch bar;
    const auto outcome = run([&] {
        bar.watch();
        run_steps({{200, [] { standin_page_hangs(1); }},
                   {7000,
                    [] {
                        standin_download_starting(L"blob:brevolan://localhost/1");
                        standin_page_hangs(0);
                    }},
                   {12000, close_window}});
        rescue_after(30000);
    });
    EXPECT_EQ(BarWatch::shown_at(0), 0u) << "no question to the user";
    EXPECT_GE(calls_starting("SignOfLife").size(), 4u) << "asked anew after the download";
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}
