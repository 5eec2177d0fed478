// The component object model subset: IUnknown, class and interface ids, creation of in-process
// classes, task memory, monikers and the running object table.
//
// Objects are reference counted through IUnknown (AddRef, Release) and give their interfaces
// through QueryInterface; an interface pointer obtained from them carries one reference that its
// holder releases. Interface ids tie an interface to its type: every interface declared by a
// layer names its id and its base interface with PLATFORM_COM_INTERFACE, which IID_PPV_ARGS and
// the helpers of core/ComObject.h read.
//
// Classes are in-process only. A layer registers the classes it serves with
// RegisterInprocClass (core/ComClasses.h) when it loads; CoCreateInstance and CoGetClassObject
// find them there. Apartments are not modelled: CoInitialize and CoInitializeEx count per
// thread (S_OK the first time, S_FALSE again) and creation works on any thread whether or not
// it called them. Every object of the layers is thread-safe where its interface says so.
//
// The running object table is one per process: registrations hold a reference on their object
// and moniker until they are revoked.
#pragma once

#include "win32/hresult.h"
#include "win32/types.h"

#include <type_traits>

typedef GUID IID;
typedef GUID CLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

// Result codes of the object model.
#define E_NOINTERFACE ((HRESULT)0x80004002u)
#define E_ABORT ((HRESULT)0x80004004u)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFu)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110u)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111u)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154u)
#define MK_E_UNAVAILABLE ((HRESULT)0x800401E3u)
#define MK_E_NOOBJECT ((HRESULT)0x800401E5u)
#define MK_E_NOSTORAGE ((HRESULT)0x800401EDu)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3u)
#define MK_S_MONIKERALREADYREGISTERED ((HRESULT)0x000401E7)

namespace platform::core {

// The id of an interface type and of its base interfaces; specialised by PLATFORM_COM_INTERFACE.
template <typename Interface>
struct InterfaceTraits;

constexpr int HexDigit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

constexpr unsigned long long HexField(const char* text, int digits)
{
    unsigned long long value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            throw "not a hexadecimal digit"; // a compile-time error in constant evaluation
        value = value * 16 + static_cast<unsigned long long>(digit);
    }
    return value;
}

// A GUID from its registry text without braces, "1F8D9130-AB21-48FE-BEAB-519EBAED4B67".
constexpr GUID GuidFromText(const char (&text)[37])
{
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw "not a GUID";
    GUID guid{};
    guid.Data1 = static_cast<DWORD>(HexField(text, 8));
    guid.Data2 = static_cast<WORD>(HexField(text + 9, 4));
    guid.Data3 = static_cast<WORD>(HexField(text + 14, 4));
    guid.Data4[0] = static_cast<BYTE>(HexField(text + 19, 2));
    guid.Data4[1] = static_cast<BYTE>(HexField(text + 21, 2));
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = static_cast<BYTE>(HexField(text + 24 + 2 * i, 2));
    return guid;
}

} // namespace platform::core

// Declares the id and the base of an interface (at global scope, after the interface).
#define PLATFORM_COM_INTERFACE(Interface, Base, iid)                                               \
    template <>                                                                                    \
    struct platform::core::InterfaceTraits<Interface> {                                            \
        using BaseInterface = Base;                                                                \
        static const IID& Id() { return iid; }                                                     \
    }

inline constexpr GUID GUID_NULL{};
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}
#define IsEqualIID IsEqualGUID
#define IsEqualCLSID IsEqualGUID

inline constexpr IID IID_IUnknown =
    platform::core::GuidFromText("00000000-0000-0000-C000-000000000046");
inline constexpr IID IID_IClassFactory =
    platform::core::GuidFromText("00000001-0000-0000-C000-000000000046");
inline constexpr IID IID_IPersist =
    platform::core::GuidFromText("0000010C-0000-0000-C000-000000000046");
inline constexpr IID IID_IMoniker =
    platform::core::GuidFromText("0000000F-0000-0000-C000-000000000046");
inline constexpr IID IID_IEnumMoniker =
    platform::core::GuidFromText("00000102-0000-0000-C000-000000000046");
inline constexpr IID IID_IBindCtx =
    platform::core::GuidFromText("0000000E-0000-0000-C000-000000000046");
