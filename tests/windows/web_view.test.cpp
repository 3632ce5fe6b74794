// The Windows shell with the stand-in WebView2 loader: the window, the view's setup and
// what the shell answers to each of the runtime's events, closing, and failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "WebView2.h"
#include "app_context.hpp"
#include "dialog_watch.hpp"
#include "fake_save_dialog.hpp"
#include "single_instance.hpp"
#include "stand_in_session.hpp"
#include "web_view.hpp"
#include "webview_runtime.hpp"
#include "windows_shell.hpp"

namespace brevolan {
const AssetDescription& fixture_assets();
}

using namespace brevolan;

namespace {

SIZE outer_size(int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectExForDpi(&r, WS_OVERLAPPEDWINDOW, FALSE, 0, GetDpiForWindow(main_window()));
    return {r.right - r.left, r.bottom - r.top};
}

std::string client_bounds() {
    RECT client{};
    GetClientRect(main_window(), &client);
    return "put_Bounds 0 0 " + std::to_string(client.right) + " " + std::to_string(client.bottom);
}

// The status, the headers and how the body begins.
std::string resource(const wchar_t* uri) {
    char headers[1024] = {};
    static char body[1 << 16];
    body[0] = '\0';
    const int status = standin_resource(uri, headers, sizeof headers, body, sizeof body);
    return std::to_string(status) + "\n" + headers + std::string(body).substr(0, 15);
}

std::string temp_file(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(GetCurrentProcessId()) + "-" + name)).string();
}

}  // namespace

TEST_F(StandInWebView, SetsUpTheWindowAndTheViewAsConfigured) {
    struct Case {
        const char* what;
        std::function<std::string()> observe;
        std::string expected;
    };
    std::vector<std::pair<const Case*, std::string>> seen;
    const std::vector<Case> cases = {
        {"the window's title",
         [] {
             wchar_t title[64] = {};
             GetWindowTextW(main_window(), title, 64);
             return std::to_string(title == std::wstring(L"Brevolan"));
         },
         "1"},
        {"opened maximised, without a menu", [] { return std::to_string(IsZoomed(main_window())) + std::to_string(GetMenu(main_window()) == nullptr); }, "11"},
        {"restored, 1440 x 900 inside the frame",
         [] {
             WINDOWPLACEMENT placement{};
             placement.length = sizeof placement;
             GetWindowPlacement(main_window(), &placement);
             const SIZE expected = outer_size(1440, 900);
             const RECT& r = placement.rcNormalPosition;
             return std::to_string(r.right - r.left == expected.cx && r.bottom - r.top == expected.cy);
         },
         "1"},
        {"no smaller than 1100 x 700 inside the frame",
         [] {
             MINMAXINFO limits{};
             SendMessageW(main_window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
             const SIZE expected = outer_size(1100, 700);
             return std::to_string(limits.ptMinTrackSize.x == expected.cx && limits.ptMinTrackSize.y == expected.cy);
         },
         "1"},
        {"the icon resource 32512",
         [] {
             const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(main_window(), GCLP_HICON));
             const auto resource = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(32512),
                                                                 IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                                 GetSystemMetrics(SM_CYICON), LR_SHARED));
             return std::to_string(icon != nullptr && icon == resource);
         },
         "1"},
        {"per-monitor DPI",
         [] {
             return std::to_string(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()) ==
                                   DPI_AWARENESS_PER_MONITOR_AWARE);
         },
         "1"},
        {"the view fills the client area", [] { return std::to_string(last_call_starting("put_Bounds") == client_bounds()); }, "1"},
        {"and follows its size",
         [] {
             ShowWindow(main_window(), SW_RESTORE);
             return last_call_starting("put_Bounds");
         },
         "put_Bounds 0 0 1440 900"},
        {"the environment's folder and options",
         [] {
             return calls_starting("CreateCoreWebView2EnvironmentWithOptions").at(0).ends_with("\\Brevolan") ? last_call_starting("options schemes") : "wrong folder";
         },
         "options schemes brevolan secure authority brevolan://localhost"},
        {"the settings",
         [] {
             std::string all;
             for (const auto& c : calls())
                 if (c.starts_with("put_Is") || c.starts_with("put_Are")) all += c + ";";
             return all;
         },
         "put_IsScriptEnabled 1;put_IsWebMessageEnabled 1;put_AreDefaultScriptDialogsEnabled 0;put_AreDevToolsEnabled 0;"
         "put_AreHostObjectsAllowed 0;put_IsZoomControlEnabled 0;put_AreBrowserAcceleratorKeysEnabled 0;"
         "put_IsPinchZoomEnabled 0;put_IsVisible 1;"},
        {"the resource filter", [] { return last_call_starting("AddWebResourceRequestedFilter"); },
         "AddWebResourceRequestedFilter brevolan://localhost/* 0"},
        {"the start address", [] { return calls_starting("Navigate").at(0); }, "Navigate brevolan://localhost/index.html"},
        {"the document", [] { return resource(L"brevolan://localhost/index.html"); },
         "200\nAccess-Control-Allow-Origin: brevolan://localhost\r\nContent-Type: text/html\r\n<!doctype html>"},
        {"a script", [] { return resource(L"brevolan://localhost/assets/index-Fx7q2LmA.js?v=1").substr(0, 86); },
         "200\nAccess-Control-Allow-Origin: brevolan://localhost\r\nContent-Type: text/javascript\r\n"},
        {"a missing path, with the document", [] { return resource(L"brevolan://localhost/fehlt/seite"); },
         "200\nAccess-Control-Allow-Origin: brevolan://localhost\r\nContent-Type: text/html\r\n<!doctype html>"},
        {"another origin, left to the web view", [] { return resource(L"brevolan://localhost.example.org/index.html"); }, "0\n"},
        {"the injected script, for the own top-level document",
         [] {
             const std::string script = last_call_starting("AddScriptToExecuteOnDocumentCreated");
             return std::to_string(script.find("window.top !== window") != std::string::npos &&
                                   script.find("brevolan:\\/\\/localhost") != std::string::npos &&
                                   script.find("\"brevolanHost\"") != std::string::npos);
         },
         "1"},
    };
    const auto outcome = run([&] {
        for (const Case& c : cases) seen.emplace_back(&c, c.observe());
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(seen.size(), cases.size());
    for (const auto& [c, observed] : seen) EXPECT_EQ(observed, c->expected) << c->what;
    EXPECT_EQ(std::get<int>(outcome), 0);
}

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr const wchar_t* kOwnPage = L"brevolan://localhost/index.html";


// The shell answers from its message loop: the reply it posted for this message, once
// it has come.
std::string reply_to(const wchar_t* source, const std::wstring& message, int frame, DWORD limit_ms = 1000) {
    const int before = standin_call_count();
    standin_web_message(source, message.c_str(), frame);
    std::string reply = "(no reply)";
    pump_until(
        [&] {
            for (int i = before; i < standin_call_count(); ++i)
                if (std::string_view(standin_call(i)).find("PostWebMessageAsJson") != std::string_view::npos)
                    return !(reply = standin_call(i)).empty();
            return false;
        },
        limit_ms);
    return reply;
}

}  // namespace

