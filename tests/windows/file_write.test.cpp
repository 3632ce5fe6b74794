#include "file_write.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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

// A scanner or indexer holds the file just written open, sharing all but its deletion, or
// only its reading.
TEST_F(FileWrite, WaitsForAMomentaryHolderOfTheTargetButNotForever) {
    constexpr DWORD kAllButDeletion = FILE_SHARE_READ | FILE_SHARE_WRITE;
    struct Case {
        const char* what;
        DWORD held_ms;  // at most: let go once the write has answered
        DWORD sharing;
        bool written;
    };
    const Case cases[] = {{"held for 300 ms", 300, kAllButDeletion, true},
                          {"held for 300 ms, sharing only its reading", 300, FILE_SHARE_READ, true},
                          {"held for 5 s", 5000, kAllButDeletion, false},
                          {"held for 5 s, sharing only its reading", 5000, FILE_SHARE_READ, false}};
    for (const Case& c : cases) {
        const std::string p = path("gehalten.json");
        std::ofstream(from_utf8(p), std::ios::trunc) << "alt";
        const HANDLE held =
            CreateFileW(from_utf8(p).c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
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
enum class Answer { Replaces, Halfway, HalfwayAndAFileAppears, NeitherMoved, HeldThenReplaces, NotSupported };
Answer answer;
int replace_calls = 0;
std::vector<std::wstring> moved_to;
ULONGLONG held_until = 0;
// Moves of the new file (.tmp) or of the backup (.old) that the file system refuses.
bool new_file_stuck = false;
bool backup_stuck = false;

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
        case Answer::HalfwayAndAFileAppears:
            MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
            if (answer == Answer::HalfwayAndAFileAppears) std::ofstream(fs::path(replaced)) << "fremd";
            SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
            return FALSE;
        case Answer::NeitherMoved: SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT); return FALSE;
        case Answer::NotSupported: SetLastError(ERROR_NOT_SUPPORTED); return FALSE;
    }
    return FALSE;
}

BOOL WINAPI recorded_move(LPCWSTR from, LPCWSTR to, DWORD flags) {
    moved_to.emplace_back(fs::path(to).filename().wstring());
    const std::wstring_view source(from);
    if ((new_file_stuck && source.ends_with(L".tmp")) || (backup_stuck && source.ends_with(L".old"))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return MoveFileExW(from, to, flags);
}

void answer_as(Answer how, bool new_stuck = false, bool backup_too = false) {
    answer = how;
    new_file_stuck = new_stuck;
    backup_stuck = backup_too;
    replace_calls = 0;
    moved_to.clear();
}

}  // namespace

// An existing file keeps what the system keeps beside its bytes (its permissions, its
// creation time, its streams) only when it is replaced, not moved over; and whatever the
// file system does halfway, one of the two texts is at the target's name, the new one
// where it can be, and the write says so only when the new one is.
TEST_F(FileWrite, ReplacesAnExistingFileAndNeverLeavesItMissing) {
    struct Case {
        const char* what;
        bool exists;
        Answer answer;
        bool new_stuck, backup_stuck;
        const char* at_target;  // nullptr: nothing there
        std::size_t left_beside;
        int replace_calls;
        std::vector<std::wstring> moved_to;
    };
    const Case cases[] = {
        {"an existing file, replaced", true, Answer::Replaces, false, false, "neu", 0, 1, {}},
        {"a new file, moved into place", false, Answer::Replaces, false, false, "neu", 0, 0, {L"neu.json"}},
        {"halfway: the new file is moved into place", true, Answer::Halfway, false, false, "neu", 0, 1, {L"alt.json"}},
        {"halfway, the new file stuck: the old one is put back", true, Answer::Halfway, true, false, "alt", 0, 1,
         {L"alt.json", L"alt.json"}},
        {"halfway, both stuck: both texts are kept", true, Answer::Halfway, true, true, nullptr, 2, 1,
         {L"alt.json", L"alt.json"}},
        {"halfway, and another file appeared there: the old text is kept", true, Answer::HalfwayAndAFileAppears, false,
         false, "fremd", 1, 1, {}},
        {"neither file moved", true, Answer::NeitherMoved, false, false, "alt", 0, 1, {}},
        {"a file system that cannot replace: moved instead", true, Answer::NotSupported, false, false, "neu", 0, 1,
         {L"alt.json"}},
    };
    const FilePlacing placing{fake_replace, recorded_move};
    for (const Case& c : cases) {
        remove_tree(L"\\\\?\\" + dir_.wstring());
        fs::create_directories(dir_);
        const std::string p = path(c.exists ? "alt.json" : "neu.json");
        if (c.exists) std::ofstream(from_utf8(p)) << "alt";
        answer_as(c.answer, c.new_stuck, c.backup_stuck);
        const auto outcome = write_text_file(p, "neu", placing);
        EXPECT_EQ(outcome.has_value(), c.at_target == nullptr || std::string(c.at_target) != "neu")
            << c.what << ": a success only when the new text is there";
        EXPECT_EQ(fs::exists(from_utf8(p)), c.at_target != nullptr) << c.what;
        if (c.at_target != nullptr) {
            EXPECT_EQ(read(p), c.at_target) << c.what;
        }
        EXPECT_EQ(replace_calls, c.replace_calls) << c.what;
        EXPECT_EQ(moved_to, c.moved_to) << c.what;
        EXPECT_EQ(entries(), (c.at_target != nullptr ? 1u : 0u) + c.left_beside) << c.what;

        // The next write that succeeds takes along what this one left.
        EXPECT_EQ(write_text_file(p, "neuer"), std::nullopt) << c.what;
        EXPECT_EQ(read(p), "neuer") << c.what;
        EXPECT_EQ(entries(), 1u) << c.what << ": nothing left beside the target";
    }
}

