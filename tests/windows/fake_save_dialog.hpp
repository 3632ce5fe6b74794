#pragma once
// A common item dialog for saving that records what it was asked and answers as its
// script says, for the tests of the save dialog's steps and of the shell around it.
#include <shobjidl.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fake_save_dialog {

enum class Fail { Nothing, Create, DefaultExtension, FileTypes, FileName, Show, Result, DisplayName };

// What the fake dialog does and what it was asked; one script a test.
struct Script {
    Fail fail = Fail::Nothing;
    std::wstring chosen = L"C:\\Einsätze\\Lageprojekt-Übung.brevlo.json";
    std::vector<std::wstring> log;
    // Runs while the dialog is shown, as the user would answer it; none: chosen at once.
    std::function<HRESULT()> while_shown;
    bool closed = false;  // by the program, through Close
    HWND window = nullptr;  // the dialog's window on screen, as IOleWindow tells it
    IFileDialog* shown = nullptr;  // while it is shown
    IFileDialogEvents* events = nullptr;  // what the program advised
};
inline Script g_script;

// The shown dialog tells its events that it opened, as the system's does once its window
// is there: with its first file type.
inline void tell_opened() {
    if (g_script.events != nullptr && g_script.shown != nullptr) g_script.events->OnTypeChange(g_script.shown);
}

inline HRESULT failure_for(Fail step) { return g_script.fail == step ? E_FAIL : S_OK; }

