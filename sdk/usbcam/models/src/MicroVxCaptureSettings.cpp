// CMicroVX1200C: capture settings, output format and orientation.
#include "models/CMicroVX1200C.h"

using namespace pixlynx::device;

int CMicroVX1200C::SetCapInfo(HANDLE hDevice, CapInfo* info)
{
    return CQMU31400CII::SetCapInfo(hDevice, info);
}

void CMicroVX1200C::ApplyCaptureSettings(CapInfo info)
{
    CQMU31400CII::ApplyCaptureSettings(info);
}

int CMicroVX1200C::SetParamColor(int mode)
{
    return CQMU31400CII::SetParamColor(mode);
}

int CMicroVX1200C::SetParamFlip(int mode)
{
    return CQMU31400CII::SetParamFlip(mode);
}
