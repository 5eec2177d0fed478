// Item monikers (a name after a delimiter, as graph registrations use) and the bind context.
#include "core/ComObject.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace platform::core {
namespace {

// Names an object by text only; it binds to nothing itself (the running object table finds
// the object registered under it).
class ItemMoniker : public ComObject<IMoniker> {
public:
    explicit ItemMoniker(std::wstring displayName) : m_displayName(std::move(displayName)) {}

    // Binding fails by design, but the output is still cleared so that the caller does not use a
    // stale pointer.
    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID, void** ppvResult) override
    {
        if (ppvResult != nullptr)
            *ppvResult = nullptr;
        return MK_E_NOOBJECT;
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppvObj) override
    {
        if (ppvObj != nullptr)
            *ppvObj = nullptr;
        return MK_E_NOSTORAGE;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* ppszDisplayName) override
    {
        if (ppszDisplayName == nullptr)
            return E_POINTER;
        // The size includes the terminator, which c_str() supplies for the copy. The text comes
        // from CoTaskMemAlloc, so the caller owns it and must release it with CoTaskMemFree, as
        // IsEqual does.
        const size_t bytes = (m_displayName.size() + 1) * sizeof(OLECHAR);
        *ppszDisplayName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (*ppszDisplayName == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(*ppszDisplayName, m_displayName.c_str(), bytes);
        return S_OK;
    }
    // Compares display names, so a moniker of another class can be equal too. Case counts: "!A"
    // differs from "!a". A moniker that cannot give its name is reported as unequal, not as an
    // error.
    HRESULT IsEqual(IMoniker* pmkOtherMoniker) override
    {
        if (pmkOtherMoniker == nullptr)
            return E_INVALIDARG;
        LPOLESTR other = nullptr;
        if (FAILED(pmkOtherMoniker->GetDisplayName(nullptr, nullptr, &other)))
            return S_FALSE;
        const bool equal = m_displayName == other;
        CoTaskMemFree(other);
        // Both values are success codes, so a caller must compare with S_OK; SUCCEEDED would
        // accept unequal monikers.
        return equal ? S_OK : S_FALSE;
    }

private:
    std::wstring m_displayName;
};

class BindContext : public ComObject<IBindCtx> {};

} // namespace
} // namespace platform::core

HRESULT CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, IMoniker** ppmk)
{
    if (ppmk == nullptr)
        return E_POINTER;
    *ppmk = nullptr;
    if (lpszItem == nullptr)
        return E_INVALIDARG;
    // The border between delimiter and item is not kept: "!" and "Graph" give the single name
    // "!Graph". A null delimiter adds nothing.
    std::wstring name = lpszDelim != nullptr ? lpszDelim : L"";
    name += lpszItem;
    return platform::core::CreateObject<platform::core::ItemMoniker>(IID_PPV_ARGS(ppmk),
                                                                     std::move(name));
}

HRESULT CreateBindCtx(DWORD /*reserved*/, IBindCtx** ppbc)
{
    return platform::core::CreateObject<platform::core::BindContext>(IID_PPV_ARGS(ppbc));
}