TEST_F(StandInWebView, AnswersTheOwnPageAndRefusesEveryOtherSender) {
    const std::string file = temp_file("bridge.json");
    const std::string pieced = temp_file("bridge-pieced.json");
    std::filesystem::remove(file);
    std::filesystem::remove(pieced);
    const std::string refused = "{\"id\":3,\"ok\":false,\"value\":\"Command write_text_file not allowed by ACL\"}";
    struct Case {
        const char* what;
        const wchar_t* source;
        int frame;
        std::wstring message;
        std::string reply;  // the last call the stand-in saw
    };
    const std::vector<Case> cases = {
        {"a command of the own page", kOwnPage, 0, call(1, "write_text_file", {{"path", file}, {"content", "Lage"}}),
         "PostWebMessageAsJson {\"id\":1,\"ok\":true,\"value\":null}"},
        {"a plugin query of the own page", kOwnPage, 0, call(2, "plugin:app|name", nlohmann::json::object()),
         "PostWebMessageAsJson {\"id\":2,\"ok\":true,\"value\":\"Brevolan\"}"},
        {"a window query of the own page", kOwnPage, 0, call(2, "plugin:window|title", nlohmann::json::object()),
         "PostWebMessageAsJson {\"id\":2,\"ok\":true,\"value\":\"Brevolan\"}"},
        {"another origin", L"https://lage.example.org/", 0, call(3, "write_text_file", {{"path", file}, {"content", "x"}}),
         "PostWebMessageAsJson " + refused},
        {"a document that only inherits the origin", L"about:blank", 0,
         call(3, "write_text_file", {{"path", file}, {"content", "x"}}), "PostWebMessageAsJson " + refused},
        {"a frame inside the own page", kOwnPage, 1, call(3, "write_text_file", {{"path", file}, {"content", "x"}}),
         "frame PostWebMessageAsJson " + refused},
        {"a message that is no call", kOwnPage, 0, L"\"hallo\"", "(no reply)"},
        // A long text comes in parts, joined before the command sees it; only the own page adds to it.
        {"a call in pieces", kOwnPage, 0,
         wire({{"id", 4}, {"cmd", "write_text_file"}, {"pieced", true},
               {"args", nlohmann::json{{"path", pieced}, {"content", ""}}.dump()}}),
         "PostWebMessageAsJson {\"id\":4,\"ok\":true,\"value\":1}"},
        {"its first part", kOwnPage, 0, wire({{"id", 5}, {"call", 1}, {"key", "content"}, {"pieces", nlohmann::json::array({"Lage ", "\u201e"})}}),
         "PostWebMessageAsJson {\"id\":5,\"ok\":true,\"value\":null}"},
        {"a part from a frame", kOwnPage, 1, wire({{"id", 3}, {"call", 1}, {"key", "content"}, {"pieces", nlohmann::json::array({"fremd"})}}),
         "frame PostWebMessageAsJson " + refused},
        {"its last part", kOwnPage, 0, wire({{"id", 6}, {"call", 1}, {"key", "content"}, {"pieces", nlohmann::json::array({"Brand\u201c"})}}),
         "PostWebMessageAsJson {\"id\":6,\"ok\":true,\"value\":null}"},
        {"its end", kOwnPage, 0, wire({{"id", 7}, {"call", 1}, {"done", true}}),
         "PostWebMessageAsJson {\"id\":7,\"ok\":true,\"value\":null}"},
    };
    std::vector<std::string> replies;
    const auto outcome = run([&] {
        for (const Case& c : cases) replies.push_back(reply_to(c.source, c.message, c.frame, 300));
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(replies.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(replies[i], cases[i].reply) << cases[i].what;
    EXPECT_EQ(read(file), "Lage") << "only the own page's call wrote";
    EXPECT_EQ(read(pieced), "Lage „Brand“");
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0) << "every reference released";
    std::filesystem::remove(file);
    std::filesystem::remove(pieced);
}

TEST_F(StandInWebView, KeepsTheViewOnItsOwnOriginAndOpensNoWindow) {
    struct Case {
        const wchar_t* uri;
        int cancelled;
    };
    const Case cases[] = {
        {L"brevolan://localhost/index.html", 0},
        {L"brevolan://localhost/index.html#karte", 0},
        {L"https://lage.example.org/", 1},
        {L"about:blank", 1},
        {L"data:text/html,<p>x</p>", 1},
        {L"file:///C:/users/lage.html", 1},
        {L"brevolan://localhost.example.org/", 1},
        // A download link of the page, and one of another origin's blob.
        {L"blob:brevolan://localhost/6f1c2a9e-3d4b-4f7a-9c1e-2b8d5a7e0f13", 0},
        {L"blob:https://lage.example.org/6f1c2a9e-3d4b-4f7a-9c1e-2b8d5a7e0f13", 1},
        {L"blob:brevolan://localhost.example.org/6f1c2a9e", 1},
    };
    std::vector<int> seen;
    int new_window = -1;
    run([&] {
        for (const Case& c : cases) seen.push_back(standin_navigation_starting(c.uri));
        new_window = standin_new_window_requested(L"brevolan://localhost/index.html");
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        std::wstring uri = cases[i].uri;
        EXPECT_EQ(seen[i], cases[i].cancelled) << std::string(uri.begin(), uri.end());
    }
    EXPECT_EQ(new_window, 1) << "handled without a new view";
    EXPECT_EQ(standin_live_objects(), 0);
}

TEST_F(StandInWebView, OffersOnlyTheEditingEntriesOfTheContextMenu) {
    struct Case {
        const wchar_t* offered;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {L"back forward reload - saveAs print - inspectElement", L""},
        {L"emoji - undo redo - cut copy paste pasteAndMatchStyle - selectAll",
         L"emoji - undo redo - cut copy paste pasteAndMatchStyle - selectAll"},
        {L"spellCheck - back - copy - openLinkInNewWindow copyLinkLocation - reload", L"spellCheck - copy"},
    };
    std::vector<std::wstring> kept;
    run([&] {
        for (const Case& c : cases) {
            wchar_t left[512] = {};
            standin_context_menu(c.offered, left, 512);
            kept.emplace_back(left);
        }
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(kept.size(), std::size(cases));
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], cases[i].kept) << i;
    EXPECT_EQ(standin_live_objects(), 0);
}

TEST_F(StandInWebView, LoadsTheInterfaceAgainWhenAWebProcessFails) {
    run([] {
        // A kind that cannot be read is left to the runtime, not taken for the browser's.
        standin_process_failed(-1);
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED);
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        // The new view is made through the event loop, as the first was, once the old
        // browser's processes are gone.
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            standin_browser_process_exited(0);
        });
        SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            PostMessageW(main_window(), WM_CLOSE, 0, 0);
        });
    });
    EXPECT_EQ(calls_starting("Navigate brevolan://localhost/index.html").size(), 3u)
        << "once at the start, once after the page's process, once in the new view";
    EXPECT_EQ(calls_starting("CreateCoreWebView2EnvironmentWithOptions").size(), 2u);
    EXPECT_EQ(calls_starting("Close").size(), 2u) << "the failed view's controller and the last one";
    EXPECT_EQ(standin_live_objects(), 0);
}

