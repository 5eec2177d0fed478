// Netlynx's start at program start-up and the GigE camera bound it leaves.
#include "GigEStartup.h"

#include "win32/module.h"
#include "win32/profile.h"

#include <algorithm>

namespace shell {

namespace {

int g_nGigECameraBound = 0;

using InitializeProc = int(WINAPI*)();
using CameraCountProc = int(WINAPI*)(int*);

} // namespace

bool IsGigEEnabled(const CString& strAppFolder)
{
    const CString strPath = strAppFolder + L"SoftType.ini";
    return GetPrivateProfileIntW(L"Soft", L"Type", 0, strPath) == 1;
}

int StartGigECameras(HMODULE hNetlynx)
{
    g_nGigECameraBound = 0;
    if (!hNetlynx)
        return 0;
    auto pfnInitialize =
        reinterpret_cast<InitializeProc>(GetProcAddress(hNetlynx, "QMGE_Initialize"));
    auto pfnCameraCount =
        reinterpret_cast<CameraCountProc>(GetProcAddress(hNetlynx, "QMGE_GetCameraCount"));
    if (!pfnInitialize || !pfnCameraCount)
        return 0;
    pfnInitialize();
    int nCount = 0;
    // Netlynx answers 0 for success; a failed count leaves no GigE camera to address.
    if (pfnCameraCount(&nCount) != 0)
        return 0;
    g_nGigECameraBound = std::max(nCount, 0);
    return g_nGigECameraBound;
}

int GigECameraBound()
{
    return g_nGigECameraBound;
}

} // namespace shell
