#include "startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "fatal_report.hpp"
#include "system_thread.hpp"

namespace brevolan {

namespace {

constexpr std::size_t kBuilderStack = 8 * 1024 * 1024;

struct BuilderJob {
    ContextBuilder builder;
    AssetDescription assets;
    std::optional<AppContext> context;
};

void build_on_thread(void* raw) {
    auto* job = static_cast<BuilderJob*>(raw);
    try {
        job->context = job->builder(job->assets);
    } catch (const std::exception& e) {
        write_fatal_report(context_builder_thread_name(), e.what(), std::source_location::current());
    } catch (...) {
        write_fatal_report(context_builder_thread_name(), "unknown failure", std::source_location::current());
    }
}

[[noreturn]] void fail_on_main(const std::string& message,
                               std::source_location where = std::source_location::current()) {
    write_fatal_report("main", message, where);
    std::exit(kFatalExitCode);
}

}  // namespace

void run_startup(Shell& shell, AssetDescription assets, ContextBuilder builder) {
    auto job = std::make_unique<BuilderJob>(BuilderJob{builder, assets, std::nullopt});

    const auto failure =
        run_thread_and_wait(context_builder_thread_name(), kBuilderStack, build_on_thread, job.get());
    if (failure && failure->step == ThreadFailure::Step::Create)
        fail_on_main("unable to create thread with 8MiB stack: " + failure->system_error);
    if (failure) fail_on_main("failed to join the context builder thread: " + failure->system_error);
    if (!job->context) {
        std::fputs("the generated application context failed during its creation\n", stderr);
        std::exit(kFatalExitCode);
    }

    AppContext context = std::move(*job->context);
    job.reset();
    auto outcome = shell.run(std::move(context));
    if (auto* error = std::get_if<ShellError>(&outcome)) fail_on_main("Startfehler: " + error->diagnostic);
    std::exit(std::get<int>(outcome));
}

}  // namespace brevolan