namespace {

// How the page answers the shell's flush after a close request.
struct Page {
    const wchar_t* answer;  // the flush script's result
    int flushed_after_ms;   // when it posts that its save has ended; -1: never
};

Page page;

// Wine gives a test whose output is no terminal a console without a window, which takes
// no control events; a console of its own does.
void press_ctrl_c() {
    FreeConsole();
    if (!AllocConsole() || !GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        ADD_FAILURE() << "no console for Ctrl+C: " << GetLastError();
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    }
}

void answer_flush(const wchar_t*, void*) {
    standin_complete_script(page.answer);
    if (page.flushed_after_ms < 0) return;
    SetTimer(nullptr, 0, static_cast<UINT>(page.flushed_after_ms), [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        standin_web_message(kOwnPage, L"{\"flushed\":true}", 0);
    });
}

}  // namespace

TEST_F(StandInWebView, ClosesOnceThePendingSaveHasEndedOrTheGraceIsOver) {
    const auto close_button = [] { PostMessageW(main_window(), WM_CLOSE, 0, 0); };
    struct Case {
        const char* what;
        std::function<void()> request;
        Page page;
        int at_least_ms, at_most_ms;
    };
    const Case cases[] = {
        {"nothing to save", close_button, {L"false", -1}, 0, 1500},
        {"a save that ends", close_button, {L"true", 600}, 500, 2500},
        {"a save that never ends", close_button, {L"true", -1}, 2900, 5000},
        {"the session ending, inside its message", [] { SendMessageW(main_window(), WM_ENDSESSION, TRUE, 0); },
         {L"true", 600}, 500, 2500},
        {"Ctrl+C in the console", press_ctrl_c, {L"true", 600}, 500, 2500},
    };
    for (const Case& c : cases) {
        SetUp();
        page = c.page;
        standin_when_script(answer_flush, nullptr);
        ULONGLONG asked = 0;
        const auto outcome = run([&] {
            asked = GetTickCount64();
            c.request();
        });
        // Until the shell lets the view go; the window's own teardown under Wine waits
        // for an X window manager the test display does not have.
        const auto took = static_cast<long long>(close_time() - asked);
        EXPECT_EQ(std::get<int>(outcome), 0) << c.what;
        EXPECT_GE(took, c.at_least_ms) << c.what;
        EXPECT_LE(took, c.at_most_ms) << c.what;
        EXPECT_EQ(calls_starting("ExecuteScript").size(), 1u) << c.what;
        EXPECT_EQ(main_window(), nullptr) << c.what << ": the window is gone";
        EXPECT_EQ(standin_live_objects(), 0) << c.what;
    }
}

