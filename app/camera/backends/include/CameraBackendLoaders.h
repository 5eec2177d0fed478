// The loaders of the four camera backends. Each global loader object loads its library by file
// name before WinMain runs and binds its table of entry points by name; a missing library
// leaves the handle and the whole table null, and the view does not offer that camera kind.
//
//   CChargelynxLoader  "Chargelynx.dll"  CCD cameras       CAMERA_KIND_CCD
//   CPixlynxLoader     "Pixlynx.dll"     USB CMOS cameras  CAMERA_KIND_CMOS
//   CNetlynxLoader     "Netlynx.dll"     GigE cameras      CAMERA_KIND_GIGE
//   CClasslynxLoader   "Classlynx.dll"   UVC cameras       CAMERA_KIND_UVC
//
// Each class keeps one module handle (a static member, so one per class); the operations are
// alike for all four. Thread context: loading and binding happen before WinMain on the one
// thread that exists then; afterwards handles and tables are only read, from any thread.
#pragma once

#include "win32/types.h"

// Loads lpszFileName and, when that succeeds, binds the entry points.
// Load: LoadLibraryW; keeps the handle and returns 1 when none is held yet, else 0.
// BindEntryPoints: 0 without a handle; otherwise looks up every name of the table and stores
// each address found, leaving the entries of missing names null.
// IsLoaded: 1 when a module handle is held.
// The destructor frees the library and clears the handle.
#define LUMIVUE_DECLARE_BACKEND_LOADER(ClassName)                                                  \
    class ClassName {                                                                              \
    public:                                                                                        \
        explicit ClassName(LPCWSTR lpszFileName);                                                  \
        virtual ~ClassName();                                                                      \
        ClassName(const ClassName&) = delete;                                                      \
        ClassName& operator=(const ClassName&) = delete;                                           \
        static int Load(LPCWSTR lpszFileName);                                                     \
        static int BindEntryPoints();                                                              \
        static int IsLoaded();                                                                     \
                                                                                                   \
    private:                                                                                       \
        static HINSTANCE m_hInstance;                                                              \
    }

LUMIVUE_DECLARE_BACKEND_LOADER(CChargelynxLoader);
LUMIVUE_DECLARE_BACKEND_LOADER(CPixlynxLoader);
LUMIVUE_DECLARE_BACKEND_LOADER(CNetlynxLoader);
LUMIVUE_DECLARE_BACKEND_LOADER(CClasslynxLoader);

#undef LUMIVUE_DECLARE_BACKEND_LOADER
