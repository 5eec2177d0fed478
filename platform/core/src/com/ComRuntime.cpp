// The object-model runtime: per-thread initialisation counts, the in-process class table with
// its class factories, and task memory.
#include "core/ComClasses.h"
#include "core/ComObject.h"

#include "win32/oleauto.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace platform::core {
namespace {

// Strict ordering for the map key: the numeric fields decide first, then the eight Data4 bytes in
// order.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::tie(a.Data1, a.Data2, a.Data3) < std::tie(b.Data1, b.Data2, b.Data3) ||
               (std::tie(a.Data1, a.Data2, a.Data3) == std::tie(b.Data1, b.Data2, b.Data3) &&
                std::lexicographical_compare(a.Data4, a.Data4 + 8, b.Data4, b.Data4 + 8));
    }
};

class ClassTable {
public:
    void Register(REFCLSID clsid, InprocClassCreator creator)
    {
        std::lock_guard lock(m_mutex);
        // Registering a class id again replaces its creator.
        m_classes[clsid] = creator;
    }
    void Unregister(REFCLSID clsid)
    {
        std::lock_guard lock(m_mutex);
        m_classes.erase(clsid);
    }
    // The lock ends with the lookup, so the creator runs outside it and may use this table itself.
    // The mutex is not recursive.
    InprocClassCreator Find(REFCLSID clsid)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_classes.find(clsid);
        return it == m_classes.end() ? nullptr : it->second;
    }

private:
    std::mutex m_mutex;
    std::map<GUID, InprocClassCreator, GuidLess> m_classes;
};

class ProgIdTable {
public:
    void Register(const std::wstring& name, REFCLSID clsid)
    {
        std::lock_guard lock(m_mutex);
        m_ids[name] = clsid;
    }
    void Unregister(const std::wstring& name)
    {
        std::lock_guard lock(m_mutex);
        m_ids.erase(name);
    }
    // On a miss *clsid is left untouched; CLSIDFromProgID then sets it to GUID_NULL.
    bool Find(const std::wstring& name, CLSID* clsid)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_ids.find(name);
        if (it == m_ids.end())
            return false;
        *clsid = it->second;
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<std::wstring, CLSID> m_ids;
};

// Built on the first call, so static constructors in other source files can register names
// whatever order they run in.
ProgIdTable& ProgIds()
{
    static ProgIdTable* table = new ProgIdTable; // lives to the end of the process
    return *table;
}

ClassTable& Classes()
{
    static ClassTable* table = new ClassTable; // lives to the end of the process
    return *table;
}

// The class object of one registered class.
class ClassFactory : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(InprocClassCreator creator) : m_creator(creator) {}

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        // Aggregation is refused with the output already null, so the caller never sees a stale
        // pointer.
        if (pUnkOuter != nullptr)
            return CLASS_E_NOAGGREGATION;
        return m_creator(riid, ppvObject);
    }
    // Keeps no count: a class stays available until UnregisterInprocClass removes it.
    HRESULT LockServer(BOOL /*fLock*/) override { return S_OK; }

private:
    InprocClassCreator m_creator;
};

// Counts nested initialisations on this thread. Object creation below does not consult it.
thread_local int t_initCount = 0;

} // namespace

// A null creator is ignored and leaves an earlier registration in place; Find uses null to mean
// not registered.
void RegisterInprocClass(REFCLSID clsid, InprocClassCreator creator)
{
    if (creator != nullptr)
        Classes().Register(clsid, creator);
}

// Factories already handed out hold their own creator and go on working.
void UnregisterInprocClass(REFCLSID clsid)
{
    Classes().Unregister(clsid);
}

void RegisterProgId(LPCOLESTR progId, REFCLSID clsid)
{
    if (progId != nullptr)
        ProgIds().Register(progId, clsid);
}

void UnregisterProgId(LPCOLESTR progId)
{
    if (progId != nullptr)
        ProgIds().Unregister(progId);
}

} // namespace platform::core

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid)
{
    if (lpszProgID == nullptr || lpclsid == nullptr)
        return E_INVALIDARG;
    if (!platform::core::ProgIds().Find(lpszProgID, lpclsid)) {
        *lpclsid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved)
{
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

// S_FALSE is a success code too, so it also needs a matching CoUninitialize: two calls return
// S_OK, then S_FALSE, and leave the count at 2. The requested threading model is ignored.
HRESULT CoInitializeEx(LPVOID /*pvReserved*/, DWORD /*dwCoInit*/)
{
    return platform::core::t_initCount++ == 0 ? S_OK : S_FALSE;
}

// Surplus calls are ignored. A negative count would make the next first initialisation return
// S_FALSE.
void CoUninitialize()
{
    if (platform::core::t_initCount > 0)
        --platform::core::t_initCount;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID /*pvReserved*/, REFIID riid,
                         LPVOID* ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // Without the in-process flag the table is not searched, and the class is reported as not
    // registered.
    const platform::core::InprocClassCreator creator =
        (dwClsContext & CLSCTX_INPROC_SERVER) ? platform::core::Classes().Find(rclsid) : nullptr;
    if (creator == nullptr)
        return REGDB_E_CLASSNOTREG;
    return platform::core::CreateObject<platform::core::ClassFactory>(riid, ppv, creator);
}

// Goes through a temporary class factory, so lookup errors come from CoGetClassObject and the rest
// from the creator.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID* ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    // Released whether or not creation succeeded, since the factory is needed for just this one
    // call.
    factory->Release();
    return hr;
}

// Zero bytes are raised to one because malloc(0) may return null, which callers would take for
// failure.
LPVOID CoTaskMemAlloc(SIZE_T cb)
{
    return std::malloc(cb == 0 ? 1 : cb);
}

// Raising zero to one keeps realloc from possibly freeing the block. On failure it returns null
// and the old block still belongs to the caller.
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb)
{
    return std::realloc(pv, cb == 0 ? 1 : cb);
}

void CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}
