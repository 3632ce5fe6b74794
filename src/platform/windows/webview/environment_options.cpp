#include "environment_options.hpp"

#include <string>
#include <vector>

#include "app_config.hpp"
#include "com_object.hpp"
#include "wide_text.hpp"

namespace brevolan::windows_platform {

namespace {

// The caller frees the copy with CoTaskMemFree, as the interface says.
HRESULT hand_out(const std::wstring& text, LPWSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (*out == nullptr) return E_OUTOFMEMORY;
    text.copy(*out, text.size());
    (*out)[text.size()] = L'\0';
    return S_OK;
}

// The own scheme: with a host ("localhost"), a secure context, and reachable only from
// its own pages.
class OwnScheme final : public ComObject<ICoreWebView2CustomSchemeRegistration> {
public:
    HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override { return hand_out(to_wide(config::kScheme), name); }
    HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override { return flag(TRUE, value); }
    HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
        if (count == nullptr || origins == nullptr) return E_POINTER;
        *origins = static_cast<LPWSTR*>(CoTaskMemAlloc(sizeof(LPWSTR)));
        if (*origins == nullptr) return E_OUTOFMEMORY;
        const HRESULT copied = hand_out(to_wide(config::kOrigin), *origins);
        if (FAILED(copied)) {
            CoTaskMemFree(*origins);
            *origins = nullptr;
            return copied;
        }
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override { return flag(TRUE, value); }
    HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return E_NOTIMPL; }

private:
    static HRESULT flag(BOOL value, BOOL* out) {
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
};

class Options final : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions4> {
public:
    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return hand_out({}, value); }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return hand_out({}, value); }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
        return hand_out(BREVOLAN_WEBVIEW2_TARGET_VERSION, value);
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
        if (allow == nullptr) return E_POINTER;
        *allow = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(UINT32* count,
                                                           ICoreWebView2CustomSchemeRegistration*** schemes) override {
        if (count == nullptr || schemes == nullptr) return E_POINTER;
        *schemes = static_cast<ICoreWebView2CustomSchemeRegistration**>(
            CoTaskMemAlloc(sizeof(ICoreWebView2CustomSchemeRegistration*)));
        if (*schemes == nullptr) return E_OUTOFMEMORY;
        (*schemes)[0] = new OwnScheme;  // the caller's reference
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
        return E_NOTIMPL;
    }
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> environment_options() {
    ComPtr<ICoreWebView2EnvironmentOptions> options;
    *options.put() = new Options;
    return options;
}

}  // namespace brevolan::windows_platform
