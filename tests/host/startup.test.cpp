/*
 * Runs the whole startup with a scripted shell and exchangeable context builders, and checks the
 * exit code and the error text. `run_startup` ends the process, so each of its tests runs in a
 * child process through EXPECT_EXIT. The builder makes the context, the shell receives it, and the
 * shell's outcome becomes either the exit code or a start error. The last test calls the context
 * builder and the version parser directly.
 */
#include "startup.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

namespace brevolan {
const AssetDescription& fixture_assets();
}

using namespace brevolan;

namespace {

class ScriptedShell : public Shell {
public:
    explicit ScriptedShell(std::variant<int, ShellError> outcome) : outcome_(std::move(outcome)) {}
    std::variant<int, ShellError> run(AppContext context) override {
        // What the shell relies on: the context built on a thread with a big stack.
        if (context.window.title != "Brevolan" || context.assets.table.entries.size() != 3)
            return ShellError{"unexpected context"};
        return outcome_;
    }

private:
    std::variant<int, ShellError> outcome_;
};

// Throws while the context is being built, before there is anything to hand to a shell.
AppContext failing_builder(AssetDescription) { throw std::runtime_error("Konfiguration unlesbar"); }

std::size_t g_builder_stack = 0;
AppContext measuring_builder(AssetDescription assets) {
    pthread_attr_t attr;
    // Asks for the attributes of the running thread, so the size is that of the stack this builder
    // was really given.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &g_builder_stack);
    pthread_attr_destroy(&attr);
    // Uses more stack than a default thread of 8 MiB could spare beside its guard.
    volatile char big[7 * 1024 * 1024];
    // Writing at both ends makes the array reach across its 7 MiB in earnest, and `volatile` keeps
    // the writes from being dropped. On a stack too small for it the child would crash here.
    big[0] = 1;
    big[sizeof big - 1] = 1;
    // Throwing makes startup fail, so a small stack shows up as a wrong exit code. The variable
    // itself is set only in the child and never reaches the parent.
    if (g_builder_stack < 8u * 1024 * 1024) throw std::runtime_error("stack too small");
    return build_app_context(assets);
}

}  // namespace

TEST(StartupDeathTest, EndsWithTheShellsExitCodeWhenTheEventLoopEnds) {
    EXPECT_EXIT(
        {
            ScriptedShell shell(0);
            run_startup(shell, fixture_assets(), measuring_builder);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StartupDeathTest, ReportsAShellThatCannotBeBuiltAndEndsWith101) {
    EXPECT_EXIT(
        {
            ScriptedShell shell(ShellError{"cannot open display"});
            run_startup(shell, fixture_assets());
        },
        ::testing::ExitedWithCode(101),
        "thread 'main' \\([0-9]+\\) panicked at src/lib/startup.cpp:[0-9]+:[0-9]+:\nStartfehler: cannot open display\n");
}

TEST(StartupDeathTest, ReportsAFailedContextWithoutAStartErrorLine) {
    EXPECT_EXIT(
        {
            ScriptedShell shell(0);
            run_startup(shell, fixture_assets(), failing_builder);
        },
        ::testing::ExitedWithCode(101),
        "thread 'context-builder' \\([0-9]+\\) panicked at .*\nKonfiguration unlesbar\n.*\n"
        "the generated application context failed during its creation\n$");
}

TEST(AppContext, ParsesTheCompiledInVersion) {
    const AppContext context = build_app_context(fixture_assets());
    EXPECT_EQ(context.package.version.major, 1);
    EXPECT_EQ(context.package.version.minor, 0);
    EXPECT_EQ(context.package.version.patch, 0);
    EXPECT_EQ(context.icon_rgba.size(), 64u * 64u * 4u);
    // Two parts are too few, and a suffix after the third is refused as well.
    EXPECT_THROW(parse_version("1.0"), std::invalid_argument);
    EXPECT_THROW(parse_version("1.0.0-x"), std::invalid_argument);
}
