#include "save_dialog.hpp"

#include "app_config.hpp"
#include "handles.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

// Holds the dialog in `shown` while it is on screen.
class ShownScope {
public:
    ShownScope(ShownDialog* shown, IFileSaveDialog* dialog) : shown_(shown) {
        if (shown_ != nullptr) shown_->dialog_ = dialog;
    }
    ~ShownScope() {
        if (shown_ != nullptr) shown_->dialog_ = nullptr;
    }
    ShownScope(const ShownScope&) = delete;
    ShownScope& operator=(const ShownScope&) = delete;

private:
    ShownDialog* shown_;
};

void ShownDialog::close() {
    if (dialog_ != nullptr) dialog_->Close(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

void ShownDialog::bring_to_front() {
    if (dialog_ == nullptr) return;
    ComPtr<IOleWindow> on_screen;
    HWND window = nullptr;
    if (FAILED(dialog_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(on_screen.put()))) || !on_screen ||
        FAILED(on_screen->GetWindow(&window)) || window == nullptr)
        return;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

namespace {

// The dialog's steps after it exists; every failure answers nothing. The caller releases
// the dialog.
std::optional<std::string> run_dialog(IFileSaveDialog* dialog, std::string_view default_name,
                                      std::string_view extension, ShownDialog* shown) {
    const std::wstring wide_extension = to_wide(extension);
    if (FAILED(dialog->SetDefaultExtension(wide_extension.c_str()))) return std::nullopt;

    const std::wstring label = to_wide(config::kProductName);
    const std::wstring pattern = L"*." + wide_extension;
    const COMDLG_FILTERSPEC types[] = {{label.c_str(), pattern.c_str()}};
    if (FAILED(dialog->SetFileTypes(1, types))) return std::nullopt;

    if (FAILED(dialog->SetFileName(to_wide(default_name).c_str()))) return std::nullopt;
    // Cancelling is a failure code too.
    {
        const ShownScope on_screen(shown, dialog);
        if (FAILED(dialog->Show(nullptr))) return std::nullopt;
    }

    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.put())) || !item) return std::nullopt;
    PWSTR raw_path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &raw_path)) || raw_path == nullptr) return std::nullopt;
    const CoTaskMemPtr<wchar_t> path(raw_path);
    // A name that is no well-formed text cannot travel to the page unchanged.
    return to_utf8(path.get());
}

}  // namespace

HRESULT create_system_save_dialog(IFileSaveDialog** dialog) {
    return CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                            reinterpret_cast<void**>(dialog));
}

std::optional<std::string> choose_save_path(std::string_view default_name, std::string_view extension,
                                            SaveDialogFactory create, ShownDialog* shown) {
    ComApartment apartment;
    if (!apartment.join()) return std::nullopt;
    ComPtr<IFileSaveDialog> dialog;
    if (FAILED(create(dialog.put())) || !dialog) return std::nullopt;
    return run_dialog(dialog.get(), default_name, extension, shown);
}

}  // namespace brevolan::windows_platform
