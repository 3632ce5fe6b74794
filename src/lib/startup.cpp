#include "startup.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "fatal_report.hpp"
#include "os_error.hpp"

namespace brevolan {

namespace {

constexpr std::size_t kBuilderStack = 8 * 1024 * 1024;
// The system keeps at most 15 characters of a thread's name.
constexpr const char* kBuilderName = "context-builder";

struct BuilderJob {
    ContextBuilder builder;
    AssetDescription assets;
    std::optional<AppContext> context;
};

void* build_on_thread(void* raw) {
    auto* job = static_cast<BuilderJob*>(raw);
    try {
        job->context = job->builder(job->assets);
    } catch (const std::exception& e) {
        write_fatal_report(kBuilderName, e.what(), std::source_location::current());
    } catch (...) {
        write_fatal_report(kBuilderName, "unknown failure", std::source_location::current());
    }
    return nullptr;
}

struct ThreadAttributes {
    pthread_attr_t attr;
    ThreadAttributes() { pthread_attr_init(&attr); }
    ~ThreadAttributes() { pthread_attr_destroy(&attr); }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
};

[[noreturn]] void fail_on_main(const std::string& message,
                               std::source_location where = std::source_location::current()) {
    write_fatal_report("main", message, where);
    std::exit(kFatalExitCode);
}

}  // namespace

void run_startup(Shell& shell, AssetDescription assets, ContextBuilder builder) {
    auto job = std::make_unique<BuilderJob>(BuilderJob{builder, assets, std::nullopt});

    ThreadAttributes attributes;
    int rc = pthread_attr_setstacksize(&attributes.attr, kBuilderStack);
    pthread_t thread{};
    if (rc == 0) rc = pthread_create(&thread, &attributes.attr, build_on_thread, job.get());
    if (rc != 0) fail_on_main("unable to create thread with 8MiB stack: " + os_error_text(rc));
    pthread_setname_np(thread, kBuilderName);

    if (const int joined = pthread_join(thread, nullptr); joined != 0)
        fail_on_main("failed to join the context builder thread: " + os_error_text(joined));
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
