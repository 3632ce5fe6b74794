#pragma once
// One running program for each user data folder: two windows on one local database
// would overwrite each other's work. A second start brings the first one's window to the
// front and ends.
#include <windows.h>

#include <string>
#include <string_view>

#include "handles.hpp"

namespace brevolan::windows_platform {

// The name of the mutex that the start for `user_data_folder` holds: in the session's
// namespace, the same for every spelling of the folder's letters, with no backslash after
// the namespace's.
std::wstring instance_mutex_name(std::wstring_view user_data_folder);

// The folder's mutex when this is its first start; nothing when another start holds it.
UniqueHandle claim_user_data(std::wstring_view user_data_folder);

// Marks the main window as the one of the start for `user_data_folder`.
void mark_instance_window(HWND window, std::wstring_view user_data_folder);

// Marks `dialog` as what a later start brings to the front in place of the main window
// `window`, while it is shown; nothing: no such dialog is shown any longer.
void mark_instance_dialog(HWND window, HWND dialog);

// What a start found on its user data folder.
struct Arrival {
    enum class Outcome {
        First,         // it holds the folder now
        Raised,        // the running start's window is in front
        InBackground,  // that window exists, but the system keeps it behind
        NoWindow,      // the folder is held, yet no window of it appeared
    };
    Outcome outcome;
    UniqueHandle claim;  // for the first start, to hold while it runs
};

// Claims the folder, or brings the marked window of the start that holds it (or the
// dialog that start shows of its own) to the front, restored when it was minimised.
// Waits a little for either: the holder may still be making its window, or be ending
// after its window closed, which lets the folder go.
Arrival arrive(std::wstring_view user_data_folder);

// The message box of a later start whose first one's window could not be raised.
void tell_already_open();

// The message box of a later start that found the folder held but no window of it.
void tell_not_responding();

}  // namespace brevolan::windows_platform