TEST_F(StandInWebView, RetriesAFailedControllerOnceFromANewEnvironmentThenEndsWith101) {
    const HRESULT invalid_state = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    struct Case {
        const char* what;
        const char* step;
        HRESULT result;
        int times;
        int environments;
        int exit_code;
        std::string report;
    };
    const Case cases[] = {
        {"the environment fails", "environment", E_ACCESSDENIED, -1, 1, 101,
         "\nFailed to setup app: the WebView2 environment could not be created: "},
        {"the controller fails once, as after a runtime update", "controller", E_FAIL, 1, 2, 0, ""},
        {"the controller fails again from the new environment", "controller", E_ACCESSDENIED, -1, 2, 101,
         "\nFailed to setup app: the WebView2 controller could not be created: "},
        {"another start uses the data with other options", "controller", invalid_state, 1, 1, 101,
         "controller could not be created: "},
    };
    for (const Case& c : cases) {
        SetUp();
        standin_fail(c.step, c.result, c.times);
        ::testing::internal::CaptureStderr();
        const auto outcome = run([] { PostMessageW(main_window(), WM_CLOSE, 0, 0); });
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::get<int>(outcome), c.exit_code) << c.what;
        EXPECT_EQ(calls_starting("CreateCoreWebView2EnvironmentWithOptions").size(), static_cast<std::size_t>(c.environments))
            << c.what;
        EXPECT_EQ(calls_starting("Navigate").size(), c.exit_code == 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(calls_starting("environment released inside").size(), 0u) << c.what;
        if (c.exit_code != 0) {
            EXPECT_NE(report.find(c.report), std::string::npos) << c.what << ": " << report;
        }
        EXPECT_EQ(main_window(), nullptr) << c.what;
        EXPECT_EQ(standin_live_objects(), 0) << c.what;
    }
}

