// CMicroVX300C: the fixed 2000 x 1500 picture.
#include "models/CMicroVX300C.h"

CMicroVX300C::CMicroVX300C() = default;

CMicroVX300C::~CMicroVX300C() = default;

int CMicroVX300C::Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    return CMicroVX1200C::Initialize(appName, cameraIndex, info, handle);
}

int CMicroVX300C::SetCapInfo(HANDLE hDevice, CapInfo* info)
{
    return CMicroVX1200C::SetCapInfo(hDevice, info);
}
