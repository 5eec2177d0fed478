// CQM36MDevice: camera model class of the monochrome 36-series camera (device type 10, colour type
// 1), and the base of the colour one.
//
// The camera takes its whole capture set-up as one Sensor36Record in bytes 16-63 of a control
// block (code 14): window, exposure in lines, gains, blanking, a frame time and a trigger signal
// check time. Every setter changes the record and sends all of it again. Exposure converts with
// a 27 MHz clock over a line of horizontal blanking + width.
#pragma once

#include "device/CBaseDevice.h"
#include "protocol/Sensor36Record.h"

class CQM36MDevice : public CBaseDevice {
public:
    CQM36MDevice();
    ~CQM36MDevice() override;

    // The triggered snapshot, numbered by this camera's own counter.
    void SaveSnapshot() override;
    void ApplyCaptureSettings(CapInfo info) override;
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    // Flags bit 2 and the HDR flag, then the stored settings again; 0.
    int SetHDR(int flag) override;
    // Source 1 sets flags bit 3 (triggered frames keep at least the computed frame time), any
    // other clears it; 0.
    int SetTriggerSource(int source) override;
    // The least frame time in milliseconds the record carries (0..65535); 0.
    int SetTriggerSourceTime(int milliseconds) override;
    // 100..1023; the exposure time stays when the unit is time; 0.
    int SetHBlank(int value) override;
    // 45..1023; 0.
    int SetVBlank(int value) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    int SetSpeedMode(int mode) override;
    // Re-applies the window (the mode is ignored); 10.
    int SetZoomMode(int mode) override;
    // 1..1000; 0.
    int SetTriggerCheckSignalTime(int value) override;

    // The record as last sent (the blanking as stored, not as sent).
    const pixlynx::protocol::Sensor36Record& Record() const { return m_Record; }

protected:
    // The line length of the current window and blanking.
    int LineLength() const;
    int FrameTimeMs(int lines) const;
    // The stored blanking, or its default when 0.
    int EffectiveHBlank() const;
    int EffectiveVBlank() const;
    // The exposure in lines of a stored capture record, within HDR's limit.
    DWORD LimitedForHdr(DWORD lines) const;
    // SetCapInfo's steps on a window of the current size.
    void ApplyWindow(const CapInfo& record, CapInfo next);
    int RestartWithWindow(const CapInfo& record, const CapInfo& next, int width, int height);

    pixlynx::protocol::Sensor36Record m_Record{};
    int m_nTriggerSourceTime = 0;
    int m_nTriggerCheckTime = 0;
    int m_nLastModeOneGain = -1;
    int m_nSnapshotNumber = 1;
};
