/*
 * Takes the same instance lock several times within one process to check who holds it, and that
 * its socket file comes and goes with the owner.
 */
#include "single_instance.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace brevolan::linux_platform;
namespace fs = std::filesystem;

TEST(InstanceLock, IsHeldByOneOwnerAtATimeAndListensEvenInAFolderOfALongPath) {
    char pattern[] = "/tmp/instance-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Longer than a socket's path may be, and not there yet.
    const fs::path folder = fs::path(pattern) / std::string(120, 'd') / "brevolan";
    {
        // The socket's full path comes to 171 characters, while `sun_path` holds 108 on Linux.
        const InstanceLock first(folder);
        EXPECT_FALSE(first.held_elsewhere());
        EXPECT_TRUE(fs::is_socket(folder / "instance.socket"));
        // Made while `first` is alive, so the lock must also exclude a second owner in the same
        // process.
        const InstanceLock second(folder);
        EXPECT_TRUE(second.held_elsewhere());
    }
    EXPECT_FALSE(fs::exists(folder / "instance.socket")) << "the owner takes its socket along";
    const InstanceLock after(folder);
    EXPECT_FALSE(after.held_elsewhere()) << "the lock ends with its owner";
    fs::remove_all(pattern);
}
