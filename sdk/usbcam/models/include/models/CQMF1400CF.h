// CQMF1400CF: camera model class of the F-series 1400 camera (device type 19), and the base of
// the F-series and USB3 classes of types 20, 27, 29, 34, 35, 38 and 39.
//
// The view starts as the FPGA core's (the stored record, its gain byte split into 7 bits and 1
// bit for the types that take it so, applied as on a first apply, then the capture).
#pragma once

#include "models/CQM120C_FPGA.h"

class CQMF1400CF : public CQM120C_FPGA {
public:
    // The sensor limits, the device opened and prepared (their errors returned at once), the
    // stream stopped, the saved white-balance preset and the caller's record applied as on a
    // first apply.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;

protected:
    // The types whose record carries the gain as 7 bits in byte 24 and bit 7 in byte 25 (as the
    // view's start sends it) take the two together as their gain byte.
    void AdjustRequest(CapInfo* record, CapInfo* taken) override;
    // Types 19, 34, 35 and 39.
    bool SplitsGainByte() const;

    // The trigger delay and debounce time in camera clocks, and the exposure-limit flag.
    long long m_nTriggerDelay = 0;
    long long m_nDebounceTime = 0;
    BOOL m_bExposureClamp = FALSE;
};
