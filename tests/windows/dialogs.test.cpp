// The real dialogs on a display: the save dialog as the user answers it, and the
// executable's dialog for a missing web view runtime.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dialog_watch.hpp"
#include "handles.hpp"
#include "save_dialog.hpp"
#include "wide_text.hpp"

using namespace brevolan::windows_platform;
using namespace std::chrono_literals;
using namespace dialog_watch;

namespace {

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

// The window a later start raises is the dialog the user sees, told once it is on screen
// and untold once it is gone.
TEST(SaveDialogWindow, TellsItsWindowWhileItIsShown) {
    std::vector<HWND> told;
    ShownDialog shown;
    shown.tell_window([&](HWND window) { told.push_back(window); });
    Seen seen;
    std::thread user([&] {
        seen = wait_for_dialog(GetCurrentProcessId());
        if (seen.window != nullptr) PostMessageW(seen.window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(choose_save_path(unique_name("Lageprojekt") + ".brevlo.json", "json", create_system_save_dialog, &shown),
              std::nullopt);
    user.join();
    ASSERT_NE(seen.window, nullptr);
    EXPECT_EQ(told, (std::vector<HWND>{seen.window, nullptr}));
}

#ifdef BREVOLAN_EXE

namespace {

struct Outcome {
    DWORD exit_code = 0;
    std::string error_output;
    Seen dialog;
};

// A start of the executable with its standard error on a pipe.
struct Started {
    UniqueHandle process;
    UniqueHandle reader;
    DWORD id = 0;
};

Started start_executable() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_raw = nullptr, write_raw = nullptr;
    EXPECT_TRUE(CreatePipe(&read_raw, &write_raw, &inherit, 1 << 16));
    Started run;
    run.reader.reset(read_raw);
    const UniqueHandle writer(write_raw);
    SetHandleInformation(run.reader.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = writer.get();
    startup.hStdOutput = writer.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION started{};
    std::wstring command = L"\"" + to_wide(BREVOLAN_EXE) + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        ADD_FAILURE() << "cannot start " << BREVOLAN_EXE;
        return run;
    }
    run.process.reset(started.hProcess);
    CloseHandle(started.hThread);
    run.id = started.dwProcessId;
    return run;
}

// Waits for the start's end and reads what it reported.
void finish(Started& started, Outcome& run) {
    if (!started.process) return;
    EXPECT_EQ(WaitForSingleObject(started.process.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    GetExitCodeProcess(started.process.get(), &run.exit_code);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(started.reader.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        run.error_output.append(buffer, got);
}

// Starts the executable and, when a dialog is expected, answers it with OK.
Outcome run_executable(bool expect_dialog) {
    Started started = start_executable();
    Outcome run;
    if (!started.process) return run;
    if (expect_dialog) {
        run.dialog = wait_for_dialog(started.id);
        EXPECT_EQ(WaitForSingleObject(started.process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the process waits for the dialog";
        if (run.dialog.window != nullptr) PostMessageW(run.dialog.window, WM_COMMAND, IDOK, 0);
    }
    finish(started, run);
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

// The first start's dialog holds nothing: a second start says what the first says and
// never that Brevolan hangs.
TEST(MissingWebView, ASecondStartDuringTheDialogShowsItsOwnAndNeverSaysTheProgramHangs) {
    Started first = start_executable();
    Outcome first_run;
    first_run.dialog = wait_for_dialog(first.id);
    ASSERT_NE(first_run.dialog.window, nullptr);

    Started second = start_executable();
    const ULONGLONG asked = GetTickCount64();
    Outcome second_run;
    second_run.dialog = wait_for_dialog(second.id, std::chrono::seconds(15));
    const ULONGLONG took = GetTickCount64() - asked;
    for (Outcome* run : {&second_run, &first_run})
        if (run->dialog.window != nullptr) PostMessageW(run->dialog.window, WM_COMMAND, IDOK, 0);
    finish(second, second_run);
    finish(first, first_run);

    EXPECT_TRUE(shows(second_run.dialog, L"Could not find the WebView2 Runtime."));
    EXPECT_FALSE(shows(second_run.dialog, L"reagiert aber nicht"));
    EXPECT_LT(took, 4500u) << "without waiting for a window of the first";
    EXPECT_EQ(first_run.exit_code, 101u);
    EXPECT_EQ(second_run.exit_code, 101u);
}

// The updater's record of an uninstalled runtime is no runtime: the loader decides.
TEST(MissingWebView, ShowsTheDialogForAStaleRuntimeRecordToo) {
    struct Case {
        const wchar_t* version;
    };
    for (const Case c : {Case{L"120.0.2210.91"}, Case{L"0.0.0.0"}}) {
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRuntimeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        const std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser> key(created);
        RegSetValueExW(key.get(), L"pv", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.version),
                       static_cast<DWORD>((wcslen(c.version) + 1) * sizeof(wchar_t)));

        const Outcome run = run_executable(true);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\EdgeUpdate");

        EXPECT_TRUE(shows(run.dialog, L"Could not find the WebView2 Runtime.")) << c.version;
        EXPECT_EQ(run.exit_code, 101u);
        // Whether the loader or the environment's creation finds the runtime missing.
        EXPECT_NE(run.error_output.find(":\nFailed to setup app: "), std::string::npos) << run.error_output;
        EXPECT_EQ(run.error_output.find("(os error "), std::string::npos) << "a result in hexadecimal";
    }
}

#endif
