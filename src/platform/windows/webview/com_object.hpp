#pragma once
// Small COM objects of the shell's own: the options it hands the web view's loader and
// the handlers of its completions and events.
#include <windows.h>

#include <atomic>
#include <functional>
#include <tuple>
#include <utility>

#include "handles.hpp"
#include "interface_ids.hpp"

namespace brevolan::windows_platform {

// Reference counting and QueryInterface for the listed interfaces. The object deletes
// itself when its last reference goes.
template <typename... Interfaces>
class ComObject : public Interfaces... {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown) *out = static_cast<IUnknown*>(static_cast<First*>(this));
        ((*out == nullptr && iid == interface_id<Interfaces>() ? (*out = static_cast<Interfaces*>(this)) : nullptr),
         ...);
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

protected:
    virtual ~ComObject() = default;

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    std::atomic<ULONG> references_{1};
};

namespace detail {

template <typename Handler, typename Method>
class Callback;

// A handler interface has one method, Invoke; the function object answers it.
template <typename Handler, typename... Arguments>
class Callback<Handler, HRESULT (STDMETHODCALLTYPE Handler::*)(Arguments...)> final : public ComObject<Handler> {
public:
    template <typename Function>
    explicit Callback(Function&& function) : function_(std::forward<Function>(function)) {}
    // An exception unwinding into the runtime would end the program: it ends here.
    HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
        try {
            return function_(arguments...);
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

private:
    std::function<HRESULT(Arguments...)> function_;
};

}  // namespace detail

// A new handler object, owned by the caller, that runs `function` for each call.
template <typename Handler, typename Function>
ComPtr<Handler> callback(Function&& function) {
    ComPtr<Handler> handler;
    *handler.put() = new detail::Callback<Handler, decltype(&Handler::Invoke)>(std::forward<Function>(function));
    return handler;
}

}  // namespace brevolan::windows_platform
