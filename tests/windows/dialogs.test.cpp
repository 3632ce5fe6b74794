// The real dialogs on a display: the save dialog as the user answers it, and the
// executable's dialog for a missing web view runtime.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "handles.hpp"
#include "save_dialog.hpp"
#include "wide_text.hpp"

using namespace brevolan::windows_platform;
using namespace std::chrono_literals;

namespace {

struct Seen {
    HWND window = nullptr;
    std::wstring title;
    std::vector<std::wstring> texts;  // of the window's controls
};

std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK collect_control(HWND control, LPARAM seen) {
    if (IsWindowVisible(control)) reinterpret_cast<Seen*>(seen)->texts.push_back(text_of(control));
    return TRUE;
}

struct Search {
    DWORD process;
    HWND found = nullptr;
};

BOOL CALLBACK match_window(HWND window, LPARAM raw) {
    auto* search = reinterpret_cast<Search*>(raw);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t kind[64] = {};
    GetClassNameW(window, kind, 64);
    if (owner == search->process && IsWindowVisible(window) && std::wstring_view(kind) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Waits for a visible dialog window of the process and notes what it shows.
Seen wait_for_dialog(DWORD process) {
    Seen seen;
    for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
        Search search{process};
        EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            std::this_thread::sleep_for(500ms);  // let it finish laying itself out
            seen.window = search.found;
            seen.title = text_of(search.found);
            EnumChildWindows(search.found, collect_control, reinterpret_cast<LPARAM>(&seen));
            return seen;
        }
        std::this_thread::sleep_for(100ms);
    }
    return seen;
}

bool shows(const Seen& seen, std::wstring_view part) {
    for (const std::wstring& text : seen.texts)
        if (text.find(part) != std::wstring::npos) return true;
    return false;
}

// Answers the save dialog from another thread, as the user would with a button.
struct Answer {
    WPARAM button;
    Seen seen;
};

std::optional<std::string> answer_save_dialog(std::string_view name, std::string_view extension, Answer& answer) {
    std::thread user([&] {
        answer.seen = wait_for_dialog(GetCurrentProcessId());
        if (answer.seen.window != nullptr) PostMessageW(answer.seen.window, WM_COMMAND, answer.button, 0);
    });
    auto path = choose_save_path(name, extension);
    user.join();
    return path;
}

std::string unique_name(const char* stem) {
    return std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
}

}  // namespace

TEST(SaveDialogWindow, AnswersNothingWhenCancelled) {
    Answer answer{IDCANCEL, {}};
    const std::string name = unique_name("Lageprojekt") + ".brevlo.json";
    EXPECT_EQ(answer_save_dialog(name, "json", answer), std::nullopt);
    ASSERT_NE(answer.seen.window, nullptr) << "the dialog was shown";
    EXPECT_TRUE(shows(answer.seen, to_wide(name))) << "the proposed name";
}

TEST(SaveDialogWindow, AnswersTheFullPathOfTheChosenFileWithItsExtension) {
    Answer answer{IDOK, {}};
    const std::string stem = unique_name("Lagefilm");
    const auto path = answer_save_dialog(stem, "html", answer);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->ends_with("\\" + stem + ".html")) << *path;
    EXPECT_EQ(path->substr(1, 2), ":\\") << *path;
    EXPECT_TRUE(shows(answer.seen, L"Brevolan")) << "the one file type";
    EXPECT_EQ(GetFileAttributesW(to_wide(*path).c_str()), INVALID_FILE_ATTRIBUTES) << "the dialog writes nothing";
}

#ifdef BREVOLAN_EXE

namespace {

struct Outcome {
    DWORD exit_code = 0;
    std::string error_output;
    Seen dialog;
};

// Starts the executable with its standard error on a pipe and, when a dialog is
// expected, answers it with OK.
Outcome run_executable(bool expect_dialog) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_raw = nullptr, write_raw = nullptr;
    EXPECT_TRUE(CreatePipe(&read_raw, &write_raw, &inherit, 1 << 16));
    const UniqueHandle reader(read_raw);
    UniqueHandle writer(write_raw);
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = writer.get();
    startup.hStdOutput = writer.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION started{};
    std::wstring command = L"\"" + to_wide(BREVOLAN_EXE) + L"\"";
    Outcome run;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        ADD_FAILURE() << "cannot start " << BREVOLAN_EXE;
        return run;
    }
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    writer.reset();

    if (expect_dialog) {
        run.dialog = wait_for_dialog(started.dwProcessId);
        EXPECT_EQ(WaitForSingleObject(process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the process waits for the dialog";
        if (run.dialog.window != nullptr) PostMessageW(run.dialog.window, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(WaitForSingleObject(process.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    GetExitCodeProcess(process.get(), &run.exit_code);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(reader.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) run.error_output.append(buffer, got);
    return run;
}

struct RegistryKeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};

constexpr const wchar_t* kRuntimeKey =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

}  // namespace

TEST(MissingWebView, ShowsTheRuntimesErrorDialogThenEndsWith101) {
    const Outcome run = run_executable(true);
    ASSERT_NE(run.dialog.window, nullptr) << "a dialog was shown";
    EXPECT_EQ(run.dialog.title, L"Error");
    EXPECT_TRUE(shows(run.dialog, L"Could not find the WebView2 Runtime."));
    EXPECT_TRUE(shows(run.dialog, L"Make sure it is installed or download it from "));
    EXPECT_TRUE(shows(run.dialog, L"https://developer.microsoft.com/microsoft-edge/webview2/"));
    EXPECT_TRUE(shows(run.dialog, L"You may have it installed on another user account, but it is not available for this one."));
    EXPECT_TRUE(shows(run.dialog, L"OK"));

    EXPECT_EQ(run.exit_code, 101u);
    EXPECT_NE(run.error_output.find("\nthread 'main' ("), std::string::npos) << run.error_output;
    EXPECT_NE(run.error_output.find(":\nFailed to setup app: WebView2 Runtime not found\n"), std::string::npos)
        << run.error_output;
    EXPECT_EQ(run.error_output.find("Startfehler"), std::string::npos) << run.error_output;
}

TEST(MissingWebView, EndsWith101WithoutADialogWhenTheLoaderFindsNoRuntimeBehindItsRecord) {
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRuntimeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    const std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser> key(created);
    const wchar_t version[] = L"120.0.2210.91";
    RegSetValueExW(key.get(), L"pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);

    const Outcome run = run_executable(false);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\EdgeUpdate");

    EXPECT_EQ(run.exit_code, 101u);
    EXPECT_NE(run.error_output.find(":\nFailed to setup app: the WebView2 environment could not be created: "),
              std::string::npos)
        << run.error_output;
}

#endif
