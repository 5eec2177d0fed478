// Length-prefixed strings and variants.
#include "win32/oleauto.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>

namespace {

// The allocation behind a BSTR: the byte length, then the characters and a terminator.
constexpr size_t kPrefixBytes = sizeof(uint64_t); // keeps the characters aligned

// The length fills the last four bytes of the eight-byte prefix, directly before the characters.
uint32_t* LengthOf(BSTR text)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

// The types that VariantClear and VariantCopy accept. A VT_BYREF | VT_VARIANT value is copied as a
// bare pointer and its target is not released.
bool KnownType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_UI4:
    case VT_BYREF | VT_VARIANT:
        return true;
    default:
        return false;
    }
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui)
{
    // Keeps the byte count within the 32-bit length field: with a 4-byte OLECHAR the limit is
    // (4294967295 - 8) / 4 - 1 = 1073741820 characters.
    const size_t maxChars =
        (std::numeric_limits<uint32_t>::max() - kPrefixBytes) / sizeof(OLECHAR) - 1;
    if (ui > maxChars)
        return nullptr;
    auto* block = static_cast<unsigned char*>(
        std::malloc(kPrefixBytes + (static_cast<size_t>(ui) + 1) * sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    auto text = reinterpret_cast<BSTR>(block + kPrefixBytes);
    *LengthOf(text) = static_cast<uint32_t>(ui * sizeof(OLECHAR));
    // A null source gives a zeroed string of the requested length for the caller to fill.
    if (strIn != nullptr)
        std::memcpy(text, strIn, ui * sizeof(OLECHAR));
    else
        std::memset(text, 0, ui * sizeof(OLECHAR));
    // The terminator is not part of the stored length, so embedded nulls stay countable.
    text[ui] = L'\0';
    return text;
}

BSTR SysAllocString(const OLECHAR* psz)
{
    if (psz == nullptr)
        return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(std::wcslen(psz)));
}

// The allocation starts before the characters, so plain free on a BSTR would get the wrong
// address.
void SysFreeString(BSTR bstrString)
{
    if (bstrString != nullptr)
        std::free(reinterpret_cast<unsigned char*>(bstrString) - kPrefixBytes);
}

UINT SysStringLen(BSTR pbstr)
{
    return pbstr == nullptr ? 0 : *LengthOf(pbstr) / sizeof(OLECHAR);
}

// Overwrites without releasing, so it suits fresh storage; a variant that owns a value needs
// VariantClear.
void VariantInit(VARIANT* pvarg)
{
    if (pvarg == nullptr)
        return;
    std::memset(pvarg, 0, sizeof(VARIANT));
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pvarg)
{
    if (pvarg == nullptr)
        return E_INVALIDARG;
    if (!KnownType(pvarg->vt))
        return DISP_E_BADVARTYPE;
    if (pvarg->vt == VT_BSTR)
        SysFreeString(pvarg->bstrVal);
    else if ((pvarg->vt == VT_UNKNOWN || pvarg->vt == VT_DISPATCH) && pvarg->punkVal != nullptr)
        pvarg->punkVal->Release();
    // Leaves VT_EMPTY behind, so a second clear releases nothing.
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc)
{
    if (pvargDest == nullptr || pvargSrc == nullptr)
        return E_INVALIDARG;
    if (!KnownType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    // Must come before the clear, which would otherwise free the value about to be copied.
    if (pvargDest == pvargSrc)
        return S_OK;
    const HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr))
        return hr;
    *pvargDest = *pvargSrc;
    if (pvargSrc->vt == VT_BSTR && pvargSrc->bstrVal != nullptr) {
        // The struct copy shared the source's pointer. A separate string is needed, or clearing
        // both variants would free one block twice.
        pvargDest->bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (pvargDest->bstrVal == nullptr) {
            VariantInit(pvargDest);
            return E_OUTOFMEMORY;
        }
    } else if ((pvargSrc->vt == VT_UNKNOWN || pvargSrc->vt == VT_DISPATCH) &&
               pvargSrc->punkVal != nullptr) {
        // Both variants now hold the pointer and each will call Release on it.
        pvargSrc->punkVal->AddRef();
    }
    return S_OK;
}
