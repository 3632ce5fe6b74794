#include "sign_of_life.hpp"

namespace brevolan::windows_platform {

namespace {

struct Search {
    HWND owner;
    bool found = false;
};

BOOL CALLBACK look_at(HWND candidate, LPARAM search) {
    auto* s = reinterpret_cast<Search*>(search);
    if (GetWindow(candidate, GW_OWNER) != s->owner || !IsWindowVisible(candidate)) return TRUE;
    s->found = true;
    return FALSE;
}

}  // namespace

bool shows_owned_dialog(HWND window) {
    Search search{window};
    EnumWindows(look_at, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace brevolan::windows_platform
