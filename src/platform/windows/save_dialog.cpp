#include "save_dialog.hpp"

#include "app_config.hpp"
#include "handles.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

HWND window_of(IUnknown* dialog) {
    ComPtr<IOleWindow> on_screen;
    HWND window = nullptr;
    if (FAILED(dialog->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(on_screen.put()))) || !on_screen ||
        FAILED(on_screen->GetWindow(&window)))
        return nullptr;
    return window;
}

// Hears the dialog open: it tells its first file type, and its first folder, once its
// window exists. Every other event keeps the system's answer.
class OpeningEvents final : public IFileDialogEvents {
public:
    explicit OpeningEvents(const std::function<void(HWND)>& told) : told_(told) {}
    // The dialog's window once it was told.
    HWND told_window() const { return window_; }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--refs_ > 0) return refs_;
        delete this;
        return 0;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IFileDialogEvents)) return E_NOINTERFACE;
        *out = static_cast<IFileDialogEvents*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) override { return opened(dialog); }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog* dialog) override { return opened(dialog); }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override {
        return E_NOTIMPL;
    }

private:
    HRESULT opened(IFileDialog* dialog) {
        if (window_ != nullptr || dialog == nullptr) return S_OK;
        window_ = window_of(dialog);
        if (window_ != nullptr) told_(window_);
        return S_OK;
    }
    const std::function<void(HWND)>& told_;
    HWND window_ = nullptr;
    ULONG refs_ = 1;
};

}  // namespace

// Holds the dialog in `shown` while it is on screen, and tells its window to whoever
// asked.
class ShownScope {
public:
    ShownScope(ShownDialog* shown, IFileSaveDialog* dialog) : shown_(shown), dialog_(dialog) {
        if (shown_ == nullptr) return;
        shown_->dialog_ = dialog;
        if (!shown_->told_) return;
        events_ = new OpeningEvents(shown_->told_);
        advised_ = SUCCEEDED(dialog->Advise(events_, &cookie_));
    }
    ~ShownScope() {
        if (shown_ == nullptr) return;
        shown_->dialog_ = nullptr;
        if (events_ == nullptr) return;
        if (advised_) dialog_->Unadvise(cookie_);
        if (events_->told_window() != nullptr) shown_->told_(nullptr);
        events_->Release();
    }
    ShownScope(const ShownScope&) = delete;
    ShownScope& operator=(const ShownScope&) = delete;

private:
    ShownDialog* shown_;
    IFileSaveDialog* dialog_;
    OpeningEvents* events_ = nullptr;
    DWORD cookie_ = 0;
    bool advised_ = false;
};

void ShownDialog::close() {
    if (dialog_ != nullptr) dialog_->Close(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

void ShownDialog::bring_to_front() {
    if (dialog_ == nullptr) return;
    const HWND window = window_of(dialog_);
    if (window == nullptr) return;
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
