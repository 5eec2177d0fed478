// The CMOS200 camera models: CQMGigE_CMOS200CG and the classes below it. Their exposure runs
// on a programmable line length (base, blanking, a long-exposure extra and, for 16-bit pixels,
// a wide-mode extra); they send 16-bit pixels in colour mode 4 and offer the sensor's analog
// gain, HDR level, contrast and automatic trigger. The rest of the map is CQMGigE_CMOS300's.
#pragma once

#include "CmosModels.h"

namespace netlynx {

class CQMGigE_CMOS200CG : public CQMGigE_CMOS300 {
public:
    CQMGigE_CMOS200CG(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS200CG() override;

    int SetExposure(int value) override;
    int ExposureToRegister(int exposure) override;
    int RegisterToExposure(int registerValue) override;
    int SetHBlank(int value) override;
    int SetGainR(int gain) override;
    int SetGainG(int gain) override;
    int SetGainB(int gain) override;
    int SetAnalogGain(int value) override;
    int SetHDR(int value) override;
    int SetHardContrast(int value) override;
    int SetAutoTrigger(int flag) override;
    int SetAutoTriggerTime(int value) override;
    int SetValidBitsOff(int value) override;
    int SetColorMode(int mode) override;
    int SetResolution(int width, int height) override;
    int SetZoomMode(int mode) override;
    int SetFlipMode(int mode) override;
    int AllocBuffers() override;
    int ConvertFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch) override;
    int DeliverFrame(BYTE* image, int width, int height) override;
    // The operations this branch adds after the interface's own.
    virtual int WriteValidBits(int selection);
    virtual int WritePixelFormat(int mode);

    int LineLength() const;
    size_t DisplayCopySize() const { return m_displayCopy.Size(); }

protected:
    int ReapplySettings() override;
    int RawPixelBytes() const override { return 2; }
    // The wait of a region or zoom change on an exposure above 150 ms: (exposure - 150 ms) /
    // divisor, the realised exposure in microseconds.
    void WaitForLongExposure(int divisor);

    FrameBuffer m_displayCopy;
    int m_validBits = 0;
    int m_baseLineLength = 1792;
    int m_wideExtra = 1792;
    int m_longExposureExtra = 0;
    int m_autoTrigger = 0;
    int m_analogGain = 1;
    int m_hdrLevel = 1;
    int m_sensorContrast = 32;
};

class CQMGigE_CMOS200MG : public CQMGigE_CMOS200CG {
public:
    CQMGigE_CMOS200MG(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS200MG() override;
    int SetGain_A(int gain) override;
};

class CQMGigE_CMOS130MG : public CQMGigE_CMOS200MG {
public:
    CQMGigE_CMOS130MG(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS130MG() override;
};

class CQMGigE_CMOS130CG : public CQMGigE_CMOS130MG {
public:
    CQMGigE_CMOS130CG(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS130CG() override;
};

class CQMGigE_CMOS130MG_NI : public CQMGigE_CMOS130MG {
public:
    CQMGigE_CMOS130MG_NI(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS130MG_NI() override;
    int SetColorMode(int mode) override;
    int SetHDR(int value) override { return NotSupported(value); }
    int SetHardContrast(int value) override { return NotSupported(value); }
    int SetAutoTrigger(int flag) override { return NotSupported(flag); }
    int SetAutoTriggerTime(int value) override { return NotSupported(value); }
    int SetValidBitsOff(int value) override { return NotSupported(value); }
    int WriteValidBits(int selection) override { return NotSupported(selection); }
    int WritePixelFormat(int mode) override { return NotSupported(mode); }

protected:
    // Its firmware acknowledges memory writes as a camera of the first version class does.
    int FirmwareWriteClass() const override { return 0; }
};

} // namespace netlynx