class FakeItem final : public IShellItem {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--refs_ > 0) return refs_;
        g_script.log.push_back(L"release item");
        delete this;
        return 0;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT STDMETHODCALLTYPE GetDisplayName(SIGDN kind, LPWSTR* name) override {
        g_script.log.push_back(kind == SIGDN_FILESYSPATH ? L"file-system path" : L"other name");
        if (FAILED(failure_for(Fail::DisplayName))) return E_FAIL;
        const std::size_t bytes = (g_script.chosen.size() + 1) * sizeof(wchar_t);
        *name = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        std::memcpy(*name, g_script.chosen.c_str(), bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE BindToHandler(IBindCtx*, REFGUID, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetParent(IShellItem**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributes(SFGAOF, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Compare(IShellItem*, SICHINTF, int*) override { return E_NOTIMPL; }

private:
    ULONG refs_ = 1;
};

class FakeDialog final : public IFileSaveDialog, public IOleWindow {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--refs_ > 0) return refs_;
        g_script.log.push_back(L"release dialog");
        delete this;
        return 0;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IOleWindow)) return E_NOINTERFACE;
        *out = static_cast<IOleWindow*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        g_script.log.push_back(L"window asked");
        *window = g_script.window;
        return g_script.window != nullptr ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return unexpected(L"ContextSensitiveHelp"); }

    HRESULT STDMETHODCALLTYPE SetDefaultExtension(LPCWSTR extension) override {
        g_script.log.push_back(L"default extension " + std::wstring(extension));
        return failure_for(Fail::DefaultExtension);
    }
    HRESULT STDMETHODCALLTYPE SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) override {
        std::wstring entry = L"file types";
        for (UINT i = 0; i < count; ++i) entry += L" " + std::wstring(types[i].pszName) + L"|" + types[i].pszSpec;
        g_script.log.push_back(entry);
        return failure_for(Fail::FileTypes);
    }
    HRESULT STDMETHODCALLTYPE SetFileName(LPCWSTR name) override {
        g_script.log.push_back(L"file name " + std::wstring(name));
        return failure_for(Fail::FileName);
    }
    HRESULT STDMETHODCALLTYPE Show(HWND owner) override {
        g_script.log.push_back(owner == nullptr ? L"show without owner" : L"show with owner");
        if (g_script.fail == Fail::Show) return HRESULT_FROM_WIN32(ERROR_CANCELLED);
        g_script.shown = this;
        const HRESULT answered = g_script.while_shown ? g_script.while_shown() : S_OK;
        g_script.shown = nullptr;
        return answered;
    }
    HRESULT STDMETHODCALLTYPE GetResult(IShellItem** item) override {
        g_script.log.push_back(L"result");
        if (FAILED(failure_for(Fail::Result))) return E_FAIL;
        *item = new FakeItem;
        return S_OK;
    }

    // Nothing else may be called: every other setting keeps the system's behaviour.
    HRESULT STDMETHODCALLTYPE SetFileTypeIndex(UINT) override { return unexpected(L"SetFileTypeIndex"); }
    HRESULT STDMETHODCALLTYPE GetFileTypeIndex(UINT*) override { return unexpected(L"GetFileTypeIndex"); }
    HRESULT STDMETHODCALLTYPE Advise(IFileDialogEvents* events, DWORD* cookie) override {
        g_script.log.push_back(L"advise");
        events->AddRef();
        g_script.events = events;
        *cookie = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
        g_script.log.push_back(L"unadvise");
        if (cookie != 1 || g_script.events == nullptr) return E_INVALIDARG;
        std::exchange(g_script.events, nullptr)->Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetOptions(FILEOPENDIALOGOPTIONS) override { return unexpected(L"SetOptions"); }
    HRESULT STDMETHODCALLTYPE GetOptions(FILEOPENDIALOGOPTIONS*) override { return unexpected(L"GetOptions"); }
    HRESULT STDMETHODCALLTYPE SetDefaultFolder(IShellItem*) override { return unexpected(L"SetDefaultFolder"); }
    HRESULT STDMETHODCALLTYPE SetFolder(IShellItem*) override { return unexpected(L"SetFolder"); }
    HRESULT STDMETHODCALLTYPE GetFolder(IShellItem**) override { return unexpected(L"GetFolder"); }
    HRESULT STDMETHODCALLTYPE GetCurrentSelection(IShellItem**) override { return unexpected(L"GetCurrentSelection"); }
    HRESULT STDMETHODCALLTYPE GetFileName(LPWSTR*) override { return unexpected(L"GetFileName"); }
    HRESULT STDMETHODCALLTYPE SetTitle(LPCWSTR) override { return unexpected(L"SetTitle"); }
    HRESULT STDMETHODCALLTYPE SetOkButtonLabel(LPCWSTR) override { return unexpected(L"SetOkButtonLabel"); }
    HRESULT STDMETHODCALLTYPE SetFileNameLabel(LPCWSTR) override { return unexpected(L"SetFileNameLabel"); }
    HRESULT STDMETHODCALLTYPE AddPlace(IShellItem*, FDAP) override { return unexpected(L"AddPlace"); }
    HRESULT STDMETHODCALLTYPE Close(HRESULT) override {
        g_script.log.push_back(L"close");
        g_script.closed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetClientGuid(REFGUID) override { return unexpected(L"SetClientGuid"); }
    HRESULT STDMETHODCALLTYPE ClearClientData() override { return unexpected(L"ClearClientData"); }
    HRESULT STDMETHODCALLTYPE SetFilter(IShellItemFilter*) override { return unexpected(L"SetFilter"); }
    HRESULT STDMETHODCALLTYPE SetSaveAsItem(IShellItem*) override { return unexpected(L"SetSaveAsItem"); }
    HRESULT STDMETHODCALLTYPE SetProperties(IPropertyStore*) override { return unexpected(L"SetProperties"); }
    HRESULT STDMETHODCALLTYPE SetCollectedProperties(IPropertyDescriptionList*, BOOL) override {
        return unexpected(L"SetCollectedProperties");
    }
    HRESULT STDMETHODCALLTYPE GetProperties(IPropertyStore**) override { return unexpected(L"GetProperties"); }
    HRESULT STDMETHODCALLTYPE ApplyProperties(IShellItem*, IPropertyStore*, HWND, IFileOperationProgressSink*) override {
        return unexpected(L"ApplyProperties");
    }

private:
    static HRESULT unexpected(const wchar_t* name) {
        g_script.log.push_back(std::wstring(L"unexpected ") + name);
        return E_NOTIMPL;
    }
    ULONG refs_ = 1;
};

// Notes whether the thread is in a single-threaded apartment when the dialog is made.
inline HRESULT fake_factory(IFileSaveDialog** dialog) {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(joined)) CoUninitialize();
    g_script.log.push_back(joined == S_FALSE ? L"create in apartment" : L"create outside apartment");
    if (g_script.fail == Fail::Create) return REGDB_E_CLASSNOTREG;
    *dialog = new FakeDialog;
    return S_OK;
}

}  // namespace fake_save_dialog
