// Automation data of the object model: length-prefixed strings (BSTR), variants, property bags
// and late-bound calls through IDispatch.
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

#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001u)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003u)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004u)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005u)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006u)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008u)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009u)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000Eu)

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_UI4 = 19,
    // Combined with VT_VARIANT: the variant points at another variant that the caller owns.
    VT_BYREF = 0x4000,
};

struct IDispatch;
typedef LONG SCODE;

typedef struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        SHORT iVal;
        LONG lVal;
        ULONG ulVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        struct tagVARIANT* pvarVal;
    };
} VARIANT, *LPVARIANT;

BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);

void VariantInit(VARIANT* pvarg);
typedef VARIANT VARIANTARG;

// Frees the string or releases the object the variant holds (a VT_BYREF | VT_VARIANT one holds
// nothing of its own); it is VT_EMPTY afterwards.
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

typedef LONG DISPID;
typedef DISPID MEMBERID;
typedef DWORD LCID;

#define DISPID_UNKNOWN ((DISPID)-1)
#define DISPID_VALUE ((DISPID)0)
#define DISPID_PROPERTYPUT ((DISPID)-3)

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)

// The arguments of one call, last argument first; a put carries its value as the named
// argument DISPID_PROPERTYPUT.
typedef struct tagDISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

// What a member that failed with DISP_E_EXCEPTION tells; the strings belong to the caller,
// who frees them with SysFreeString.
typedef struct tagEXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT (*pfnDeferredFillIn)(struct tagEXCEPINFO*);
    SCODE scode;
} EXCEPINFO;

// Type information is not modelled: the objects of the layers report none.
struct ITypeInfo;

inline constexpr IID IID_IDispatch =
    platform::core::GuidFromText("00020400-0000-0000-C000-000000000046");

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                  DISPID* rgDispId) = 0;
    // wFlags is the call kind (DISPATCH_*); DISP_E_MEMBERNOTFOUND for a member or kind the
    // object does not have, DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH (*puArgErr the
    // argument's index) for arguments it does not take, DISP_E_EXCEPTION with *pExcepInfo
    // filled when the member itself failed.
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                           UINT* puArgErr) = 0;
};
PLATFORM_COM_INTERFACE(IDispatch, IUnknown, IID_IDispatch);

// The class id registered for a program id ("Excel.Application"); CO_E_CLASSSTRING when no
// layer registered the name.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
