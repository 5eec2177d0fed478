// The four backend loaders and the entry-point tables they fill.
//
// Each loader class keeps one module handle. Load takes a library only while none is held;
// BindEntryPoints fills the class's table by name, leaving the entries of missing names null;
// the destructor empties the table before it frees the library, so no entry outlives the code
// it points into.
#include "CameraBackendLoaders.h"

#include "ChargelynxApi.h"
#include "ClasslynxApi.h"
#include "NetlynxApi.h"
#include "PixlynxApi.h"

#include "win32/module.h"

ChargelynxApiTable ChargelynxApi;
PixlynxApiTable PixlynxApi;
NetlynxApiTable NetlynxApi;
ClasslynxApiTable ClasslynxApi;

namespace {

// Stores the address of name into entry when the module exports it; otherwise entry keeps
// its value.
template <typename Entry>
void BindEntry(HMODULE hModule, const char* name, Entry& entry)
{
    if (FARPROC address = GetProcAddress(hModule, name))
        entry = reinterpret_cast<Entry>(address);
}

// Takes a new reference on the library; keeps it in *phHeld when none is held yet (1), and
// otherwise gives it back (0).
int LoadInto(HINSTANCE* phHeld, LPCWSTR lpszFileName)
{
    if (!lpszFileName)
        return 0;
    HMODULE hModule = LoadLibraryW(lpszFileName);
    if (!hModule)
        return 0;
    if (*phHeld) {
        FreeLibrary(hModule);
        return 0;
    }
    *phHeld = hModule;
    return 1;
}

template <typename Table>
void Unload(HINSTANCE* phHeld, Table& table)
{
    if (!*phHeld)
        return;
    table = Table();
    FreeLibrary(*phHeld);
    *phHeld = nullptr;
}

} // namespace

// One table filler per backend: every name of its list, in order.
#define LUMIVUE_BIND_ENTRY(name) BindEntry(hModule, #name, table.name);
#define LUMIVUE_DEFINE_TABLE_BINDING(TableType, ENTRIES)                                           \
    void BindTable(HMODULE hModule, TableType& table)                                              \
    {                                                                                              \
        ENTRIES(LUMIVUE_BIND_ENTRY)                                                                \
    }

namespace {
LUMIVUE_DEFINE_TABLE_BINDING(ChargelynxApiTable, LUMIVUE_CHARGELYNX_ENTRIES)
LUMIVUE_DEFINE_TABLE_BINDING(PixlynxApiTable, LUMIVUE_PIXLYNX_ENTRIES)
LUMIVUE_DEFINE_TABLE_BINDING(NetlynxApiTable, LUMIVUE_NETLYNX_ENTRIES)
LUMIVUE_DEFINE_TABLE_BINDING(ClasslynxApiTable, LUMIVUE_CLASSLYNX_ENTRIES)
} // namespace

#define LUMIVUE_DEFINE_BACKEND_LOADER(ClassName, Table)                                            \
    HINSTANCE ClassName::m_hInstance = nullptr;                                                    \
    ClassName::ClassName(LPCWSTR lpszFileName)                                                     \
    {                                                                                              \
        if (Load(lpszFileName))                                                                    \
            BindEntryPoints();                                                                     \
    }                                                                                              \
    ClassName::~ClassName()                                                                        \
    {                                                                                              \
        Unload(&m_hInstance, Table);                                                               \
    }                                                                                              \
    int ClassName::Load(LPCWSTR lpszFileName)                                                      \
    {                                                                                              \
        return LoadInto(&m_hInstance, lpszFileName);                                               \
    }                                                                                              \
    int ClassName::BindEntryPoints()                                                               \
    {                                                                                              \
        if (!m_hInstance)                                                                          \
            return 0;                                                                              \
        BindTable(m_hInstance, Table);                                                             \
        return 1;                                                                                  \
    }                                                                                              \
    int ClassName::IsLoaded()                                                                      \
    {                                                                                              \
        return m_hInstance != nullptr;                                                             \
    }

LUMIVUE_DEFINE_BACKEND_LOADER(CChargelynxLoader, ChargelynxApi)
LUMIVUE_DEFINE_BACKEND_LOADER(CPixlynxLoader, PixlynxApi)
LUMIVUE_DEFINE_BACKEND_LOADER(CNetlynxLoader, NetlynxApi)
LUMIVUE_DEFINE_BACKEND_LOADER(CClasslynxLoader, ClasslynxApi)
