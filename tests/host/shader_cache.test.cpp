#include "shader_cache.hpp"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr off_t kMesaIndexSize = 65536 * 20 + 8;

class ShaderCache : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/brevolan-shaders-XXXXXX";
        dir_ = mkdtemp(tmpl);
        for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE"}) {
            const char* value = g_getenv(name);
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
    ASSERT_TRUE(back_shader_cache_index(dir_ / "a" / "mesa_shader_cache"));
    const struct stat st = stat_of(dir_ / "a" / "mesa_shader_cache" / "index");
    EXPECT_EQ(st.st_size, kMesaIndexSize);
    EXPECT_GE(st.st_blocks * 512, st.st_size);
}

// As Mesa leaves it: the size set by ftruncate, blocks only where it has written.
TEST_F(ShaderCache, FillsTheHolesOfAnIndexThatExistsAndKeepsItsSizeAndContent) {
    const fs::path index = dir_ / "index";
    {
        std::ofstream out(index, std::ios::binary);
        out << "keys";
    }
    ASSERT_EQ(::truncate(index.c_str(), 3 * 1024 * 1024), 0);
    ASSERT_LT(stat_of(index).st_blocks * 512, 3 * 1024 * 1024);

    ASSERT_TRUE(back_shader_cache_index(dir_));
    const struct stat st = stat_of(index);
    EXPECT_EQ(st.st_size, 3 * 1024 * 1024);
    EXPECT_GE(st.st_blocks * 512, st.st_size);
    std::ifstream in(index, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "keys");
}

TEST_F(ShaderCache, PointsMesaAtItsFolderOrTurnsTheCacheOffWhereTheIndexCannotBeBacked) {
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
