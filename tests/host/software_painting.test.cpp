/*
 * Checks how a folder of DRI devices decides between GPU and CPU painting, and how that decision
 * reaches WebKit through environment variables. The fixture stands in for the device folder with a
 * temporary one and clears both variables around each test, because `settle_painting` leaves
 * existing values alone and one test's result would otherwise steer the next.
 */
#include "software_painting.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using brevolan::linux_platform::draws_in_software;
using brevolan::linux_platform::settle_painting;

namespace {

constexpr const char* kCpuPainting = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
constexpr const char* kGpuWorkers = "WEBKIT_SKIA_GPU_PAINTING_THREADS";

std::string env(const char* name) { return g_getenv(name) ? g_getenv(name) : "(unset)"; }

class SoftwarePainting : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/brevolan-dri-XXXXXX";
        dir_ = mkdtemp(tmpl);
        g_unsetenv(kCpuPainting);
        g_unsetenv(kGpuWorkers);
    }
    void TearDown() override {
        g_unsetenv(kCpuPainting);
        g_unsetenv(kGpuWorkers);
        fs::remove_all(dir_);
    }
    // Creates an empty file; the temporary stream closes it at the end of the statement.
    void add_device(const char* name) { std::ofstream(dir_ / name) << ""; }
    fs::path dir_;
};

TEST_F(SoftwarePainting, OnlyARenderNodeMeansOpenGlOnAGpu) {
    EXPECT_TRUE(draws_in_software(dir_ / "missing"));
    // An existing folder without any device counts the same as no folder at all.
    EXPECT_TRUE(draws_in_software(dir_));
    // A display controller alone (card0) renders nothing.
    add_device("card0");
    EXPECT_TRUE(draws_in_software(dir_));
    add_device("renderD128");
    EXPECT_FALSE(draws_in_software(dir_));
}

TEST_F(SoftwarePainting, PaintsOnTheCpuOnlyWithoutAGpuAndKeepsTheUsersChoice) {
    add_device("renderD128");
    settle_painting(dir_);
    EXPECT_EQ(env(kCpuPainting), "(unset)");

    settle_painting(dir_ / "missing");
    EXPECT_EQ(env(kCpuPainting), "1");

    // Any value already set is kept, so "0" must not become "1" even without a GPU.
    g_setenv(kCpuPainting, "0", TRUE);
    settle_painting(dir_ / "missing");
    EXPECT_EQ(env(kCpuPainting), "0");

    // The "0" from the step above has to go first, or it would hide whether the worker variable
    // alone keeps CPU painting from being set.
    g_unsetenv(kCpuPainting);
    g_setenv(kGpuWorkers, "1", TRUE);
    settle_painting(dir_ / "missing");
    EXPECT_EQ(env(kCpuPainting), "(unset)");
}

}  // namespace
