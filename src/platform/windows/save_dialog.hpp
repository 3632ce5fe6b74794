#pragma once
#include <shobjidl.h>

#include <optional>
#include <string>
#include <string_view>

namespace brevolan::windows_platform {

// Makes the dialog object; the system's file save dialog unless a test supplies another.
using SaveDialogFactory = HRESULT (*)(IFileSaveDialog** dialog);

HRESULT create_system_save_dialog(IFileSaveDialog** dialog);

// The common item dialog for saving, without owner window, offering one file type
// "Brevolan" with the pattern "*." + extension and proposing `default_name`. Blocks
// until it is closed; answers the chosen file-system path, or nothing when it was
// cancelled or any step failed.
std::optional<std::string> choose_save_path(std::string_view default_name, std::string_view extension,
                                            SaveDialogFactory create = create_system_save_dialog);

}  // namespace brevolan::windows_platform
