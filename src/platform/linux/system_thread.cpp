#include "system_thread.hpp"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "os_error.hpp"

namespace brevolan {

namespace {

struct ThreadAttributes {
    pthread_attr_t attr;
    ThreadAttributes() { pthread_attr_init(&attr); }
    ~ThreadAttributes() { pthread_attr_destroy(&attr); }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
};

struct Call {
    void (*body)(void*);
    void* argument;
};

void* run_call(void* raw) {
    const auto* call = static_cast<Call*>(raw);
    call->body(call->argument);
    return nullptr;
}

}  // namespace

// The system keeps at most 15 characters of a thread's name.
std::string_view context_builder_thread_name() { return "context-builder"; }

std::optional<ThreadFailure> run_thread_and_wait(std::string_view name, std::size_t stack_reservation,
                                                 void (*body)(void*), void* argument) {
    Call call{body, argument};
    ThreadAttributes attributes;
    int rc = pthread_attr_setstacksize(&attributes.attr, stack_reservation);
    pthread_t thread{};
    if (rc == 0) rc = pthread_create(&thread, &attributes.attr, run_call, &call);
    if (rc != 0) return ThreadFailure{ThreadFailure::Step::Create, os_error_text(rc)};
    pthread_setname_np(thread, std::string(name).c_str());
    if (const int joined = pthread_join(thread, nullptr); joined != 0)
        return ThreadFailure{ThreadFailure::Step::Wait, os_error_text(joined)};
    return std::nullopt;
}

std::uint64_t current_thread_id() { return static_cast<std::uint64_t>(syscall(SYS_gettid)); }

}  // namespace brevolan
