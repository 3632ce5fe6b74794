#include "file_write.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <sys/sysmacros.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using brevolan::linux_platform::write_text_file;

namespace {

class FileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/brevolan-write-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
};

}  // namespace

TEST_F(FileWrite, PutsExactlyTheUtf8BytesOfTheContentInTheFile) {
    const std::string p = path("a.json");
    ASSERT_EQ(write_text_file(p, "\xC3\x84\n"), std::nullopt);
    EXPECT_EQ(read(p), "\xC3\x84\n");

    ASSERT_EQ(write_text_file(p, ""), std::nullopt);
    EXPECT_TRUE(fs::exists(p));
    EXPECT_EQ(fs::file_size(p), 0u);

    ASSERT_EQ(write_text_file(p, std::string(10000, 'L')), std::nullopt);
    ASSERT_EQ(write_text_file(p, "kurz"), std::nullopt);
    EXPECT_EQ(read(p), "kurz");
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

TEST_F(FileWrite, KeepsThePermissionsOfAnExistingFileAndWritesThroughALink) {
    const std::string p = path("b.json");
    std::ofstream(p) << "alt";
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(p, path("link.json"));
    ASSERT_EQ(write_text_file(path("link.json"), "neu"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(path("link.json")));
    EXPECT_EQ(read(p), "neu");
    EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileWrite, ReportsFailuresWithTheSystemsMessageAndCode) {
    EXPECT_EQ(write_text_file(path("fehlt/a.json"), "x"), "No such file or directory (os error 2)");
    EXPECT_FALSE(fs::exists(path("fehlt")));

    const std::string readonly = path("ro.json");
    std::ofstream(readonly) << "bleibt";
    fs::permissions(readonly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(write_text_file(readonly, "x"), "Permission denied (os error 13)");
    EXPECT_EQ(read(readonly), "bleibt");

    EXPECT_EQ(write_text_file(std::string("/tmp/a\0b", 8), "x"), "file name contained an unexpected NUL byte");
    EXPECT_EQ(write_text_file(dir_.string(), "x"), "Is a directory (os error 21)");
    EXPECT_EQ(write_text_file("", "x"), "No such file or directory (os error 2)");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileWrite, LeavesTheOldContentWhenAWriteFailsPartWay) {
    const std::string p = path("c.json");
    std::ofstream(p) << "vorher";
    // A file size limit makes the write stop after 4 KiB, for every user alike.
    struct rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto error = write_text_file(p, std::string(100000, 'n'));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(error, "File too large (os error 27)");
    EXPECT_EQ(read(p), "vorher");
    EXPECT_EQ(entries(), 1u);
}

namespace {

// One target of a write, as the test found it and as the write has to leave it.
struct Corner {
    std::string name;
    // Makes the target in `dir`; answers the path to write, or "" when the system does
    // not let this user make it (device nodes and foreign owners need the superuser).
    std::function<std::string(const fs::path& dir)> make;
    std::optional<std::string> error;  // the expected error text, or success
    std::function<void(const fs::path& dir, const std::string& target)> check;
};

struct stat stat_of(const fs::path& p) {
    struct stat st {};
    lstat(p.c_str(), &st);
    return st;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void set_old(const fs::path& p) { fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(24)); }

}  // namespace

TEST_F(FileWrite, LeavesEveryKindOfTargetAsItWasExceptForItsNewContent) {
    const std::string text = "neuer Stand";
    const Corner corners[] = {
        {"a copy of the full device is written in place and reports its error",
         [](const fs::path& d) { return mknod((d / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? (d / "full").string() : ""; },
         "No space left on device (os error 28)",
         [](const fs::path& d, const std::string&) { EXPECT_TRUE(S_ISCHR(stat_of(d / "full").st_mode)); }},
        {"a copy of the null device stays a device",
         [](const fs::path& d) { return mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? (d / "null").string() : ""; },
         std::nullopt,
         [](const fs::path& d, const std::string&) { EXPECT_TRUE(S_ISCHR(stat_of(d / "null").st_mode)); }},
        {"a pipe without a reader is refused at once",
         [](const fs::path& d) { return mkfifo((d / "pipe").c_str(), 0666) == 0 ? (d / "pipe").string() : ""; },
         "No such device or address (os error 6)",
         [](const fs::path& d, const std::string&) { EXPECT_TRUE(S_ISFIFO(stat_of(d / "pipe").st_mode)); }},
        {"a writable file in a folder without write permission is written",
         [](const fs::path& d) {
             fs::create_directory(d / "fest");
             std::ofstream(d / "fest" / "a.json") << "alt";
             fs::permissions(d / "fest" / "a.json", fs::perms(0666));
             fs::permissions(d / "fest", fs::perms(0555));
             return (d / "fest" / "a.json").string();
         },
         std::nullopt,
         [&](const fs::path& d, const std::string& t) {
             EXPECT_EQ(read_file(t), text);
             fs::permissions(d / "fest", fs::perms(0755));
         }},
        {"a group-shared file of another owner keeps its owner, group and permissions",
         [](const fs::path& d) {
             std::ofstream(d / "geteilt.json") << "alt";
             if (chown((d / "geteilt.json").c_str(), 4321, 4321) != 0) return std::string();
             fs::permissions(d / "geteilt.json", fs::perms(0664));
             return (d / "geteilt.json").string();
         },
         std::nullopt,
         [&](const fs::path&, const std::string& t) {
             const struct stat st = stat_of(t);
             EXPECT_EQ(st.st_uid, 4321u);
             EXPECT_EQ(st.st_gid, 4321u);
             EXPECT_EQ(st.st_mode & 07777, 0664u);
             EXPECT_EQ(read_file(t), text);
         }},
        {"a hard link stays one file under both names",
         [](const fs::path& d) {
             std::ofstream(d / "eins.json") << "alt";
             fs::create_hard_link(d / "eins.json", d / "zwei.json");
             return (d / "eins.json").string();
         },
         std::nullopt,
         [&](const fs::path& d, const std::string&) {
             EXPECT_EQ(stat_of(d / "eins.json").st_ino, stat_of(d / "zwei.json").st_ino);
             EXPECT_EQ(stat_of(d / "eins.json").st_nlink, 2u);
             EXPECT_EQ(read_file(d / "zwei.json"), text);
         }},
        {"a dangling link stays a link and gets the file it names",
         [](const fs::path& d) {
             fs::create_symlink("ziel.json", d / "verweis.json");
             return (d / "verweis.json").string();
         },
         std::nullopt,
         [&](const fs::path& d, const std::string&) {
             EXPECT_TRUE(fs::is_symlink(d / "verweis.json"));
             EXPECT_EQ(read_file(d / "ziel.json"), text);
         }},
        {"a name of 255 bytes is written, also over an existing file",
         [](const fs::path& d) {
             const fs::path p = d / (std::string(250, 'L') + ".json");
             std::ofstream(p) << "alt";
             return p.string();
         },
         std::nullopt, [&](const fs::path&, const std::string& t) { EXPECT_EQ(read_file(t), text); }},
        {"temporary files an earlier run left behind are removed, a younger one stays",
         [](const fs::path& d) {
             std::ofstream(d / ".goutputstream-AB12cd") << std::string(1000, 'x');
             set_old(d / ".goutputstream-AB12cd");
             std::ofstream(d / ".goutputstream-frisch") << "in Arbeit";
             std::ofstream(d / ".goutputstream-zu-lang") << "fremd";
             set_old(d / ".goutputstream-zu-lang");
             return (d / "stand.json").string();
         },
         std::nullopt,
         [&](const fs::path& d, const std::string& t) {
             EXPECT_EQ(read_file(t), text);
             EXPECT_FALSE(fs::exists(d / ".goutputstream-AB12cd"));
             EXPECT_TRUE(fs::exists(d / ".goutputstream-frisch"));
             EXPECT_TRUE(fs::exists(d / ".goutputstream-zu-lang"));
         }},
    };
    for (const Corner& corner : corners) {
        SCOPED_TRACE(corner.name);
        const fs::path dir = dir_ / std::to_string(&corner - corners);
        fs::create_directory(dir);
        const std::string target = corner.make(dir);
        if (target.empty()) {
            std::cout << "not made here: " << corner.name << '\n';
            continue;
        }
        EXPECT_EQ(write_text_file(target, text), corner.error);
        corner.check(dir, target);
    }
}
