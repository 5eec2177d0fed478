// CMicroVX600C: camera model class of the USB3 microscope camera 600 (device types 26 and 47).
//
// It differs from CMicroVX1200C in the target light (140), the exposure conversions (15.5
// microseconds a line and 2.3 added), the exposure limit of the camera's auto exposure (sent as
// lines of the limit in milliseconds) and its status words: four at the end of the frame, the
// fourth-last the global gain, which device type 47 reports back into entry 8. Type 47's frame
// header also carries the focus state.
#pragma once

#include "models/CMicroVX1200C.h"

class CMicroVX600C : public CMicroVX1200C {
public:
    static constexpr int kTargetLight600 = 140;

    CMicroVX600C();
    ~CMicroVX600C() override;

    // round(lines x 15.5 + 2.3) microseconds.
    int ExposureToTime(int lines) override;
    // round((time - 2.3) / 15.5) lines (0 for a time of 0).
    int ExposureFromTime(int microseconds) override;
    // Stored, entry 13 := ExposureFromTime(value x 1000), sent.
    int SetMaxAE_Exposure(int value) override;
    // Four status words (CMicroVX600C's layout); defined with the frame side in
    // CMicroVX1200CFrames.cpp.
    void ReadFrameStatus(BYTE* frame, size_t bytes, int width, int height) override;

protected:
    bool ReportsGlobalGain() const override;
};
