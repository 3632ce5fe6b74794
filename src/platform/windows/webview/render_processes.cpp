#include "render_processes.hpp"

#include "handles.hpp"
#include "interface_ids.hpp"

namespace brevolan::windows_platform {

int end_render_processes(ICoreWebView2Environment* environment) {
    const auto listing = query<ICoreWebView2Environment8>(environment);
    ComPtr<ICoreWebView2ProcessInfoCollection> processes;
    if (!listing || FAILED(listing->GetProcessInfos(processes.put())) || !processes) return 0;
    UINT32 count = 0;
    if (FAILED(processes->get_Count(&count))) return 0;
    int ended = 0;
    for (UINT32 i = 0; i < count; ++i) {
        ComPtr<ICoreWebView2ProcessInfo> process;
        COREWEBVIEW2_PROCESS_KIND kind{};
        INT32 id = 0;
        if (FAILED(processes->GetValueAtIndex(i, process.put())) || !process || FAILED(process->get_Kind(&kind)) ||
            kind != COREWEBVIEW2_PROCESS_KIND_RENDERER || FAILED(process->get_ProcessId(&id)) || id <= 0)
            continue;
        const UniqueHandle handle(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id)));
        if (handle && TerminateProcess(handle.get(), 1)) ++ended;
    }
    return ended;
}

}  // namespace brevolan::windows_platform
