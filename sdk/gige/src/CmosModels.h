// The CMOS camera models built on CQMGigE_CMOS300: its register map (offsets, region and
// binning, speed, capture mode, strobe and trigger source), its stream start and stop, and
// the classes that keep its exposure register family. CQMGigE_CMOS130M sends 16-bit pixels in
// colour mode 4 when its firmware allows it. The CMOS200 branch is in Cmos200Models.h.
#pragma once

#include "FrameBuffer.h"
#include "IGigECamera.h"

#include <array>
#include <functional>

namespace netlynx {

class CQMGigE_CMOS300 : public IGigECamera {
public:
    CQMGigE_CMOS300(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS300() override;

    int ApplyStartupRegisters() override;
    int CloseControl() override;
    int SetExposure(int value) override;
    int ExposureToRegister(int exposure) override;
    int RegisterToExposure(int registerValue) override;
    int SetGainR(int gain) override;
    int SetGainG(int gain) override;
    int SetGainB(int gain) override;
    int SetGain_A(int gain) override;
    int SetResolution(int width, int height) override;
    int SetOffsetH(int offset) override;
    int SetOffsetV(int offset) override;
    int SetZoomMode(int mode) override;
    int SetSpeedMode(int mode) override;
    int SetCapMode(int mode) override;
    int SetFlashState(int on, int level) override;
    int SetFlipMode(int mode) override;
    int SetHBlank(int value) override { return NotSupported(value); }
    int SetValidBitsOff(int value) override { return NotSupported(value); }
    int EnableAE(int flag) override { return NotSupported(flag); }
    int EnableAG(int flag) override { return NotSupported(flag); }
    int SetExpMode(int mode) override { return NotSupported(mode); }
    int SetAutoTrigger(int flag) override { return NotSupported(flag); }
    int SetAutoTriggerTime(int value) override { return NotSupported(value); }
    int SetAnalogGain(int value) override { return NotSupported(value); }
    int SetHDR(int value) override { return NotSupported(value); }
    int SetHardContrast(int value) override { return NotSupported(value); }
    int SetDoAutoCorrection() override { return kNotSupported; }
    int SetDoCorrecting(int value) override { return NotSupported(value); }

protected:
    // The colour-gain registers: green, blue, red.
    struct GainMap {
        DWORD green;
        DWORD blue;
        DWORD red;
    };
    int ReapplySettings() override;
    void BeforeStreamChannel() override;
    int StopResult(int stopped, int deleted) const override;
    virtual DWORD ExposureRegister() const;
    virtual GainMap GainRegisters() const;
    // The exposure formula's factor: 1 for the root, 2 for the 500 classes.
    virtual double ExposureFactor() const { return 1.0; }
    // Stores the gain clamped to lowest..highest and writes it.
    int WriteGain(DWORD address, int gain, int highest, int* stored, int lowest = 1);
    int WriteColourGain(int gain, int* stored, DWORD GainMap::*which);
    int WriteGainToAll(int gain, const std::array<DWORD, 3>& order);
    int ChangeZoom(int mode, int highest, const std::function<int(int)>& write);
    int WriteBinningPair(DWORD code);
    // The binning code of a zoom mode (0, 1, 3) and the output of a region under it.
    static DWORD BinningCode(int zoom);
    static int BinnedSize(int region, int zoom);
    // The wait of a region or zoom change on a long exposure: max(exposure / 500, 300) ms when
    // the parameter block's word 27 is set; the realised exposure bounds it.
    void WaitForLongExposure();
    int RealisedExposure();
    // The region clamped to the sensor and rounded down to even.
    int RegionWidthOf(int width) const;
    int RegionHeightOf(int height) const;
    // The valid-bits window (16, 8, 4, or 1) and the pixel format of a colour mode, as the
    // models with the pixel-format register write them.
    int WriteValidBitsOf(int selection);
    int WritePixelFormatOf(int mode);

    int m_maxColourGain = 63;
    bool m_colourGains = true;
};

class CQMGigE_CMOS500C : public CQMGigE_CMOS300 {
public:
    CQMGigE_CMOS500C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS500C() override;

protected:
    double ExposureFactor() const override { return 2.0; }
};

class CQMGigE_CMOS120C : public CQMGigE_CMOS500C {
public:
    CQMGigE_CMOS120C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS120C() override;
    int SetZoomMode(int mode) override;
};

class CQMGigE_CMOS500M : public CQMGigE_CMOS300 {
public:
    CQMGigE_CMOS500M(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS500M() override;
    int SetGain_A(int gain) override;

protected:
    double ExposureFactor() const override { return 2.0; }
};

class CQMGigE_CMOS1400 : public CQMGigE_CMOS300 {
public:
    CQMGigE_CMOS1400(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS1400() override;
    int ExposureToRegister(int exposure) override;
    int RegisterToExposure(int registerValue) override;
    int SetResolution(int width, int height) override;
    int SetZoomMode(int mode) override;
    int SetHBlank(int value) override;

protected:
    DWORD ExposureRegister() const override;
    GainMap GainRegisters() const override;
    // The line length of the exposure formula.
    virtual long long LineLength() const;
    double m_clock = 112.0;
};

class CQMGigE_CMOS1000 : public CQMGigE_CMOS1400 {
public:
    CQMGigE_CMOS1000(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS1000() override;

protected:
    long long LineLength() const override;
};

class CQMGigE_CMOS1000M : public CQMGigE_CMOS1000 {
public:
    CQMGigE_CMOS1000M(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS1000M() override;
    int SetGain_A(int gain) override;
};

class CQMGigE_CMOS120CG : public CQMGigE_CMOS300 {
public:
    CQMGigE_CMOS120CG(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS120CG() override;
    int ExposureToRegister(int exposure) override;
    int RegisterToExposure(int registerValue) override;
    int SetResolution(int width, int height) override;
    int SetZoomMode(int mode) override { return NotSupported(mode); }

protected:
    DWORD ExposureRegister() const override;
    GainMap GainRegisters() const override;
    int LinesPerUnit() const;
};

class CQMGigE_CMOS120MG : public CQMGigE_CMOS120CG {
public:
    CQMGigE_CMOS120MG(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS120MG() override;
    int SetGain_A(int gain) override;
};

class CQMGigE_CMOS130M : public CQMGigE_CMOS300 {
public:
    CQMGigE_CMOS130M(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGigE_CMOS130M() override;
    int ExposureToRegister(int exposure) override;
    int RegisterToExposure(int registerValue) override;
    int SetGain_A(int gain) override;
    int SetResolution(int width, int height) override;
    int SetZoomMode(int mode) override;
    int SetColorMode(int mode) override;
    int SetValidBitsOff(int value) override;
    int AllocBuffers() override;
    int ConvertFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch) override;
    int DeliverFrame(BYTE* image, int width, int height) override;
    bool WidePixels() const { return m_widePixels; }
    size_t DisplayCopySize() const { return m_displayCopy.Size(); }

protected:
    int ReapplySettings() override;
    void BeforeStreamChannel() override {}
    int RawPixelBytes() const override { return m_widePixels ? 2 : 1; }

    FrameBuffer m_displayCopy;
    int m_validBits = 0;
    bool m_widePixels = false;
};

} // namespace netlynx
