// The global gain in the gain bytes of the capture record.
#include "CmosGainBytes.h"

#include "protocol/DeviceTypes.h"

namespace lumivue::cmosdlg {

namespace {

// The F1400CF keeps its global gain in two gain bytes: 7 bits, then the rest.
constexpr int kSplitGainType = pixlynx::protocol::kTypeF1400CF;

} // namespace

int GainOfRecord(const CapInfo& info, int nDeviceType)
{
    if (nDeviceType == kSplitGainType)
        return info.Gain[1] * 128 + info.Gain[0];
    return info.Gain[0];
}

void PutGain(CapInfo* pInfo, int nGain, int nDeviceType)
{
    if (nDeviceType == kSplitGainType) {
        pInfo->Gain[0] = static_cast<BYTE>(nGain & 0x7F);
        pInfo->Gain[1] = static_cast<BYTE>((nGain >> 7) & 0xFF);
    } else {
        pInfo->Gain[0] = static_cast<BYTE>(nGain & 0xFF);
    }
}

} // namespace lumivue::cmosdlg
