#include "file_write.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "command_handler.hpp"
#include "files_beside.hpp"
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

namespace {

using brevolan::windows_platform::FilePlacing;

// The files flushed through the injected call, by name.
std::vector<std::wstring> flushed;
bool flush_fails = false;

BOOL WINAPI recorded_flush(HANDLE file) {
    wchar_t name[MAX_PATH * 4] = {};
    GetFinalPathNameByHandleW(file, name, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    flushed.emplace_back(fs::path(name).filename().wstring());
    if (flush_fails) {
        SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    }
    return FlushFileBuffers(file);
}

}  // namespace

// A scanner or indexer holds the file just written open for a moment; an editor or a sync
// client may hold it for good, sharing all but its deletion, which a replacement needs.
TEST_F(FileWrite, WaitsForAMomentaryHolderOfTheTargetAndWritesOverOneThatRefusesItsDeletion) {
    constexpr DWORD kAllButDeletion = FILE_SHARE_READ | FILE_SHARE_WRITE;
    struct Case {
        const char* what;
        DWORD held_ms;  // at most: let go once the write has answered
        DWORD sharing;
        bool written;
        ULONGLONG at_most_ms;
    };
    const Case cases[] = {{"held for 300 ms", 300, kAllButDeletion, true, 500},
                          {"held for 300 ms, sharing only its reading", 300, FILE_SHARE_READ, true, 3000},
                          {"held for 5 s", 5000, kAllButDeletion, true, 500},
                          {"held for 5 s, sharing only its reading", 5000, FILE_SHARE_READ, false, 3000}};
    for (const Case& c : cases) {
        const std::string p = path("gehalten.json");
        std::ofstream(from_utf8(p), std::ios::trunc) << "alter, längerer Text";
        const HANDLE held =
            CreateFileW(from_utf8(p).c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const HANDLE released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread holder([&] {
            WaitForSingleObject(released, c.held_ms);
            CloseHandle(held);
        });
        flushed.clear();
        const ULONGLONG started = GetTickCount64();
        const auto outcome = write_text_file(p, "neu", FilePlacing{.flush = recorded_flush});
        const ULONGLONG took = GetTickCount64() - started;
        const std::string at_answer = read(p);
        SetEvent(released);
        holder.join();
        CloseHandle(released);
        EXPECT_LT(took, c.at_most_ms) << c.what;
        if (c.written) {
            EXPECT_EQ(outcome, std::nullopt) << c.what;
            EXPECT_EQ(at_answer, "neu") << c.what << ": all of it, and nothing of the old text";
            EXPECT_EQ(flushed, std::vector<std::wstring>{L"gehalten.json"}) << c.what << ": on the disk when answered";
        } else {
            ASSERT_TRUE(outcome) << c.what;
            EXPECT_TRUE(*outcome == os_error_text(ERROR_ACCESS_DENIED) || *outcome == os_error_text(ERROR_SHARING_VIOLATION))
                << *outcome;
            EXPECT_EQ(at_answer, "alter, längerer Text") << c.what << ": the target is intact";
            EXPECT_GE(took, 900u) << c.what << ": tried again for about a second";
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

// How the file system answers the replacement, and what the shell asked of it.
enum class Answer { Replaces, Halfway, HalfwayAndAFileAppears, HeldThenReplaces, NotSupported };
Answer answer;
int replace_calls = 0;
std::vector<std::wstring> moved_to;
// Until when a held replacement is refused, and with which error.
ULONGLONG held_until = 0;
DWORD held_error = 0;
// Moves of the new file (.tmp) or of the backup (.old) that the file system refuses.
bool new_file_stuck = false;
bool backup_stuck = false;

BOOL WINAPI fake_replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD, LPVOID, LPVOID) {
    ++replace_calls;
    switch (answer) {
        case Answer::HeldThenReplaces:
            if (GetTickCount64() < held_until) {
                // Halfway: the old text went to the backup, and the new file is held.
                if (held_error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
                SetLastError(held_error);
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
        case Answer::NotSupported: SetLastError(ERROR_NOT_SUPPORTED); return FALSE;
    }
    return FALSE;
}

BOOL WINAPI recorded_move(LPCWSTR from, LPCWSTR to, DWORD flags) {
    moved_to.emplace_back(fs::path(to).filename().wstring());
    EXPECT_NE(flags & MOVEFILE_WRITE_THROUGH, 0u) << "a move returns once it is on the disk";
    const std::wstring_view source(from);
    const bool new_file_held = answer == Answer::HeldThenReplaces && GetTickCount64() < held_until;
    if (((new_file_stuck || new_file_held) && source.ends_with(L".tmp")) || (backup_stuck && source.ends_with(L".old"))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return MoveFileExW(from, to, flags);
}

void answer_as(Answer how, bool new_stuck = false, bool backup_too = false, bool unflushable = false) {
    answer = how;
    new_file_stuck = new_stuck;
    backup_stuck = backup_too;
    flush_fails = unflushable;
    replace_calls = 0;
    moved_to.clear();
    flushed.clear();
}

}  // namespace

// An existing file keeps what the system keeps beside its bytes (its permissions, its
// creation time, its streams) only when it is replaced, not moved over; and whatever the
// file system does halfway, one of the two texts is at the target's name, the new one
// where it can be, and the write says so only when the new one is there and on the disk.
// A move is written through; a replacement is not, so the replaced file is flushed.
TEST_F(FileWrite, ReplacesAnExistingFileAndNeverLeavesItMissing) {
    struct Case {
        const char* what;
        bool exists;
        Answer answer;
        bool new_stuck, backup_stuck, unflushable;
        bool succeeds;
        const char* at_target;  // nullptr: nothing there
        std::size_t left_beside;
        int replace_calls;
        std::vector<std::wstring> moved_to;
        std::vector<std::wstring> flushed;
    };
    const Case cases[] = {
        {"an existing file, replaced", true, Answer::Replaces, false, false, false, true, "neu", 0, 1, {},
         {L"alt.json"}},
        {"replaced, but the flush fails: the backup stays", true, Answer::Replaces, false, false, true, false, "neu",
         1, 1, {}, {L"alt.json"}},
        {"a new file, moved into place", false, Answer::Replaces, false, false, false, true, "neu", 0, 0,
         {L"neu.json"}, {}},
        {"halfway: the new file is moved into place", true, Answer::Halfway, false, false, false, true, "neu", 0, 1,
         {L"alt.json"}, {}},
        {"halfway, both stuck: both texts are kept", true, Answer::Halfway, true, true, false, false, nullptr, 2, 1,
         {L"alt.json", L"alt.json"}, {}},
        {"halfway, and another file appeared there: the old text is kept", true, Answer::HalfwayAndAFileAppears,
         false, false, false, false, "fremd", 1, 1, {}, {}},
        {"a file system that cannot replace: moved instead", true, Answer::NotSupported, false, false, false, true,
         "neu", 0, 1, {L"alt.json"}, {}},
    };
    const FilePlacing placing{fake_replace, recorded_move, recorded_flush};
    for (const Case& c : cases) {
        remove_tree(L"\\\\?\\" + dir_.wstring());
        fs::create_directories(dir_);
        const std::string p = path(c.exists ? "alt.json" : "neu.json");
        if (c.exists) std::ofstream(from_utf8(p)) << "alt";
        answer_as(c.answer, c.new_stuck, c.backup_stuck, c.unflushable);
        const auto outcome = write_text_file(p, "neu", placing);
        EXPECT_EQ(!outcome.has_value(), c.succeeds) << c.what;
        EXPECT_EQ(fs::exists(from_utf8(p)), c.at_target != nullptr) << c.what;
        if (c.at_target != nullptr) {
            EXPECT_EQ(read(p), c.at_target) << c.what;
        }
        EXPECT_EQ(replace_calls, c.replace_calls) << c.what;
        EXPECT_EQ(moved_to, c.moved_to) << c.what;
        EXPECT_EQ(flushed, c.flushed) << c.what;
        EXPECT_EQ(entries(), (c.at_target != nullptr ? 1u : 0u) + c.left_beside) << c.what;

        // The next write that succeeds takes along what this one left.
        flush_fails = false;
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

// A replacement refused for a passing hold, before anything moved or after the system
// moved the old text back, is tried again within the one deadline.
TEST_F(FileWrite, TriesAHeldReplacementAgainForAboutASecond) {
    struct Case {
        const char* what;
        DWORD error;
        ULONGLONG held_ms;
        bool written;
    };
    // Halfway, the shell puts the old text back itself.
    const Case cases[] = {
        {"the old file held for 300 ms", ERROR_UNABLE_TO_REMOVE_REPLACED, 300, true},
        {"the new file held for 300 ms", ERROR_UNABLE_TO_MOVE_REPLACEMENT, 300, true},
        {"the new file held for 300 ms, found halfway", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, 300, true},
        {"the new file held for 5 s", ERROR_UNABLE_TO_MOVE_REPLACEMENT, 5000, false},
        {"the new file held for 5 s, found halfway", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, 5000, false},
    };
    for (const Case& c : cases) {
        const std::string p = path("gehalten.json");
        std::ofstream(from_utf8(p), std::ios::trunc) << "alt";
        answer_as(Answer::HeldThenReplaces);
        held_error = c.error;
        const ULONGLONG started = GetTickCount64();
        held_until = started + c.held_ms;
        const auto outcome = write_text_file(p, "neu", FilePlacing{fake_replace, recorded_move, recorded_flush});
        const ULONGLONG took = GetTickCount64() - started;
        EXPECT_GT(replace_calls, 1) << c.what;
        if (c.written) {
            EXPECT_EQ(outcome, std::nullopt) << c.what;
            EXPECT_EQ(read(p), "neu") << c.what;
        } else {
            EXPECT_EQ(outcome, os_error_text(ERROR_UNABLE_TO_MOVE_REPLACEMENT)) << c.what;
            EXPECT_EQ(read(p), "alt") << c.what;
            EXPECT_GE(took, 900u) << c.what;
            EXPECT_LT(took, 3000u) << c.what;
        }
        EXPECT_EQ(entries(), 1u) << c.what;
    }
}

namespace {

using brevolan::windows_platform::Beside;
using brevolan::windows_platform::Writer;

// A process of this computer that runs until the owner goes, or one that has ended.
struct OtherProcess {
    PROCESS_INFORMATION started{};
    explicit OtherProcess(bool ends) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                   nullptr, &startup, &started));
        if (ends) finish();
    }
    ~OtherProcess() { finish(); }
    void finish() {
        if (started.hProcess == nullptr) return;
        TerminateProcess(started.hProcess, 0);
        WaitForSingleObject(started.hProcess, 10000);
        CloseHandle(started.hThread);
        CloseHandle(std::exchange(started.hProcess, nullptr));
    }
};

}  // namespace

// Another writer (another account, or another computer on a shared folder) may be
// between its write and its replacement, or in the middle of a halfway recovery: only
// what no live write can still use is removed.
TEST_F(FileWrite, RemovesOnlyWhatNoLiveWriteCanStillUse) {
    const std::string p = path("ziel.json");
    std::ofstream(from_utf8(p)) << "alt";
    const Beside beside(dir_.wstring() + L"\\ziel.json");
    const Writer self = Writer::current();
    const OtherProcess running(false);
    const OtherProcess ended(true);
    const DWORD ended_id = ended.started.dwProcessId;
    struct Leftover {
        std::wstring name;
        bool kept;
    };
    const Leftover leftovers[] = {
        {beside.name_of(self, 7, L".tmp"), false},
        {beside.name_of(self, 8, L".old"), false},
        {beside.name_of({self.computer, running.started.dwProcessId}, 0, L".tmp"), true},
        {beside.name_of({self.computer, running.started.dwProcessId}, 0, L".old"), true},
        {beside.name_of({self.computer, ended_id}, 3, L".tmp"), false},
        {beside.name_of({self.computer, ended_id}, 3, L".old"), false},
        {beside.name_of({self.computer ^ 1, ended_id}, 4, L".tmp"), true},  // another computer's
        {beside.name_of({self.computer ^ 1, ended_id}, 4, L".old"), true},
        {beside.family + std::to_wstring(ended_id) + L"-5.tmp", true},  // not of a form this program writes
        {Beside(dir_.wstring() + L"\\andere.json").name_of(self, 9, L".tmp"), true},
    };
    std::set<std::wstring> expected{L"ziel.json"};
    for (const Leftover& leftover : leftovers) {
        std::ofstream(dir_ / leftover.name) << "übrig";
        if (leftover.kept) expected.insert(leftover.name);
    }

    ASSERT_EQ(write_text_file(p, "neu"), std::nullopt);
    std::set<std::wstring> found;
    for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename().wstring());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(read(p), "neu");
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
