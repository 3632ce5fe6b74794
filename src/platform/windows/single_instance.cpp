#include "single_instance.hpp"

#include <cstdio>

#include "caseless_hash.hpp"
#include "main_window.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr const wchar_t* kMarkProperty = L"BrevolanUserData";
constexpr const wchar_t* kDialogProperty = L"BrevolanDialog";
constexpr DWORD kWaitForWindowMs = 5000;
constexpr DWORD kLookAgainMs = 100;

// A window property holds a pointer-sized value, and none is told apart from zero.
HANDLE mark_of(std::wstring_view folder) {
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(caseless_hash(folder) | 1));
}

struct Search {
    HANDLE mark;
    HWND found = nullptr;
};

BOOL CALLBACK match_window(HWND window, LPARAM raw) {
    auto* search = reinterpret_cast<Search*>(raw);
    wchar_t kind[64] = {};
    GetClassNameW(window, kind, 64);
    if (std::wstring_view(kind) != MainWindow::kClassName || GetPropW(window, kMarkProperty) != search->mark)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND find_marked_window(std::wstring_view folder) {
    Search search{mark_of(folder)};
    EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A dialog without owner, which the main window behind it would otherwise hide.
HWND in_front_of(HWND window) {
    const auto dialog = static_cast<HWND>(GetPropW(window, kDialogProperty));
    return dialog != nullptr && IsWindow(dialog) ? dialog : window;
}

// The user just started this process, so it may take the foreground and hand it to the
// window it raises.
Arrival::Outcome raise(HWND window) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    return SetForegroundWindow(window) != FALSE ? Arrival::Outcome::Raised : Arrival::Outcome::InBackground;
}

}  // namespace

std::wstring instance_mutex_name(std::wstring_view user_data_folder) {
    wchar_t hex[17];
    std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(caseless_hash(user_data_folder)));
    return std::wstring(L"Local\\Brevolan-") + hex;
}

UniqueHandle claim_user_data(std::wstring_view user_data_folder) {
    UniqueHandle mutex(CreateMutexW(nullptr, FALSE, instance_mutex_name(user_data_folder).c_str()));
    // A mutex that exists belongs to the first start; this handle to it is let go again.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) mutex.reset();
    return mutex;
}

void mark_instance_window(HWND window, std::wstring_view user_data_folder) {
    SetPropW(window, kMarkProperty, mark_of(user_data_folder));
}

void mark_instance_dialog(HWND window, HWND dialog) {
    if (dialog != nullptr) {
        SetPropW(window, kDialogProperty, dialog);
    } else {
        RemovePropW(window, kDialogProperty);
    }
}

Arrival arrive(std::wstring_view user_data_folder) {
    for (DWORD waited = 0;; waited += kLookAgainMs) {
        if (UniqueHandle claim = claim_user_data(user_data_folder)) return {Arrival::Outcome::First, std::move(claim)};
        if (const HWND window = find_marked_window(user_data_folder)) return {raise(in_front_of(window)), {}};
        if (waited >= kWaitForWindowMs) return {Arrival::Outcome::NoWindow, {}};
        Sleep(kLookAgainMs);
    }
}

void tell_already_open() {
    MessageBoxW(nullptr, L"Brevolan ist bereits geöffnet.\n\nBitte arbeiten Sie im offenen Brevolan-Fenster weiter.",
                L"Brevolan", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

void tell_not_responding() {
    MessageBoxW(nullptr,
                L"Brevolan läuft bereits, reagiert aber nicht.\n\n"
                L"Beenden Sie das laufende Brevolan im Task-Manager und starten Sie Brevolan danach erneut.",
                L"Brevolan", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace brevolan::windows_platform
