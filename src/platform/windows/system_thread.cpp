#include "system_thread.hpp"

#include <windows.h>

#include "handles.hpp"
#include "os_error_text.hpp"
#include "wide_text.hpp"

namespace brevolan {

namespace {

struct Call {
    void (*body)(void*);
    void* argument;
};

DWORD WINAPI run_call(void* raw) {
    const auto* call = static_cast<Call*>(raw);
    call->body(call->argument);
    return 0;
}

// Looked up at run time: Windows knows thread descriptions only from Windows 10 on.
void describe_thread(HANDLE thread, std::string_view name) {
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
    if (found == nullptr) return;
    const auto set_description = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(found));
    set_description(thread, windows_platform::to_wide(name).c_str());
}

// The system's error in its diagnostic form: code, kind and message.
std::string diagnostic(DWORD code) {
    const char* kind = "uncategorized";
    switch (code) {
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: kind = "out of memory"; break;
        case ERROR_ACCESS_DENIED: kind = "permission denied"; break;
        case ERROR_INVALID_PARAMETER: kind = "invalid input parameter"; break;
        default: break;
    }
    return "code " + std::to_string(code) + ", kind " + kind + ": " + windows_platform::os_error_text(code);
}

}  // namespace

std::string_view context_builder_thread_name() { return "builds the generated app context"; }

std::optional<ThreadFailure> run_thread_and_wait(std::string_view name, std::size_t stack_reservation,
                                                 void (*body)(void*), void* argument) {
    Call call{body, argument};
    // Suspended until it has its name, so that a report from the thread carries it.
    const windows_platform::UniqueHandle thread(CreateThread(
        nullptr, stack_reservation, run_call, &call, CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) return ThreadFailure{ThreadFailure::Step::Create, diagnostic(GetLastError())};
    describe_thread(thread.get(), name);
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        const DWORD error = GetLastError();
        TerminateThread(thread.get(), 1);
        return ThreadFailure{ThreadFailure::Step::Create, diagnostic(error)};
    }
    if (WaitForSingleObject(thread.get(), INFINITE) != WAIT_OBJECT_0)
        return ThreadFailure{ThreadFailure::Step::Wait, diagnostic(GetLastError())};
    return std::nullopt;
}

std::uint64_t current_thread_id() { return GetCurrentThreadId(); }

}  // namespace brevolan