// Both texts of a write that could put neither back stay on disk, beside the target's
// name, until a later write to that target succeeds; another target's stay.
TEST_F(FileWrite, KeepsBothTextsOfAStuckWriteUntilTheNextWriteToThatTarget) {
    const auto stuck_write = [&](const std::string& name) {
        std::ofstream(from_utf8(path(name))) << "alt " + name;
        answer_as(Answer::Halfway, true, true);
        EXPECT_TRUE(write_text_file(path(name), "neu " + name, FilePlacing{fake_replace, recorded_move}));
    };
    stuck_write("a.json");
    stuck_write("b.json");
    std::multiset<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir_)) kept.insert(read(utf8(entry.path())));
    EXPECT_EQ(kept, (std::multiset<std::string>{"alt a.json", "neu a.json", "alt b.json", "neu b.json"}));

    ASSERT_EQ(write_text_file(path("a.json"), "neuer"), std::nullopt);
    kept.clear();
    for (const auto& entry : fs::directory_iterator(dir_)) kept.insert(read(utf8(entry.path())));
    EXPECT_EQ(kept, (std::multiset<std::string>{"neuer", "alt b.json", "neu b.json"}));
}

TEST_F(FileWrite, TriesAHeldReplacementAgainForAboutASecond) {
    const std::string p = path("gehalten.json");
    std::ofstream(from_utf8(p)) << "alt";
    answer_as(Answer::HeldThenReplaces);
    held_until = GetTickCount64() + 300;
    EXPECT_EQ(write_text_file(p, "neu", FilePlacing{fake_replace, recorded_move}), std::nullopt);
    EXPECT_EQ(read(p), "neu");
    EXPECT_GT(replace_calls, 1);
    EXPECT_EQ(entries(), 1u);
}

namespace {

// Windows refuses a path of MAX_PATH characters or more unless it is in the extended-length
// form; Wine takes any length, so these calls refuse as Windows does.
bool within_classic_limit(LPCWSTR path) { return wcslen(path) < MAX_PATH || std::wstring_view(path).starts_with(L"\\\\?\\"); }

BOOL WINAPI limited_replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID) {
    if (!within_classic_limit(replaced) || !within_classic_limit(replacement) || !within_classic_limit(backup)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return ReplaceFileW(replaced, replacement, backup, flags, nullptr, nullptr);
}

BOOL WINAPI limited_move(LPCWSTR from, LPCWSTR to, DWORD flags) {
    if (!within_classic_limit(from) || !within_classic_limit(to)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return MoveFileExW(from, to, flags);
}

}  // namespace

// A short name in a deep folder: the path itself is within the classic limit, the names
// written beside it are longer.
TEST_F(FileWrite, WritesAShortNameInAFolderJustShortOfTheClassicLimit) {
    for (const std::size_t length : {235u, 259u}) {
        const std::string name = "a.json";
        const std::size_t folder_length = length - name.size() - 1;
        fs::path deep = dir_ / std::to_string(length);
        while (utf8(deep).size() + 1 + 80 < folder_length) deep /= std::string(40, 'o');
        deep /= std::string(folder_length - utf8(deep).size() - 1, 'u');
        const std::wstring extended = L"\\\\?\\" + deep.wstring();
        fs::create_directories(extended);
        const std::string p = utf8(deep / name);
        ASSERT_EQ(p.size(), length);
        const FilePlacing placing{limited_replace, limited_move};
        ASSERT_EQ(write_text_file(p, "neu", placing), std::nullopt) << length;
        ASSERT_EQ(write_text_file(p, "neuer", placing), std::nullopt) << length << ": over the file written before";
        EXPECT_EQ(read(p), "neuer") << length;
        EXPECT_EQ(std::distance(fs::directory_iterator(extended), {}), 1) << length;
    }
}
