// DSM_Entry, the one export of the source manager library ("TWAIN_32.DLL").
#include "CSourceManager.h"

extern "C" __attribute__((visibility("default"))) TW_UINT16
DSM_Entry(pTW_IDENTITY pOrigin, pTW_IDENTITY pDest, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
          TW_MEMREF pData);

TW_UINT16 DSM_Entry(pTW_IDENTITY pOrigin, pTW_IDENTITY pDest, TW_UINT32 DG, TW_UINT16 DAT,
                    TW_UINT16 MSG, TW_MEMREF pData)
{
    return platform::twain::CSourceManager::Instance().Entry(pOrigin, pDest, DG, DAT, MSG, pData);
}
