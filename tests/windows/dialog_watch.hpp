#pragma once
// Finds the dialog a process shows and notes what it says, as a user would read it.
#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dialog_watch {

struct Seen {
    HWND window = nullptr;
    std::wstring title;
    std::vector<std::wstring> texts;  // of the window's controls
};

inline std::wstring text_of(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

inline BOOL CALLBACK collect_control(HWND control, LPARAM seen) {
    if (IsWindowVisible(control)) reinterpret_cast<Seen*>(seen)->texts.push_back(text_of(control));
    return TRUE;
}

struct Search {
    DWORD process;
    HWND found = nullptr;
};

inline BOOL CALLBACK match_window(HWND window, LPARAM raw) {
    auto* search = reinterpret_cast<Search*>(raw);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t kind[64] = {};
    GetClassNameW(window, kind, 64);
    if (owner == search->process && IsWindowVisible(window) && std::wstring_view(kind) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Waits for a visible dialog window of the process and notes what it shows.
inline Seen wait_for_dialog(DWORD process, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    Seen seen;
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        Search search{process};
        EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it finish laying itself out
            seen.window = search.found;
            seen.title = text_of(search.found);
            EnumChildWindows(search.found, collect_control, reinterpret_cast<LPARAM>(&seen));
            return seen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return seen;
}

inline bool shows(const Seen& seen, std::wstring_view part) {
    for (const std::wstring& text : seen.texts)
        if (text.find(part) != std::wstring::npos) return true;
    return false;
}

}  // namespace dialog_watch
