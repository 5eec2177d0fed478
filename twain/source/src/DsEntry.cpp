// DS_Entry, the export of Pixtwain.ds, and the library's attach and detach, which make and end
// the one CTwainSource of the process.
#include "CTwainPreview.h"
#include "CTwainSource.h"

#include "win32/module.h"

#include <cstdlib>

namespace twainsource {

namespace {

CTwainSource* g_pSource = nullptr; // made at attach, ended at detach
bool g_bExiting = false;

HINSTANCE OwnModule()
{
    return platform::core::ModuleFromAddress(&g_pSource);
}

// Exit handlers run before the libraries' detach functions at process exit, and after them
// when the library is unloaded; so the flag tells a detach at exit, when the adapter library may
// be finalised already and the connection is left alone.
void OnExit()
{
    g_bExiting = true;
}

__attribute__((constructor)) void ProcessAttach()
{
    if (g_pSource != nullptr) {
        return;
    }
    g_pSource = CTwainSource::Create(OwnModule()).release();
    std::atexit(OnExit);
}

__attribute__((destructor)) void ProcessDetach()
{
    if (g_bExiting) {
        return;
    }
    delete g_pSource;
    g_pSource = nullptr;
    CTwainPreview::UnregisterWindowClass(OwnModule());
}

} // namespace

CTwainSource* TheSource()
{
    return g_pSource;
}

} // namespace twainsource

extern "C" __attribute__((visibility("default"))) TW_UINT16
DS_Entry(pTW_IDENTITY pOrigin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG, TW_MEMREF pData);

TW_UINT16 DS_Entry(pTW_IDENTITY pOrigin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                   TW_MEMREF pData)
{
    twainsource::CTwainSource* source = twainsource::TheSource();
    return source != nullptr ? source->Entry(pOrigin, DG, DAT, MSG, pData) : TWRC_FAILURE;
}
