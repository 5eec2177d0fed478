// Automation data of the object model: length-prefixed strings (BSTR), variants and property
// bags.
//
// A BSTR points at its characters; the 32-bit byte length lies just before them and a
// terminator follows them. SysFreeString(nullptr) and SysStringLen(nullptr) are allowed. A
// VARIANT owns what it holds: VariantClear frees its string and releases its object.
#pragma once

#include "win32/com.h"

typedef OLECHAR* BSTR;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005u)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008u)

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_UI4 = 19,
};

typedef struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        SHORT iVal;
        LONG lVal;
        ULONG ulVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
    };
} VARIANT, *LPVARIANT;

BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);

void VariantInit(VARIANT* pvarg);
// Frees the string or releases the object the variant holds; it is VT_EMPTY afterwards.
// DISP_E_BADVARTYPE (and nothing changes) for a type outside VARENUM.
HRESULT VariantClear(VARIANT* pvarg);
// Clears pvargDest, then copies pvargSrc into it (a new string, another reference).
HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);

inline constexpr IID IID_IPropertyBag =
    platform::core::GuidFromText("55272A00-42CB-11CE-8135-00AA004BB851");
inline constexpr IID IID_IErrorLog =
    platform::core::GuidFromText("3127CA40-446E-11CE-8135-00AA004BB851");

// A log of errors found while a bag is read; the bags of the layers take none.
struct IErrorLog : IUnknown {};
PLATFORM_COM_INTERFACE(IErrorLog, IUnknown, IID_IErrorLog);

struct IPropertyBag : IUnknown {
    // pVar's vt on entry is the type wanted (VT_EMPTY: the stored type); E_INVALIDARG for a
    // name the bag does not hold, DISP_E_TYPEMISMATCH for another type.
    virtual HRESULT Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) = 0;
    virtual HRESULT Write(LPCOLESTR pszPropName, VARIANT* pVar) = 0;
};
PLATFORM_COM_INTERFACE(IPropertyBag, IUnknown, IID_IPropertyBag);
