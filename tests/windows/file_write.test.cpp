#include "file_write.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "command_handler.hpp"
#include "os_error_text.hpp"
#include "windows_commands.hpp"

namespace fs = std::filesystem;
using brevolan::windows_platform::os_error_text;
using brevolan::windows_platform::write_text_file;

namespace {

std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

fs::path from_utf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

void remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_tree(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

class FileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("brevolan-write-" + std::to_string(GetCurrentProcessId()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        remove_tree(L"\\\\?\\" + dir_.wstring());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // In the extended-length form, for the folders past the classic limit.
        remove_tree(L"\\\\?\\" + dir_.wstring());
    }
    // The path as the page sends it: UTF-8 with backslashes.
    std::string path(const std::string& name) const { return utf8(dir_) + "\\" + name; }
    static std::string read(const std::string& p) {
        std::ifstream in(from_utf8(p), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

}  // namespace

TEST_F(FileWrite, PutsExactlyTheUtf8BytesOfTheContentInTheFile) {
    const std::string p = path("Lageprojekt-Übung.brevlo.json");
    ASSERT_EQ(write_text_file(p, "\xC3\x84\n"), std::nullopt);
    EXPECT_EQ(read(p), "\xC3\x84\n");
    EXPECT_TRUE(fs::exists(dir_ / fs::path(u8"Lageprojekt-Übung.brevlo.json"))) << "the name is taken as UTF-8";

    ASSERT_EQ(write_text_file(p, std::string(10000, 'L')), std::nullopt);
    ASSERT_EQ(write_text_file(p, "kurz"), std::nullopt);
    EXPECT_EQ(read(p), "kurz");

    ASSERT_EQ(write_text_file(p, ""), std::nullopt);
    EXPECT_EQ(fs::file_size(from_utf8(p)), 0u);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

TEST_F(FileWrite, ReportsFailuresWithTheSystemsMessageAndCode) {
    EXPECT_EQ(write_text_file(path("fehlt\\a.json"), "x"), os_error_text(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(os_error_text(ERROR_PATH_NOT_FOUND).ends_with(" (os error 3)"));
    EXPECT_FALSE(fs::exists(dir_ / "fehlt")) << "no folder is created";

    const std::string readonly = path("ro.json");
    std::ofstream(from_utf8(readonly)) << "bleibt";
    SetFileAttributesW(from_utf8(readonly).c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(write_text_file(readonly, "x"), os_error_text(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(os_error_text(ERROR_ACCESS_DENIED).ends_with(" (os error 5)"));
    EXPECT_EQ(read(readonly), "bleibt");

    EXPECT_EQ(write_text_file(utf8(dir_), "x"), os_error_text(ERROR_ACCESS_DENIED)) << "a folder";
    EXPECT_EQ(write_text_file("", "x"), os_error_text(ERROR_PATH_NOT_FOUND)) << "an empty path";
    EXPECT_EQ(write_text_file(path("a") + std::string(1, '\0') + "b.json", "x"),
              "strings passed to WinAPI cannot contain NULs");
    EXPECT_EQ(entries(), 1u) << "nothing but the read-only file";
}

TEST_F(FileWrite, HandsTheAttributesOfAReplacedFileOn) {
    const std::string p = path("versteckt.json");
    std::ofstream(from_utf8(p)) << "alt";
    SetFileAttributesW(from_utf8(p).c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_EQ(write_text_file(p, "neu"), std::nullopt);
    EXPECT_EQ(read(p), "neu");
    EXPECT_NE(GetFileAttributesW(from_utf8(p).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// A scanner or indexer holds the file just written open, sharing all but its deletion.
TEST_F(FileWrite, WaitsForAMomentaryHolderOfTheTargetButNotForever) {
    struct Case {
        const char* what;
        DWORD held_ms;  // at most: let go once the write has answered
        bool written;
    };
    const Case cases[] = {{"held for 300 ms", 300, true}, {"held for 5 s", 5000, false}};
    for (const Case& c : cases) {
        const std::string p = path("gehalten.json");
        std::ofstream(from_utf8(p), std::ios::trunc) << "alt";
        const HANDLE held = CreateFileW(from_utf8(p).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const HANDLE released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread holder([&] {
            WaitForSingleObject(released, c.held_ms);
            CloseHandle(held);
        });
        const ULONGLONG started = GetTickCount64();
        const auto outcome = write_text_file(p, "neu");
        const ULONGLONG took = GetTickCount64() - started;
        const std::string while_held = read(p);
        SetEvent(released);
        holder.join();
        CloseHandle(released);
        if (c.written) {
            EXPECT_EQ(outcome, std::nullopt) << c.what;
            EXPECT_EQ(read(p), "neu") << c.what;
        } else {
            ASSERT_TRUE(outcome) << c.what;
            EXPECT_TRUE(*outcome == os_error_text(ERROR_ACCESS_DENIED) || *outcome == os_error_text(ERROR_SHARING_VIOLATION))
                << *outcome;
            EXPECT_EQ(while_held, "alt") << c.what << ": the target is intact";
            EXPECT_EQ(read(p), "alt") << c.what;
            EXPECT_GE(took, 900u) << c.what << ": tried again for about a second";
            EXPECT_LT(took, 3000u) << c.what;
        }
        EXPECT_EQ(entries(), 1u) << c.what << ": no temporary file is left behind";
    }
}

TEST_F(FileWrite, TakesRelativePathsFromTheCurrentFolderAndLongPathsWhole) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const auto relative = write_text_file("relativ.json", "r");
    fs::current_path(previous);
    ASSERT_EQ(relative, std::nullopt);
    EXPECT_EQ(read(path("relativ.json")), "r");

    // Past the classic limit of 260 characters.
    fs::path deep = dir_;
    for (int i = 0; i < 6; ++i) deep /= std::string(50, static_cast<char>('a' + i));
    fs::create_directories(L"\\\\?\\" + deep.wstring());
    const std::string long_path = utf8(deep / "Lagefilm-Einsatz.html");
    ASSERT_GT(long_path.size(), 260u);
    ASSERT_EQ(write_text_file(long_path, "<html></html>"), std::nullopt);
    std::ifstream in(fs::path(L"\\\\?\\" + (deep / "Lagefilm-Einsatz.html").wstring()), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<html></html>");
}

TEST_F(FileWrite, AnswersThePagesCommandThroughTheHandler) {
    brevolan::windows_platform::WindowsCommands commands;
    const auto written = brevolan::handle_command(
        "write_text_file", nlohmann::json{{"path", path("a.json")}, {"content", "{}"}}, commands);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->ok);
    EXPECT_TRUE(written->value.is_null());
    EXPECT_EQ(read(path("a.json")), "{}");

    const auto refused = brevolan::handle_command(
        "write_text_file", nlohmann::json{{"path", path("fehlt\\a.json")}, {"content", "{}"}}, commands);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->value, os_error_text(ERROR_PATH_NOT_FOUND));
}

namespace {

using brevolan::windows_platform::FilePlacing;

// How the file system answers the replacement, and what the shell asked of it.
enum class Answer { Replaces, Halfway, NeitherMoved, HeldThenReplaces, NotSupported };
Answer answer;
int replace_calls = 0;
std::vector<std::wstring> moved_to;
ULONGLONG held_until = 0;

BOOL WINAPI fake_replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD, LPVOID, LPVOID) {
    ++replace_calls;
    switch (answer) {
        case Answer::HeldThenReplaces:
            if (GetTickCount64() < held_until) {
                SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
                return FALSE;
            }
            [[fallthrough]];
        case Answer::Replaces:
            MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
            return MoveFileExW(replacement, replaced, 0);
        case Answer::Halfway:
            MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
            SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
            return FALSE;
        case Answer::NeitherMoved: SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT); return FALSE;
        case Answer::NotSupported: SetLastError(ERROR_NOT_SUPPORTED); return FALSE;
    }
    return FALSE;
}

BOOL WINAPI recorded_move(LPCWSTR from, LPCWSTR to, DWORD flags) {
    moved_to.emplace_back(fs::path(to).filename().wstring());
    return MoveFileExW(from, to, flags);
}

}  // namespace

// An existing file keeps what the system keeps beside its bytes (its permissions, its
// creation time, its streams) only when it is replaced, not moved over; and whatever the
// file system does halfway, the target is never left missing.
TEST_F(FileWrite, ReplacesAnExistingFileAndNeverLeavesItMissing) {
    struct Case {
        const char* what;
        bool exists;
        Answer answer;
        bool written;
        int replace_calls;
        std::vector<std::wstring> moved_to;
    };
    const Case cases[] = {
        {"an existing file, replaced", true, Answer::Replaces, true, 1, {}},
        {"a new file, moved into place", false, Answer::Replaces, true, 0, {L"neu.json"}},
        {"the system stops halfway: the old file is put back", true, Answer::Halfway, false, 1, {L"alt.json"}},
        {"neither file moved", true, Answer::NeitherMoved, false, 1, {}},
        {"a file system that cannot replace: moved instead", true, Answer::NotSupported, true, 1, {L"alt.json"}},
    };
    const FilePlacing placing{fake_replace, recorded_move};
    for (const Case& c : cases) {
        const std::string p = path(c.exists ? "alt.json" : "neu.json");
        for (const char* name : {"alt.json", "neu.json"}) std::filesystem::remove(from_utf8(path(name)));
        if (c.exists) std::ofstream(from_utf8(p)) << "alt";
        answer = c.answer;
        replace_calls = 0;
        moved_to.clear();
        const auto outcome = write_text_file(p, "neu", placing);
        EXPECT_EQ(outcome.has_value(), !c.written) << c.what;
        EXPECT_EQ(read(p), c.written ? "neu" : "alt") << c.what;
        EXPECT_EQ(replace_calls, c.replace_calls) << c.what;
        EXPECT_EQ(moved_to, c.moved_to) << c.what;
        EXPECT_EQ(entries(), 1u) << c.what << ": neither the new file nor the backup is left behind";
    }
}

TEST_F(FileWrite, TriesAHeldReplacementAgainForAboutASecond) {
    const std::string p = path("gehalten.json");
    std::ofstream(from_utf8(p)) << "alt";
    answer = Answer::HeldThenReplaces;
    replace_calls = 0;
    held_until = GetTickCount64() + 300;
    EXPECT_EQ(write_text_file(p, "neu", FilePlacing{fake_replace, recorded_move}), std::nullopt);
    EXPECT_EQ(read(p), "neu");
    EXPECT_GT(replace_calls, 1);
    EXPECT_EQ(entries(), 1u);
}
