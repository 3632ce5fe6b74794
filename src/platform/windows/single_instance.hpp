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

// Brings the marked window of the start for `user_data_folder` to the front, restored
// when it was minimised; waits a little for one that is still being made. False when
// there is none or the system keeps it in the background.
bool raise_running_window(std::wstring_view user_data_folder);

// The message box of a second start whose first one's window could not be raised.
void tell_already_open();

}  // namespace brevolan::windows_platform
