// CMicroVX300C: the fixed 2000 x 1500 picture. The camera streams that picture (in formats 0
// and 4 as its 4000 x 3000 Bayer frame) whatever the record asks, so the capture settings only
// take the record's bytes and send a changed exposure.
#include "models/CMicroVX300C.h"

#include <cstring>

using namespace pixlynx::device;

CMicroVX300C::CMicroVX300C() = default;

CMicroVX300C::~CMicroVX300C() = default;

int CMicroVX300C::Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    // The parent's opening; its capture settings take nothing but the exposure here, so the
    // buffers resized after them are those the stream-stop command left.
    const int result = CMicroVX1200C::Initialize(appName, cameraIndex, info, handle);
    if (result != kOk) {
        return result;
    }
    return ResizeFrameBuffers(m_nMaxWidth, m_nMaxHeight);
}

int CMicroVX300C::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    info->Width = kWidth;
    info->Height = kHeight;
    const CapInfo caller = *info;
    const bool unitTime = m_nExposureUnit == 1;
    bool exposureChanged = false;
    {
        std::lock_guard lock(CommandLock());
        exposureChanged = unitTime ? static_cast<int>(caller.Exposure) != m_nExposureTime
                                   : caller.Exposure != m_CapInfo.Exposure;
        if (m_bFirstApply) {
            m_bFirstApply = FALSE;
            exposureChanged = true;
        }
        std::memcpy(m_CapInfo.Gain, caller.Gain, sizeof(m_CapInfo.Gain));
        StoreRequestedWindow(caller, kWidth, kHeight);
        m_nCallerBit0 = CAPINFO_FLAG_DOUBLE_WINDOW;
        StoreOutputSize(kWidth, kHeight);
        m_CapInfo.Buffer = caller.Buffer;
        m_CapInfo.Width = kWidth;
        m_CapInfo.Height = kHeight;
        if (!unitTime) {
            m_CapInfo.Exposure = caller.Exposure;
        } else if (exposureChanged) {
            m_nExposureTime = ExposureToTime(ExposureFromTime(static_cast<int>(caller.Exposure)));
        }
    }
    if (exposureChanged) {
        SendExposure(StoredLines());
    }
    return kOk;
}
