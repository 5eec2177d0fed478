// Helpers for the layers that implement objects of the component model: a reference-counted
// base that answers QueryInterface for its interfaces (and their bases), and a smart pointer.
//
// ComObject<I1, I2, ...> starts with one reference, held by its creator; the last Release
// deletes it. Its identity (the IUnknown it answers) is its first interface. A class gives
// interfaces it does not derive from (inner objects) by overriding QueryOtherInterface.
// Reference counts are thread-safe.
#pragma once

#include "win32/com.h"

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace platform::core {

// Whether riid names Interface or one of its base interfaces.
template <typename Interface>
bool InterfaceMatches(REFIID riid)
{
    if (riid == InterfaceTraits<Interface>::Id())
        return true;
    using Base = typename InterfaceTraits<Interface>::BaseInterface;
    if constexpr (std::is_void_v<Base>)
        return false;
    else
        return InterfaceMatches<Base>(riid);
}

template <typename First, typename... Rest>
struct FirstInterface {
    using Type = First;
};

template <typename... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (riid == IID_IUnknown)
            *ppvObject = Identity();
        else if (!FindInterface<Interfaces...>(riid, ppvObject))
            return QueryOtherInterface(riid, ppvObject);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        const ULONG remaining = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0)
            delete this;
        return remaining;
    }

protected:
    ComObject() = default;
    ~ComObject() override = default;

    // Interfaces given by objects other than this one; on S_OK *ppvObject holds a reference.
    virtual HRESULT QueryOtherInterface(REFIID /*riid*/, void** /*ppvObject*/)
    {
        return E_NOINTERFACE;
    }
    IUnknown* Identity()
    {
        using First = typename FirstInterface<Interfaces...>::Type;
        return static_cast<IUnknown*>(static_cast<First*>(this));
    }

private:
    template <typename Interface, typename... Others>
    bool FindInterface(REFIID riid, void** ppvObject)
    {
        if (InterfaceMatches<Interface>(riid)) {
            *ppvObject = static_cast<Interface*>(this);
            return true;
        }
        if constexpr (sizeof...(Others) > 0)
            return FindInterface<Others...>(riid, ppvObject);
        else
            return false;
    }

    std::atomic<ULONG> m_references{1};
};

// Holds one reference on an interface. Copying adds a reference, destruction releases it.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a reference of its own on p.
    ComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_p) {}
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~ComPtr() { Reset(); }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }

    // Takes over the reference the caller holds on p.
    static ComPtr Adopt(T* p)
    {
        ComPtr result;
        result.m_p = p;
        return result;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Releases what is held and gives the slot for an out parameter.
    T** Put()
    {
        Reset();
        return &m_p;
    }
    // Gives the reference to the caller.
    T* Detach() { return std::exchange(m_p, nullptr); }
    void Reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Another interface of the same object.
    template <typename U>
    ComPtr<U> As() const
    {
        ComPtr<U> result;
        if (m_p)
            m_p->QueryInterface(IID_PPV_ARGS(result.Put()));
        return result;
    }

private:
    T* m_p = nullptr;
};

// Creates an object of T (constructed with args) and gives its riid interface: the shape of a
// creator's body.
template <typename T, typename... Args>
HRESULT CreateObject(REFIID riid, void** ppv, Args&&... args)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    T* object = new T(static_cast<Args&&>(args)...);
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

} // namespace platform::core
