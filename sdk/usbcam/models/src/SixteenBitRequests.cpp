// The refusals of the 16-bit cameras' frame requests.
#include "models/SixteenBitRequests.h"

#include "device/CBaseDevice.h"

namespace pixlynx::models {

namespace {

constexpr int kNoRawBuffer = 6;

} // namespace

int FrameRequestRefusal(HANDLE hDevice, BYTE** rawFrame, bool triggerMode)
{
    if (hDevice == nullptr) {
        return device::kBadHandle;
    }
    if (rawFrame == nullptr || *rawFrame == nullptr) {
        return kNoRawBuffer;
    }
    return triggerMode ? device::kNotSupported : device::kOk;
}

} // namespace pixlynx::models
