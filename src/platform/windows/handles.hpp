#pragma once
// Owners for the system's handles and COM objects the Windows platform layer holds.
#include <windows.h>
#include <objbase.h>

#include <memory>
#include <utility>

namespace brevolan::windows_platform {

struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
// A kernel handle; CreateFileW's INVALID_HANDLE_VALUE counts as none.
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

inline UniqueHandle own_handle(HANDLE h) {
    return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

struct FindCloser {
    void operator()(HANDLE h) const {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) FindClose(h);
    }
};
// A search of a folder's entries.
using UniqueFind = std::unique_ptr<void, FindCloser>;

struct CoTaskMemFreer {
    void operator()(void* p) const { CoTaskMemFree(p); }
};
// Memory the system handed over with CoTaskMemAlloc, such as a shell item's name.
template <typename T>
using CoTaskMemPtr = std::unique_ptr<T, CoTaskMemFreer>;

// One reference to a COM object, released when the owner goes.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    // A copy holds a reference of its own.
    ComPtr(const ComPtr& other) : p_(other.p_) {
        if (p_ != nullptr) p_->AddRef();
    }
    ComPtr& operator=(const ComPtr& other) {
        if (this != &other) {
            if (other.p_ != nullptr) other.p_->AddRef();
            reset();
            p_ = other.p_;
        }
        return *this;
    }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For the calls that hand out a new reference through an out parameter.
    T** put() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
    }

private:
    T* p_ = nullptr;
};

// A reference of its own to an object handed over without one, such as an event's sender.
template <typename T>
ComPtr<T> retained(T* object) {
    ComPtr<T> held;
    if (object != nullptr) object->AddRef();
    *held.put() = object;
    return held;
}

// The calling thread's membership of a single-threaded COM apartment, left again when
// the owner goes; the owner only exists when joining succeeded.
class ComApartment {
public:
    ComApartment() = default;
    ~ComApartment() {
        if (joined_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // S_OK and S_FALSE both count as joined and are balanced by one CoUninitialize.
    bool join() {
        joined_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        return joined_;
    }

private:
    bool joined_ = false;
};

}  // namespace brevolan::windows_platform
