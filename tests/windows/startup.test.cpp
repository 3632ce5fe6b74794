#include "startup.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "system_thread.hpp"

namespace brevolan {
const AssetDescription& fixture_assets();
}

using namespace brevolan;

namespace {

class ScriptedShell : public Shell {
public:
    explicit ScriptedShell(std::variant<int, ShellError> outcome) : outcome_(std::move(outcome)) {}
    std::variant<int, ShellError> run(AppContext context) override {
        if (context.window.title != "Brevolan" || context.assets.table.entries.size() != 3)
            return ShellError{"unexpected context"};
        return outcome_;
    }

private:
    std::variant<int, ShellError> outcome_;
};

AppContext failing_builder(AssetDescription) { throw std::runtime_error("Konfiguration unlesbar"); }

// The system's description of the calling thread, looked up as the shell would.
std::wstring own_description() {
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
    if (found == nullptr) return L"(no thread descriptions)";
    PWSTR text = nullptr;
    if (FAILED(reinterpret_cast<GetDescription>(reinterpret_cast<void*>(found))(GetCurrentThread(), &text)))
        return L"(failed)";
    std::wstring copy = text;
    LocalFree(text);
    return copy;
}

// Fails unless it runs on a thread that reserved 8 MiB of stack and has its name.
AppContext demanding_builder(AssetDescription assets) {
    ULONG_PTR low = 0, high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    if (high - low < 8u * 1024 * 1024) throw std::runtime_error("stack too small");
    // More stack than the main thread's 1 MiB could give.
    volatile char big[7 * 1024 * 1024];
    big[0] = 1;
    big[sizeof big - 1] = 1;
    if (own_description() != L"builds the generated app context") throw std::runtime_error("thread unnamed");
    return build_app_context(assets);
}

void nothing(void*) {}

}  // namespace

TEST(StartupDeathTest, BuildsTheContextOnANamedThreadWithAnEightMebibyteStack) {
    EXPECT_EQ(context_builder_thread_name().size(), 32u);
    EXPECT_EXIT(
        {
            ScriptedShell shell(0);
            run_startup(shell, fixture_assets(), demanding_builder);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StartupDeathTest, ReportsAShellThatCannotBeBuiltAndEndsWith101) {
    EXPECT_EXIT(
        {
            ScriptedShell shell(ShellError{"kein Fenster"});
            run_startup(shell, fixture_assets());
        },
        ::testing::ExitedWithCode(101),
        "^\nthread 'main' \\(\\d+\\) panicked at src/lib/startup.cpp:\\d+:\\d+:\nStartfehler: kein Fenster\n");
}

TEST(StartupDeathTest, ReportsAFailedContextWithoutAStartErrorLine) {
    EXPECT_EXIT(
        {
            ScriptedShell shell(0);
            run_startup(shell, fixture_assets(), failing_builder);
        },
        ::testing::ExitedWithCode(101),
        "^\nthread 'builds the generated app context' \\(\\d+\\) panicked at src/lib/startup.cpp:\\d+:\\d+:\n"
        "Konfiguration unlesbar\n.*\nthe generated application context failed during its creation\n$");
}

TEST(SystemThread, ReportsAThreadTheSystemCannotCreate) {
    const auto failure = run_thread_and_wait("zu gross", std::size_t{1} << 62, nothing, nullptr);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, ThreadFailure::Step::Create);
    EXPECT_TRUE(failure->system_error.starts_with("code ")) << failure->system_error;
    EXPECT_NE(failure->system_error.find(" (os error "), std::string::npos) << failure->system_error;
}