// The old browser's end is told after the new environment was asked for, and before the
// creation is refused for it: the creation is tried once more.
TEST_F(StandInWebView, RetriesTheNewEnvironmentWhenTheOldBrowserWentWhileItWasBeingMade) {
    const auto outcome = run([] {
        standin_fail("environment", HRESULT_FROM_WIN32(ERROR_INVALID_STATE), 1);
        standin_when_environment_asked(
            [](void*) {
                standin_when_environment_asked(nullptr, nullptr);
                standin_browser_process_exited(0);
            },
            nullptr);
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        pump_until([] { return calls_starting("Navigate").size() == 2 || main_window() == nullptr; }, 15000);
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(calls_starting("CreateCoreWebView2EnvironmentWithOptions").size(), 3u)
        << "the first, the refused one, and one more";
    EXPECT_EQ(calls_starting("Navigate").size(), 2u) << "the new view shows the page";
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}

TEST_F(StandInWebView, RefusesAMissingOrTooOldRuntimeWithItsDialogAndEndsWith101) {
    struct Case {
        const char* what;
        const wchar_t* runtime;  // nullptr: the loader finds none
        HRESULT environment;
        const wchar_t* dialog_says;
        const char* report;
    };
    const Case cases[] = {
        {"no runtime", nullptr, S_OK, L"Could not find the WebView2 Runtime.", "WebView2 Runtime not found"},
        {"a runtime without the scheme's registration", L"107.0.1418.62", S_OK, L"Version 107.0.1418.62",
         "WebView2 Runtime 107.0.1418.62 is older than 110.0.1587.40"},
        {"a runtime gone before its environment was made", L"131.0.2903.40", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         L"Could not find the WebView2 Runtime.", "the WebView2 environment could not be created: "},
        {"a runtime uninstalled meanwhile", L"131.0.2903.40", HRESULT_FROM_WIN32(ERROR_PRODUCT_UNINSTALLED),
         L"Could not find the WebView2 Runtime.", "(0x8007064E)"},
    };
    for (const Case& c : cases) {
        SetUp();
        standin_runtime(c.runtime);
        standin_fail("environment", c.environment, -1);
        ::testing::internal::CaptureStderr();
        std::variant<int, ShellError> outcome;
        std::wstring dialog_text;
        {
            DialogAnswer answer;
            outcome = run([] {});
            answer.user.join();
            for (const auto& text : answer.seen.texts) dialog_text += text + L"\n";
            EXPECT_EQ(answer.seen.title, L"Error") << c.what;
        }
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(dialog_text.find(c.dialog_says), std::wstring::npos) << c.what;
        EXPECT_EQ(std::get<int>(outcome), 101) << c.what;
        EXPECT_NE(report.find("\nFailed to setup app: "), std::string::npos) << report;
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
        EXPECT_EQ(report.find("(os error"), std::string::npos) << report;
        if (c.environment == S_OK) {
            EXPECT_TRUE(calls_starting("Navigate").empty()) << c.what << ": before any page";
        }
        // The dialog's link opens through the shell, which needs COM.
        EXPECT_EQ(last_call_starting("runtime asked"), "runtime asked in a single-threaded apartment") << c.what;
        EXPECT_EQ(main_window(), nullptr) << c.what;
        EXPECT_EQ(standin_live_objects(), 0) << c.what;
    }
}

// A runtime before the 110 line's build 1587.40 cannot register the own scheme, so the
// first page would not load.
TEST(RuntimeFloor, RefusesEveryRuntimeBeforeTheFirstThatRegistersTheScheme) {
    using windows_platform::RuntimeCheck;
    struct Case {
        const wchar_t* version;
        RuntimeCheck::Outcome outcome;
    };
    const Case cases[] = {
        {L"107.0.1418.62", RuntimeCheck::Outcome::TooOld},  {L"108.0.5359.125", RuntimeCheck::Outcome::TooOld},
        {L"109.0.1518.140", RuntimeCheck::Outcome::TooOld}, {L"110.0.1587.39", RuntimeCheck::Outcome::TooOld},
        {L"110.0.1587.40", RuntimeCheck::Outcome::Found},   {L"131.0.2903.40", RuntimeCheck::Outcome::Found},
    };
    for (const Case& c : cases) {
        standin_reset();
        standin_runtime(c.version);
        const RuntimeCheck checked = windows_platform::check_webview_runtime();
        const std::wstring version = c.version;
        EXPECT_EQ(checked.outcome, c.outcome) << std::string(version.begin(), version.end());
        EXPECT_EQ(checked.version, std::string(version.begin(), version.end()));
    }
    standin_reset();
}

namespace {

std::wstring choose_call(int id) { return call(id, "choose_save_path", {{"defaultName", "Lage.json"}, {"extension", "json"}}); }

}  // namespace

TEST_F(StandInWebView, ShowsTheSaveDialogFromTheMessageLoopWhileTheRuntimeGoesOn) {
    const std::string file = temp_file("while-dialog.json");
    std::filesystem::remove(file);
    int depth_when_shown = -1;
    bool shown_inside_event = true;
    std::string write_answer_while_shown;
    std::string second_dialog;
    bool raised_by_second = false;
    fake_save_dialog::g_script.while_shown = [&] {
        depth_when_shown = standin_callback_depth();
        // The dialog's window, behind the main window.
        fake_save_dialog::g_script.window = CreateWindowExW(0, L"STATIC", L"Speichern unter", WS_POPUP | WS_VISIBLE, 10,
                                                            10, 300, 200, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(main_window());
        // An autosave's write meanwhile is answered while the dialog is still open.
        write_answer_while_shown =
            reply_to(kOwnPage, call(2, "write_text_file", {{"path", file}, {"content", "Lage"}}), 0, 2000);
        // A second dialog would hide the first: the second call hears "cancelled".
        second_dialog = reply_to(kOwnPage, choose_call(3), 0, 2000);
        raised_by_second = GetForegroundWindow() == fake_save_dialog::g_script.window;
        DestroyWindow(std::exchange(fake_save_dialog::g_script.window, nullptr));
        return S_OK;
    };
    const auto outcome = run([&] {
        standin_web_message(kOwnPage, choose_call(1).c_str(), 0);
        shown_inside_event = !fake_save_dialog::g_script.log.empty();
        pump_until([] { return !calls_starting("PostWebMessageAsJson {\"id\":1").empty(); }, 3000);
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    EXPECT_FALSE(shown_inside_event) << "the message's event returned before the dialog was made";
    EXPECT_EQ(depth_when_shown, 0) << "no callback of the runtime on the stack while the dialog is shown";
    EXPECT_EQ(write_answer_while_shown, "PostWebMessageAsJson {\"id\":2,\"ok\":true,\"value\":null}");
    EXPECT_EQ(read(file), "Lage");
    EXPECT_EQ(second_dialog, "PostWebMessageAsJson {\"id\":3,\"ok\":true,\"value\":null}");
    EXPECT_TRUE(raised_by_second) << "the second request brought the open dialog to the front";
    EXPECT_EQ(std::count(fake_save_dialog::g_script.log.begin(), fake_save_dialog::g_script.log.end(),
                         L"show without owner"),
              1);
    EXPECT_EQ(calls_starting("PostWebMessageAsJson {\"id\":1").at(0),
              "PostWebMessageAsJson {\"id\":1,\"ok\":true,\"value\":\"C:\\\\Einsätze\\\\Lageprojekt-Übung.brevlo.json\"}");
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
    std::filesystem::remove(file);
}

TEST_F(StandInWebView, AnswersOnlyTheDocumentThatAsked) {
    // The page is loaded again while its dialog is open; the new one numbers its calls anew.
    fake_save_dialog::g_script.while_shown = [] {
        standin_content_loading();
        return S_OK;
    };
    std::string new_document;
    const auto outcome = run([&] {
        standin_web_message(kOwnPage, choose_call(1).c_str(), 0);
        const auto& log = fake_save_dialog::g_script.log;
        pump_until([&] { return std::find(log.begin(), log.end(), L"release dialog") != log.end(); }, 2000);
        new_document = reply_to(kOwnPage, call(1, "plugin:app|name", nlohmann::json::object()), 0);
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(new_document, "PostWebMessageAsJson {\"id\":1,\"ok\":true,\"value\":\"Brevolan\"}");
    EXPECT_EQ(calls_starting("PostWebMessageAsJson").size(), 1u) << "the old document's answer was dropped";
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}

TEST_F(StandInWebView, ClosesWithinTheGraceTimeWhileTheSaveDialogIsOpen) {
    page = {L"true", 400};
    standin_when_script(answer_flush, nullptr);
    ULONGLONG asked = 0;
    fake_save_dialog::g_script.while_shown = [&] {
        asked = GetTickCount64();
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
        // Open until the program closes it.
        pump_until([] { return fake_save_dialog::g_script.closed; }, 10000);
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    };
    const auto outcome = run([] { standin_web_message(kOwnPage, choose_call(1).c_str(), 0); });
    const auto took = static_cast<long long>(close_time() - asked);
    EXPECT_TRUE(fake_save_dialog::g_script.closed) << "the shell closed the dialog";
    EXPECT_EQ(calls_starting("ExecuteScript").size(), 1u) << "the pending save was asked for";
    EXPECT_GE(took, 300);
    EXPECT_LE(took, 2500) << "after the page's save, well within the grace time";
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(main_window(), nullptr);
    EXPECT_EQ(standin_live_objects(), 0);
}

namespace {

// A dialog's own loop as some run it: it ends once the dialog is closed and its queue is
// empty, and keeps a quit message to itself.
void modal_loop_keeping_quit() {
    MSG message;
    for (const ULONGLONG until = GetTickCount64() + 10000; GetTickCount64() < until;) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else if (fake_save_dialog::g_script.closed) {
            return;
        } else {
            Sleep(5);
        }
    }
}

bool lingered = false;

}  // namespace

TEST_F(StandInWebView, EndsWithItsWindowEvenWhenTheDialogKeepsTheQuitSoThatTheNextStartIsTheFirst) {
    lingered = false;
    ULONGLONG asked = 0;
    fake_save_dialog::g_script.while_shown = [&] {
        asked = GetTickCount64();
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
        modal_loop_keeping_quit();
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    };
    // A process left without its window is ended here, so that the test fails rather than waits.
    const UINT_PTR rescue = SetTimer(nullptr, 0, 8000, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        lingered = main_window() == nullptr;
        PostQuitMessage(0);
    });
    const auto outcome = run([] { standin_web_message(kOwnPage, choose_call(1).c_str(), 0); });
    const ULONGLONG ended = GetTickCount64();
    KillTimer(nullptr, rescue);
    EXPECT_FALSE(lingered) << "the loop went on without a window";
    EXPECT_TRUE(fake_save_dialog::g_script.closed);
    EXPECT_LE(ended - asked, static_cast<ULONGLONG>(config::kCloseGraceMs)) << "within the grace time";
    EXPECT_EQ(std::get<int>(outcome), 0);

    SetUp();
    const auto next = run([] { PostMessageW(main_window(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(std::get<int>(next), 0);
    EXPECT_EQ(calls_starting("CreateCoreWebView2EnvironmentWithOptions").size(), 1u) << "the next start is the first";
    EXPECT_EQ(standin_live_objects(), 0);
}

TEST_F(StandInWebView, LeavesAnUnresponsivePageToRecover) {
    // The page does not answer the request to save.
    standin_when_script([](const wchar_t*, void*) {}, nullptr);
    run([] {
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
        SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            // The second request ends the window without waiting for the page.
            PostMessageW(main_window(), WM_CLOSE, 0, 0);
            PostMessageW(main_window(), WM_CLOSE, 0, 0);
        });
    });
    EXPECT_EQ(calls_starting("Navigate").size(), 1u) << "not loaded again";
    const auto scripts = calls_starting("ExecuteScript");
    ASSERT_EQ(scripts.size(), 2u) << "asked to save once, then the close's request";
    EXPECT_NE(scripts[0].find("brevolanFlushPendingSave"), std::string::npos);
    EXPECT_EQ(standin_live_objects(), 0);
}

TEST_F(StandInWebView, RefusesMessagesWithFieldsOfTheWrongTypeAndGoesOn) {
    const std::string invalid = "{\"id\":9,\"ok\":false,\"value\":\"invalid invoke message\"}";
    const nlohmann::json fine = {{"id", 9}, {"cmd", "plugin:app|name"}, {"args", "{}"}};
    const std::vector<std::pair<const char*, nlohmann::json>> wrong = {
        {"cmd", 5},         {"args", nlohmann::json::object()}, {"bytes", "ja"},
        {"pieced", 1},      {"call", "1"},                      {"key", 3},
        {"pieces", "Lage"}, {"pieces", nlohmann::json::array({1})}, {"done", "ja"},
        {"flushed", "ja"},  {"flushed", nlohmann::json::array()},
    };
    std::vector<std::string> seen;
    const auto outcome = run([&] {
        for (int frame : {0, 1}) {
            for (const auto& [name, value] : wrong) {
                nlohmann::json message = fine;
                message[name] = value;
                seen.push_back(std::string(name) + " " + value.dump() + " from frame " + std::to_string(frame) + ": " +
                               reply_to(kOwnPage, wire(message), frame));
            }
            // Without an id there is nobody to answer; the host goes on all the same.
            for (const char* id : {"\"9\"", "-1", "1.5", "null"}) {
                const std::string text = std::string("{\"id\":") + id + ",\"flushed\":7,\"cmd\":[]}";
                standin_web_message(kOwnPage, std::wstring(text.begin(), text.end()).c_str(), frame);
            }
        }
        seen.push_back("a good call afterwards: " + reply_to(kOwnPage, wire(fine), 0));
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(seen.size(), 2 * wrong.size() + 1);
    for (std::size_t i = 0; i < seen.size() - 1; ++i) {
        const bool frame = i >= wrong.size();
        EXPECT_TRUE(seen[i].ends_with((frame ? "frame PostWebMessageAsJson " : ": PostWebMessageAsJson ") + invalid))
            << seen[i];
    }
    EXPECT_EQ(seen.back(), "a good call afterwards: PostWebMessageAsJson {\"id\":9,\"ok\":true,\"value\":\"Brevolan\"}");
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}

namespace {

constexpr const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

void set_light_theme(DWORD light) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &light, sizeof light);
}

}  // namespace

TEST_F(StandInWebView, TellsTheViewOfMovesAndTheFrameOfTheThemeAndKeepsDownloads) {
    set_light_theme(0);
    int notified_after_move = -1;
    int notified_after_restore = -1;
    int download_cancelled = -1;
    run([&] {
        const auto notified = [] { return static_cast<int>(calls_starting("NotifyParentWindowPositionChanged").size()); };
        ShowWindow(main_window(), SW_RESTORE);
        int before = notified();
        SetWindowPos(main_window(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        notified_after_move = notified() - before;
        ShowWindow(main_window(), SW_MINIMIZE);
        before = notified();
        ShowWindow(main_window(), SW_RESTORE);
        notified_after_restore = notified() - before;

        set_light_theme(1);
        SendMessageW(main_window(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
        SendMessageW(main_window(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
        SendMessageW(main_window(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));

        download_cancelled = standin_download_starting(L"blob:brevolan://localhost/6f1c2a9e-3d4b-4f7a-9c1e-2b8d5a7e0f13");
        // Onto a monitor at 150 %.
        RECT suggested{0, 0, 2160, 1350};
        SendMessageW(main_window(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    EXPECT_GE(notified_after_move, 1);
    EXPECT_GE(notified_after_restore, 1);
    EXPECT_EQ(dark_frames, (std::vector<bool>{true, false, false})) << "dark, then light, then light without a record";
    EXPECT_EQ(download_cancelled, 0);
    EXPECT_TRUE(calls_starting("download put_ResultFilePath").empty()) << "the web view's own destination";
    EXPECT_TRUE(calls_starting("download put_Handled").empty()) << "the web view's notice stays";
    EXPECT_EQ(last_call_starting("put_DefaultDownloadDialogCornerAlignment"),
              "put_DefaultDownloadDialogCornerAlignment " + std::to_string(COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT_BOTTOM_LEFT))
        << "the notice opens away from the toolbar";
    EXPECT_EQ(last_call_starting("put_DefaultDownloadDialogMargin"), "put_DefaultDownloadDialogMargin 444 24")
        << "its place scaled for the new monitor";
    EXPECT_EQ(standin_live_objects(), 0);
}

TEST_F(StandInWebView, ASecondStartOnTheSameDataRaisesTheFirstWindowAndEndsWithZero) {
    std::variant<int, ShellError> second = ShellError{"not run"};
    ULONGLONG took = 0;
    bool iconic_after = true;
    int windows = 0;
    static HWND first = nullptr;
    const auto outcome = run([&] {
        first = main_window();
        ShowWindow(first, SW_MINIMIZE);
        // A second window, should one open, ends after a while, so that the test fails
        // rather than waits.
        SetTimer(nullptr, 0, 2500, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            for (HWND w = FindWindowW(L"BrevolanMainWindow", nullptr); w != nullptr;
                 w = FindWindowExW(nullptr, w, L"BrevolanMainWindow", nullptr))
                if (w != first) {
                    PostMessageW(w, WM_CLOSE, 0, 0);
                    PostMessageW(w, WM_CLOSE, 0, 0);
                }
        });
        const ULONGLONG started = GetTickCount64();
        {
            windows_platform::WindowsShell again({fake_save_dialog::fake_factory, record_dark_frame});
            second = again.run(build_app_context(fixture_assets()));
        }
        took = GetTickCount64() - started;
        iconic_after = IsIconic(first) != FALSE;
        for (HWND w = FindWindowW(L"BrevolanMainWindow", nullptr); w != nullptr;
             w = FindWindowExW(nullptr, w, L"BrevolanMainWindow", nullptr))
            ++windows;
        PostMessageW(first, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(std::get<int>(second), 0);
    EXPECT_LT(took, 2000u);
    EXPECT_FALSE(iconic_after) << "restored";
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(calls_starting("CreateCoreWebView2EnvironmentWithOptions").size(), 1u) << "the second start touched nothing";
    EXPECT_EQ(std::get<int>(outcome), 0);
}

// The data is held by a start whose window is gone, or never came: it may be ending, or hang.
TEST_F(StandInWebView, ALaterStartOnHeldDataWaitsForItAndNeverClaimsAWindowThatIsNotThere) {
    const std::wstring folder = windows_platform::user_data_folder();
    {
        const windows_platform::UniqueHandle held = windows_platform::claim_user_data(folder);
        ASSERT_TRUE(held);
        ::testing::internal::CaptureStderr();
        const ULONGLONG started = GetTickCount64();
        std::variant<int, ShellError> outcome;
        dialog_watch::Seen seen;
        {
            DialogAnswer answer;
            outcome = run([] {});
            answer.user.join();
            seen = answer.seen;
        }
        const ULONGLONG took = GetTickCount64() - started;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::get<int>(outcome), 0);
        EXPECT_GE(took, 5000u) << "it waited for a window";
        EXPECT_TRUE(dialog_watch::shows(seen, L"Brevolan läuft bereits, reagiert aber nicht."));
        EXPECT_TRUE(dialog_watch::shows(seen, L"Task-Manager"));
        EXPECT_FALSE(dialog_watch::shows(seen, L"bereits geöffnet")) << "no window is open";
        EXPECT_TRUE(calls_starting("CreateCoreWebView2EnvironmentWithOptions").empty()) << "the data untouched";
    }
    SetUp();
    windows_platform::UniqueHandle held = windows_platform::claim_user_data(folder);
    std::thread ending([&] {
        Sleep(1000);
        held.reset();
    });
    std::variant<int, ShellError> outcome;
    {
        // Answers a message box, should one come, so that the test fails rather than waits.
        DialogAnswer answer(std::chrono::seconds(7));
        outcome = run([] { PostMessageW(main_window(), WM_CLOSE, 0, 0); });
        ending.join();
        answer.user.join();
        EXPECT_EQ(answer.seen.window, nullptr) << "no message box";
    }
    EXPECT_EQ(std::get<int>(outcome), 0);
    EXPECT_EQ(calls_starting("CreateCoreWebView2EnvironmentWithOptions").size(), 1u)
        << "once the holder let go, the later start became the first";
}

TEST(SingleInstance, NamesOneMutexForEachUserDataFolder) {
    using windows_platform::instance_mutex_name;
    const std::wstring own = instance_mutex_name(L"C:\\Users\\lage\\AppData\\Local\\Brevolan");
    EXPECT_TRUE(own.starts_with(L"Local\\Brevolan-"));
    EXPECT_EQ(own.find(L'\\', 6), std::wstring::npos) << "no backslash after the namespace's";
    EXPECT_EQ(instance_mutex_name(L"c:\\users\\LAGE\\appdata\\local\\brevolan"), own) << "letters' case aside";
    EXPECT_NE(instance_mutex_name(L"C:\\Users\\stab\\AppData\\Local\\Brevolan"), own) << "another user";
    EXPECT_NE(instance_mutex_name(L"D:\\Übung\\Brevolan"), own) << "another folder";
}

namespace {

std::vector<DWORD> attributes_tried;

HRESULT WINAPI refuse_the_newer_attribute(HWND, DWORD attribute, LPCVOID, DWORD) {
    attributes_tried.push_back(attribute);
    return attribute == 20 ? E_INVALIDARG : S_OK;
}

HRESULT WINAPI take_every_attribute(HWND, DWORD attribute, LPCVOID, DWORD) {
    attributes_tried.push_back(attribute);
    return S_OK;
}

}  // namespace

// Windows 10 before 20H1 knows the dark frame under the attribute's older number.
TEST(DarkFrame, FallsBackToTheOlderAttributeOnlyWhenTheSystemRefusesTheCurrentOne) {
    attributes_tried.clear();
    windows_platform::set_dark_frame_through(refuse_the_newer_attribute, nullptr, true);
    EXPECT_EQ(attributes_tried, (std::vector<DWORD>{20, 19}));
    attributes_tried.clear();
    windows_platform::set_dark_frame_through(take_every_attribute, nullptr, true);
    EXPECT_EQ(attributes_tried, (std::vector<DWORD>{20}));
}

namespace {

// A later start while the first one shows a dialog of its own behind the empty main
// window, which the user brought to the front; then the user answers the dialog.
struct LaterStart {
    dialog_watch::Seen dialog;
    bool window_was_in_front = false;
    windows_platform::Arrival::Outcome outcome{};
    bool dialog_in_front = false;
    std::thread user;
    LaterStart()
        : user([this] {
              dialog = dialog_watch::wait_for_dialog(GetCurrentProcessId(), std::chrono::seconds(15));
              if (dialog.window == nullptr) return;
              // The system hands the foreground on through the window's own thread.
              const auto comes_to_front = [](HWND window) {
                  for (int i = 0; i < 40 && GetForegroundWindow() != window; ++i) Sleep(50);
                  return GetForegroundWindow() == window;
              };
              SetForegroundWindow(main_window());
              window_was_in_front = comes_to_front(main_window());
              outcome = windows_platform::arrive(windows_platform::user_data_folder()).outcome;
              dialog_in_front = comes_to_front(dialog.window);
              PostMessageW(dialog.window, WM_COMMAND, IDOK, 0);
          }) {}
    ~LaterStart() {
        if (user.joinable()) user.join();
    }
};

}  // namespace

TEST_F(StandInWebView, ALaterStartBringsTheFirstOnesDialogToTheFrontNotItsEmptyWindow) {
    struct Case {
        const char* what;
        const wchar_t* dialog_says;
        std::function<void()> prepare;
        Session session;
    };
    const Case cases[] = {
        {"the runtime missing when the environment is made", L"Could not find the WebView2 Runtime.",
         [] { standin_fail("environment", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), -1); }, [] {}},
        {"the view failing again and again", L"mehrmals kurz hintereinander abgestürzt", [] {},
         [] {
             for (int end = 0; end < 20 && main_window() != nullptr; ++end) {
                 standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
                 pump_until([] { return false; }, 50);
             }
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.prepare();
        ::testing::internal::CaptureStderr();
        std::variant<int, ShellError> outcome;
        LaterStart later;
        outcome = run(c.session);
        later.user.join();
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(dialog_watch::shows(later.dialog, c.dialog_says)) << c.what;
        EXPECT_TRUE(later.window_was_in_front) << c.what;
        EXPECT_EQ(later.outcome, windows_platform::Arrival::Outcome::Raised) << c.what;
        EXPECT_TRUE(later.dialog_in_front) << c.what << ": the dialog, not the window behind it";
        EXPECT_EQ(std::get<int>(outcome), 101) << c.what;
        EXPECT_EQ(standin_live_objects(), 0) << c.what;
    }
}

// "Speichern unter" has no owner, so the maximised main window may lie over it; a later
// start brings it to the front, and once it is closed, the window again.
TEST_F(StandInWebView, ALaterStartBringsAnOpenSaveDialogToTheFront) {
    windows_platform::Arrival::Outcome outcome{};
    bool dialog_in_front = false;
    fake_save_dialog::g_script.while_shown = [&] {
        fake_save_dialog::g_script.window = CreateWindowExW(0, L"STATIC", L"Speichern unter", WS_POPUP | WS_VISIBLE, 10,
                                                            10, 300, 200, nullptr, nullptr, nullptr, nullptr);
        fake_save_dialog::tell_opened();
        SetForegroundWindow(main_window());
        pump_until([] { return GetForegroundWindow() == main_window(); }, 2000);
        std::thread later([&] { outcome = windows_platform::arrive(windows_platform::user_data_folder()).outcome; });
        // The system hands the foreground on through the window's own thread.
        dialog_in_front = pump_until([] { return GetForegroundWindow() == fake_save_dialog::g_script.window; }, 3000);
        later.join();
        DestroyWindow(std::exchange(fake_save_dialog::g_script.window, nullptr));
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    };
    HANDLE raised_after = INVALID_HANDLE_VALUE;
    const auto ended = run([&] {
        standin_web_message(kOwnPage, choose_call(1).c_str(), 0);
        pump_until([] { return !calls_starting("PostWebMessageAsJson {\"id\":1").empty(); }, 8000);
        raised_after = GetPropW(main_window(), L"BrevolanDialog");
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(outcome, windows_platform::Arrival::Outcome::Raised);
    EXPECT_TRUE(dialog_in_front) << "the dialog, not the window behind it";
    EXPECT_EQ(raised_after, nullptr) << "the closed dialog is no longer raised";
    EXPECT_EQ(std::get<int>(ended), 0);
    EXPECT_EQ(standin_live_objects(), 0);
}
