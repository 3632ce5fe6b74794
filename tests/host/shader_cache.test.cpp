/*
 * Checks that Mesa's shader cache index is given its full size with real disk blocks behind it,
 * and that the environment variables steering the cache end up right. The first two tests call
 * `back_shader_cache_index` on a folder and look at the file; the last calls
 * `settle_shader_cache`, which works through the process environment. The fixture therefore sets
 * the two Mesa variables aside and puts them back, and gives each test a temporary folder.
 */
#include "shader_cache.hpp"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using brevolan::linux_platform::back_shader_cache_index;
using brevolan::linux_platform::settle_shader_cache;

namespace {

// 1,310,728 bytes.
constexpr off_t kMesaIndexSize = 65536 * 20 + 8;

class ShaderCache : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/brevolan-shaders-XXXXXX";
        dir_ = mkdtemp(tmpl);
        for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE"}) {
            const char* value = g_getenv(name);
            // An empty optional marks a variable that was not set, so that `TearDown` can unset it
            // again instead of leaving it empty.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            g_unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) g_setenv(name.c_str(), value->c_str(), TRUE);
            else g_unsetenv(name.c_str());
        }
        fs::remove_all(dir_);
    }
    static struct stat stat_of(const fs::path& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
        return st;
    }
    static std::string env(const char* name) { return g_getenv(name) ? g_getenv(name) : "(unset)"; }
    fs::path dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ShaderCache, CreatesTheIndexAtMesasSizeWithEveryBlock) {
    // Neither "a" nor the folder below it exists yet, so the call has to create both.
    ASSERT_TRUE(back_shader_cache_index(dir_ / "a" / "mesa_shader_cache"));
    const struct stat st = stat_of(dir_ / "a" / "mesa_shader_cache" / "index");
    EXPECT_EQ(st.st_size, kMesaIndexSize);
    // `st_blocks` counts units of 512 bytes whatever the file system's block size. A hole has a
    // size but no blocks, so a full index needs at least 2,561 of them: 2,560 cover 1,310,720
    // bytes, and the last 8 need one more.
    EXPECT_GE(st.st_blocks * 512, st.st_size);
}

// As Mesa or a damaged disk may leave it: of any size, with blocks only where written.
// Mesa would stretch a short one to its size and leave the rest a hole.
TEST_F(ShaderCache, GivesAnIndexOfAnyOtherSizeMesasSizeWithEveryBlockAndKeepsItsHead) {
    // The sizes take in both neighbours of the right one and the right one itself, which
    // `truncate` leaves with the correct length but mostly a hole, so checking the length alone
    // would not be enough.
    for (const off_t size : {off_t{1}, off_t{4096}, kMesaIndexSize - 1, kMesaIndexSize, kMesaIndexSize + 1,
                             off_t{3 * 1024 * 1024}}) {
        const fs::path index = dir_ / "index";
        {
            std::ofstream out(index, std::ios::binary | std::ios::trunc);
            out << "keys";
        }
        // Cuts or stretches the four bytes written above: size 1 leaves "k", and 4096 adds a hole
        // after "keys". The stream had to be closed first for its text to be in the file.
        ASSERT_EQ(::truncate(index.c_str(), size), 0);

        ASSERT_TRUE(back_shader_cache_index(dir_)) << size;
        const struct stat st = stat_of(index);
        EXPECT_EQ(st.st_size, kMesaIndexSize) << size;
        EXPECT_GE(st.st_blocks * 512, st.st_size) << size;
        std::ifstream in(index, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        // Compares only what survived the truncation: one byte for size 1, all four for the
        // others.
        EXPECT_EQ(head.substr(0, static_cast<std::size_t>(std::min<off_t>(size, 4))),
                  std::string("keys").substr(0, static_cast<std::size_t>(std::min<off_t>(size, 4))))
            << size;
        fs::remove(index);
    }
}

TEST_F(ShaderCache, PointsMesaAtItsFolderOrTurnsTheCacheOffWhereTheIndexCannotBeBacked) {
    // The steps of this test build on each other, as each call finds the variables the previous
    // one left. Here neither is set.
    settle_shader_cache(dir_ / "own");
    EXPECT_EQ(env("MESA_SHADER_CACHE_DIR"), (dir_ / "own").string());
    EXPECT_EQ(env("MESA_SHADER_CACHE_DISABLE"), "(unset)");
    EXPECT_TRUE(fs::is_regular_file(dir_ / "own" / "mesa_shader_cache" / "index"));

    // A folder the user chose stays, and its index is backed there.
    g_setenv("MESA_SHADER_CACHE_DIR", (dir_ / "chosen").c_str(), TRUE);
    settle_shader_cache(dir_ / "own");
    EXPECT_EQ(env("MESA_SHADER_CACHE_DIR"), (dir_ / "chosen").string());
    EXPECT_TRUE(fs::is_regular_file(dir_ / "chosen" / "mesa_shader_cache" / "index"));
    EXPECT_EQ(env("MESA_SHADER_CACHE_DISABLE"), "(unset)");

    // No index can be made under a file: the cache goes off rather than unbacked.
    std::ofstream(dir_ / "file") << "x";
    g_setenv("MESA_SHADER_CACHE_DIR", (dir_ / "file").c_str(), TRUE);
    settle_shader_cache(dir_ / "own");
    EXPECT_EQ(env("MESA_SHADER_CACHE_DISABLE"), "true");

    // The user's own word on the cache is left alone.
    g_setenv("MESA_SHADER_CACHE_DISABLE", "false", TRUE);
    g_unsetenv("MESA_SHADER_CACHE_DIR");
    settle_shader_cache(dir_ / "other");
    EXPECT_EQ(env("MESA_SHADER_CACHE_DISABLE"), "false");
    EXPECT_EQ(env("MESA_SHADER_CACHE_DIR"), "(unset)");
    EXPECT_FALSE(fs::exists(dir_ / "other"));
}

}  // namespace