inline constexpr IID IID_IRunningObjectTable =
    platform::core::GuidFromText("00000010-0000-0000-C000-000000000046");

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

template <>
struct platform::core::InterfaceTraits<IUnknown> {
    using BaseInterface = void;
    static const IID& Id() { return IID_IUnknown; }
};

// The id and the out pointer of a QueryInterface or creation call, from the pointer's type.
#define IID_PPV_ARGS(ppType)                                                                       \
    platform::core::InterfaceTraits<                                                               \
        std::remove_pointer_t<std::remove_reference_t<decltype(*(ppType))>>>::Id(),                \
        reinterpret_cast<void**>(ppType)

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};
PLATFORM_COM_INTERFACE(IClassFactory, IUnknown, IID_IClassFactory);

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};
PLATFORM_COM_INTERFACE(IPersist, IUnknown, IID_IPersist);

// A bind context; the monikers of the layers take none (null) or ignore it.
struct IBindCtx : IUnknown {};
PLATFORM_COM_INTERFACE(IBindCtx, IUnknown, IID_IBindCtx);

// The moniker subset: binding to the named object or to its storage, the display name, and
// comparison.
struct IMoniker : IUnknown {
    virtual HRESULT BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult,
                                 void** ppvResult) = 0;
    virtual HRESULT BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid,
                                  void** ppvObj) = 0;
    // *ppszDisplayName is task memory (CoTaskMemFree).
    virtual HRESULT GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft,
                                   LPOLESTR* ppszDisplayName) = 0;
    // S_OK when equal, S_FALSE otherwise.
    virtual HRESULT IsEqual(IMoniker* pmkOtherMoniker) = 0;
};
PLATFORM_COM_INTERFACE(IMoniker, IUnknown, IID_IMoniker);

struct IEnumMoniker : IUnknown {
    // S_OK when celt monikers were returned, S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMoniker** ppenum) = 0;
};
PLATFORM_COM_INTERFACE(IEnumMoniker, IUnknown, IID_IEnumMoniker);

#define ROTFLAGS_REGISTRATIONKEEPSALIVE 0x1u
#define ROTFLAGS_ALLOWANYCLIENT 0x2u

struct IRunningObjectTable : IUnknown {
    // Registers the object under the moniker and returns a cookie (never 0). A moniker that is
    // registered already gives MK_S_MONIKERALREADYREGISTERED and a registration of its own.
    virtual HRESULT Register(DWORD grfFlags, IUnknown* punkObject, IMoniker* pmkObjectName,
                             DWORD* pdwRegister) = 0;
    // E_INVALIDARG for a cookie that names no registration.
    virtual HRESULT Revoke(DWORD dwRegister) = 0;
    // S_OK when an object is registered under the moniker, S_FALSE otherwise.
    virtual HRESULT IsRunning(IMoniker* pmkObjectName) = 0;
    // MK_E_UNAVAILABLE when nothing is registered under the moniker.
    virtual HRESULT GetObject(IMoniker* pmkObjectName, IUnknown** ppunkObject) = 0;
    virtual HRESULT EnumRunning(IEnumMoniker** ppenumMoniker) = 0;
};
PLATFORM_COM_INTERFACE(IRunningObjectTable, IUnknown, IID_IRunningObjectTable);

#define COINIT_APARTMENTTHREADED 0x2u
#define COINIT_MULTITHREADED 0x0u

#define CLSCTX_INPROC_SERVER 0x1u
#define CLSCTX_INPROC_HANDLER 0x2u
#define CLSCTX_LOCAL_SERVER 0x4u
#define CLSCTX_REMOTE_SERVER 0x10u
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL                                                                                 \
    (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();

// REGDB_E_CLASSNOTREG for a class no layer registered (or a context without
// CLSCTX_INPROC_SERVER), CLASS_E_NOAGGREGATION for an outer object.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID* ppv);
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                         LPVOID* ppv);

LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" into lpsz; the characters written with the
// terminator (39), 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// The GUID of a text with braces; CO_E_CLASSSTRING when it is not one.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);

// A moniker named lpszItem after the delimiter lpszDelim; its display name is the two joined.
HRESULT CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, IMoniker** ppmk);
HRESULT CreateBindCtx(DWORD reserved, IBindCtx** ppbc);
HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** pprot);
