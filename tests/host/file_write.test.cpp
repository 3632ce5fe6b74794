#include "file_write.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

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
