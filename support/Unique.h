/*
 * UniqueResource holds one value of type T and gets its empty value, its validity test and its
 * release call from a traits type; the aliases below bind it to each kind of Windows object.
 * Ownership moves only by move construction or move assignment. release hands the value out
 * without freeing it, while reset and destruction free any valid value. ComInitialization keeps
 * one COM initialization in the same scoped way.
 */
#pragma once
// Small owners for Windows objects: each releases its object exactly once, when
// it goes out of scope or is reset, so no exit path releases anything by hand.
#include <windows.h>
#include <oleauto.h>
#include <shlobj.h>
#include <utility>

template <typename T, typename Traits>
class UniqueResource {
public:
    UniqueResource() = default;
    // Takes ownership of the value even when it is invalid; an invalid value is simply never
    // released.
    explicit UniqueResource(T value) : m_value(value) {}
    ~UniqueResource() { reset(); }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    // The source is left empty, so only the new owner frees the object.
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        // Takes over the other object, leaving the source empty, and frees whatever this owner
        // held before.
        if (this != &other) reset(other.release());
        return *this;
    }

    T get() const { return m_value; }
    bool valid() const { return Traits::IsValid(m_value); }
    explicit operator bool() const { return valid(); }
    // Gives up ownership without freeing; from then on the caller must free the value.
    T release() { return std::exchange(m_value, Traits::Empty()); }
    void reset(T value = Traits::Empty()) {
        // The new value is stored before the old one is freed, so the owner never holds a freed
        // value, not even briefly.
        T old = std::exchange(m_value, value);
        if (Traits::IsValid(old)) Traits::Release(old);
    }
    // For APIs that fill an out parameter; releases what was held before.
    T* put() { reset(); return &m_value; }

private:
    // Starts empty, so an owner built by default frees nothing.
    T m_value = Traits::Empty();
};

// Kernel handles: both null and INVALID_HANDLE_VALUE mean "nothing held".
struct KernelHandleTraits {
    static HANDLE Empty() { return nullptr; }
    // CreateFileW reports failure with INVALID_HANDLE_VALUE while most other calls use null, so
    // both count as empty.
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Release(HANDLE h) { ::CloseHandle(h); }
};
struct FindHandleTraits {
    // FindFirstFileW returns INVALID_HANDLE_VALUE on failure, so that value is this owner's empty
    // state.
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Release(HANDLE h) { ::FindClose(h); }
};
struct ModuleTraits {
    static HMODULE Empty() { return nullptr; }
    static bool IsValid(HMODULE h) { return h != nullptr; }
    static void Release(HMODULE h) { ::FreeLibrary(h); }
};
struct GlobalMemoryTraits {
    static HGLOBAL Empty() { return nullptr; }
    static bool IsValid(HGLOBAL h) { return h != nullptr; }
    static void Release(HGLOBAL h) { ::GlobalFree(h); }
};
struct LocalMemoryTraits {
    static HLOCAL Empty() { return nullptr; }
    static bool IsValid(HLOCAL h) { return h != nullptr; }
    static void Release(HLOCAL h) { ::LocalFree(h); }
};
struct ResourceDataTraits {
    static HGLOBAL Empty() { return nullptr; }
    static bool IsValid(HGLOBAL h) { return h != nullptr; }
    static void Release(HGLOBAL h) { ::FreeResource(h); }
};
struct BstrTraits {
    static BSTR Empty() { return nullptr; }
    static bool IsValid(BSTR s) { return s != nullptr; }
    static void Release(BSTR s) { ::SysFreeString(s); }
};
struct ItemIdListTraits {
    static PIDLIST_ABSOLUTE Empty() { return nullptr; }
    static bool IsValid(PIDLIST_ABSOLUTE p) { return p != nullptr; }
    // Shell item ID lists come from the COM task allocator, so CoTaskMemFree is the matching
    // release.
    static void Release(PIDLIST_ABSOLUTE p) { ::CoTaskMemFree(p); }
};
struct GdiObjectTraits {
    static HGDIOBJ Empty() { return nullptr; }
    static bool IsValid(HGDIOBJ h) { return h != nullptr; }
    static void Release(HGDIOBJ h) { ::DeleteObject(h); }
};

using UniqueHandle = UniqueResource<HANDLE, KernelHandleTraits>;
using UniqueFindHandle = UniqueResource<HANDLE, FindHandleTraits>;
using UniqueModule = UniqueResource<HMODULE, ModuleTraits>;
using UniqueGlobal = UniqueResource<HGLOBAL, GlobalMemoryTraits>;
using UniqueLocal = UniqueResource<HLOCAL, LocalMemoryTraits>;
using UniqueResourceData = UniqueResource<HGLOBAL, ResourceDataTraits>;
using UniqueBstr = UniqueResource<BSTR, BstrTraits>;
using UniqueItemIdList = UniqueResource<PIDLIST_ABSOLUTE, ItemIdListTraits>;
using UniqueGdiObject = UniqueResource<HGDIOBJ, GdiObjectTraits>;

// Pairs a successful CoInitializeEx with CoUninitialize.
class ComInitialization {
public:
    explicit ComInitialization(DWORD model = COINIT_APARTMENTTHREADED)
        : m_initialized(::CoInitializeEx(nullptr, model) == S_OK) {}
    ~ComInitialization() { if (m_initialized) ::CoUninitialize(); }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;
    bool initialized() const { return m_initialized; }

private:
    bool m_initialized;
};
