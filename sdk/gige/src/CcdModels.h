// The CCD camera models. Both roots, CQMGige_CCD140C and CQMGige_CCD200C, drive the CCD
// register map of CCcdRegisterMap; they differ in the placement of the colour gains, the
// demosaic phase after a flip, the exposure scale and what a stream start writes again.
// CQMGige_CCD140HC and CQMGige_CCD140HM send 16-bit pixels in colour mode 4.
#pragma once

#include "FrameBuffer.h"
#include "IGigECamera.h"

#include <array>

namespace netlynx {

class CCcdRegisterMap : public IGigECamera {
public:
    CCcdRegisterMap(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);

    int ApplyStartupRegisters() override;
    int SetExposure(int value) override;
    int SetGainR(int gain) override;
    int SetGainG(int gain) override;
    int SetGainB(int gain) override;
    int SetGain_A(int gain) override;
    int SetResolution(int width, int height) override;
    int SetCapMode(int mode) override;
    int SetFlipMode(int mode) override;
    int SetFlashState(int on, int level) override;
    int SetValidBitsOff(int value) override { return NotSupported(value); }
    int SetDoAutoCorrection() override { return kNotSupported; }
    int SetDoCorrecting(int value) override { return NotSupported(value); }
    int SetOffsetH(int offset) override { return NotSupported(offset); }
    int SetOffsetV(int offset) override { return NotSupported(offset); }
    int EnableAE(int flag) override { return NotSupported(flag); }
    int EnableAG(int flag) override { return NotSupported(flag); }
    int SetZoomMode(int mode) override { return NotSupported(mode); }
    int SetExpMode(int mode) override { return NotSupported(mode); }
    int SetSpeedMode(int mode) override { return NotSupported(mode); }
    int SetHBlank(int value) override { return NotSupported(value); }
    int SetAutoTrigger(int flag) override { return NotSupported(flag); }
    int SetAutoTriggerTime(int value) override { return NotSupported(value); }
    int SetAnalogGain(int value) override { return NotSupported(value); }
    int SetHDR(int value) override { return NotSupported(value); }
    int SetHardContrast(int value) override { return NotSupported(value); }

protected:
    enum Colour { kRed, kGreen, kBlue };
    // The registers of a colour gain in the current capture mode: one, or two for green (the
    // second 0 for none).
    struct GainRegisters {
        DWORD first;
        DWORD second;
    };
    virtual GainRegisters GainPlacement(Colour colour) const = 0;
    // The demosaic phase of each flip mode 0 to 5.
    virtual std::array<int, 6> FlipPhases() const = 0;
    int ReapplySettings() override;
    int SetColourGain(Colour colour, int gain, int* stored);
    // The exposure register of a time for scale microseconds per line, and back.
    static int LinesOfTime(int time, double scale);
    static int TimeOfLines(int lines, double scale);

    // The valid-bits window of a selection (16, 8, 4, 2, 1), written without the control
    // check.
    int WriteValidBitsWindow(int selection);
    // The colour modes of the models with the pixel-format register, lowest..highest
    // (5 with the colour enhancement); 16-bit pixels in mode 4.
    int SetPixelFormatColorMode(int mode, int lowest, int highest, int validBits);

    int m_maxGlobalGain = 255;
};

class CQMGige_CCD140C : public CCcdRegisterMap {
public:
    CQMGige_CCD140C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD140C() override;
    int ExposureToRegister(int exposure) override;
    int RegisterToExposure(int registerValue) override;

protected:
    GainRegisters GainPlacement(Colour colour) const override;
    std::array<int, 6> FlipPhases() const override;
    double m_exposureScale = 74.58;
};

class CQMGige_CCD140M : public CQMGige_CCD140C {
public:
    CQMGige_CCD140M(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD140M() override;
    int SetGainR(int gain) override { return NotSupported(gain); }
    int SetGainG(int gain) override { return NotSupported(gain); }
    int SetGainB(int gain) override { return NotSupported(gain); }
};

class CQMGige_V_CCD100HM : public CQMGige_CCD140M {
public:
    CQMGige_V_CCD100HM(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_V_CCD100HM() override;
    int SetColorMode(int mode) override;
    int SetValidBitsOff(int value) override;

protected:
    int m_validBits = 0;
};

class CQMGige_CCD100DM : public CQMGige_V_CCD100HM {
public:
    CQMGige_CCD100DM(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD100DM() override;
    int SetDoAutoCorrection() override;
    int SetDoCorrecting(int value) override;
};

// The CCD140 models that send 16-bit pixels in colour mode 4: the wide frame path with an 8-bit
// display copy of each frame, the pixel-format colour modes kLowestMode..kHighestMode, and the
// valid-bits window, which colour mode 4 does not have. Base is the model the wide one extends;
// kCorrectBayer says whether its frames take the Bayer correction outside colour mode 4.
template <class Base, bool kCorrectBayer, int kLowestMode, int kHighestMode>
class CWideCcdModel : public Base {
public:
    using Base::Base;
    int AllocBuffers() override;
    int ConvertFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch) override;
    int DeliverFrame(BYTE* image, int width, int height) override;
    int SetColorMode(int mode) override;
    int SetValidBitsOff(int value) override;
    BYTE* DisplayCopy() const { return m_displayCopy.Data(); }
    size_t DisplayCopySize() const { return m_displayCopy.Size(); }

protected:
    int ReapplySettings() override;
    int RawPixelBytes() const override { return 2; }

    FrameBuffer m_displayCopy;
    int m_validBits = 0;
};

extern template class CWideCcdModel<CQMGige_CCD140C, true, 0, 5>;
extern template class CWideCcdModel<CQMGige_CCD140M, false, 1, 4>;

class CQMGige_CCD140HC : public CWideCcdModel<CQMGige_CCD140C, true, 0, 5> {
public:
    CQMGige_CCD140HC(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD140HC() override;
};

class CQMGige_CCD140HM : public CWideCcdModel<CQMGige_CCD140M, false, 1, 4> {
public:
    CQMGige_CCD140HM(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD140HM() override;
};

class CQMGige_CCD400HC : public CQMGige_CCD140C {
public:
    CQMGige_CCD400HC(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD400HC() override;
    int SetValidBitsOff(int value) override;

protected:
    int m_validBits = 0;
};

class CQMGige_CCD200C : public CCcdRegisterMap {
public:
    CQMGige_CCD200C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD200C() override;
    int ExposureToRegister(int exposure) override;
    int RegisterToExposure(int registerValue) override;

protected:
    GainRegisters GainPlacement(Colour colour) const override;
    std::array<int, 6> FlipPhases() const override;
};

class CQMGige_CCD200CII : public CQMGige_CCD200C {
public:
    CQMGige_CCD200CII(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD200CII() override;
};

class CQMGige_CCD500C : public CQMGige_CCD200C {
public:
    CQMGige_CCD500C(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    ~CQMGige_CCD500C() override;
    int ExposureToRegister(int exposure) override;
    int RegisterToExposure(int registerValue) override;
};

} // namespace netlynx
