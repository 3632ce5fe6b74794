// The Windows shell with the stand-in WebView2 loader: the window, the view's setup and
// what the shell answers to each of the runtime's events, closing, and failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WebView2.h"
#include "app_context.hpp"
#include "stand_in/stand_in.h"
#include "windows_shell.hpp"

namespace brevolan {
const AssetDescription& fixture_assets();
}

using namespace brevolan;

namespace {

constexpr const wchar_t* kRuntimeKey =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

std::vector<std::string> calls() {
    std::vector<std::string> all;
    for (int i = 0; i < standin_call_count(); ++i) all.emplace_back(standin_call(i));
    return all;
}

std::vector<std::string> calls_starting(std::string_view prefix) {
    std::vector<std::string> found;
    for (const std::string& call : calls())
        if (call.starts_with(prefix)) found.push_back(call);
    return found;
}

std::string last_call_starting(std::string_view prefix) {
    const auto found = calls_starting(prefix);
    return found.empty() ? std::string("(none)") : found.back();
}

HWND main_window() { return FindWindowW(L"BrevolanMainWindow", nullptr); }

// When the shell closed the view's controller.
ULONGLONG close_time() {
    for (int i = 0; i < standin_call_count(); ++i)
        if (std::string_view(standin_call(i)) == "Close") return standin_call_time(i);
    return 0;
}

// What the shell does between its start and its end, run inside its event loop.
using Session = std::function<void()>;

// A session of the real shell on the stand-in runtime, which the installed-runtime
// record in the registry lets through the shell's detection.
class StandInWebView : public ::testing::Test {
protected:
    void SetUp() override {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRuntimeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const wchar_t version[] = L"131.0.2903.40";
        RegSetValueExW(key, L"pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
        RegCloseKey(key);
        standin_reset();
        // A page with no pending save, unless a test says otherwise.
        standin_when_script([](const wchar_t*, void*) { standin_complete_script(L"false"); }, nullptr);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\EdgeUpdate");
        standin_reset();
    }

    static std::variant<int, ShellError> run(Session session) {
        static Session current;
        current = std::move(session);
        standin_when_navigated([](void*) { current(); }, nullptr);
        windows_platform::WindowsShell shell;
        return shell.run(build_app_context(fixture_assets()));
    }
};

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
         "put_IsScriptEnabled 1;put_IsWebMessageEnabled 1;put_AreDefaultScriptDialogsEnabled 1;put_AreDevToolsEnabled 0;"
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

// A web message as the invoke script posts it.
std::wstring wire(const nlohmann::json& message) {
    const std::string text = message.dump(-1, ' ', true);  // ASCII, so that each byte is one character
    return std::wstring(text.begin(), text.end());
}

std::wstring call(int id, const std::string& command, const nlohmann::json& args) {
    return wire({{"id", id}, {"cmd", command}, {"args", args.dump()}});
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr const wchar_t* kOwnPage = L"brevolan://localhost/index.html";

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
        for (const Case& c : cases) {
            const int before = standin_call_count();
            standin_web_message(c.source, c.message.c_str(), c.frame);
            replies.push_back(standin_call_count() > before ? standin_call(standin_call_count() - 1) : "(no reply)");
        }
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
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED);
        standin_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        // The new view is made through the event loop, as the first was.
        SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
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

TEST_F(StandInWebView, EndsWith101WhenTheViewCannotBeMade) {
    const char* steps[] = {"environment", "controller"};
    for (const char* step : steps) {
        SetUp();
        standin_fail(step, E_ACCESSDENIED);
        ::testing::internal::CaptureStderr();
        const auto outcome = run([] {});
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::get<int>(outcome), 101) << step;
        EXPECT_NE(report.find("\nFailed to setup app: the WebView2 " + std::string(step) + " could not be created: "),
                  std::string::npos)
            << report;
        EXPECT_EQ(main_window(), nullptr) << step;
        EXPECT_EQ(standin_live_objects(), 0) << step;
    }
}
