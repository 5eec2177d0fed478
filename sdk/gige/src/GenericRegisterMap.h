// The generic register map that CDefaultCamera, CQMGigECamera and CQMGige_CMOS36C share: the
// region with its read-mode binning, the offsets, the automatic-control register, the chip
// control of the capture mode, the speed divider and the strobe output. What differs between
// the three (exposure, gains, flip, zoom, HDR, stream start) is in each class.
#pragma once

#include "IGigECamera.h"

namespace netlynx {

namespace generic {

constexpr DWORD kRegHorizontalStart = 0xF0000010;
constexpr DWORD kRegVerticalStart = 0xF0000020;
constexpr DWORD kRegRegionHeight = 0xF0000030;
constexpr DWORD kRegRegionWidth = 0xF0000040;
constexpr DWORD kRegChipControl = 0xF0000070;
constexpr DWORD kRegExposure = 0xF00000B0;
constexpr DWORD kRegReadMode = 0xF00000D0;
constexpr DWORD kRegHdrPixel = 0xF00000F0;
constexpr DWORD kRegStrobe = 0xF00001B0;
constexpr DWORD kRegHdrConverter = 0xF00001C0;
constexpr DWORD kRegStreamSetup = 0xF0000200;
constexpr DWORD kRegBinningH = 0xF0000220;
constexpr DWORD kRegBinningV = 0xF0000230;
constexpr DWORD kRegHdrReference = 0xF00002C0;
constexpr DWORD kRegGlobalGain = 0xF0000350;
constexpr DWORD kRegHdrSetting1 = 0xF0000470;
constexpr DWORD kRegHdrSetting2 = 0xF0000480;
constexpr DWORD kRegAutoControl = 0xF0000AF0;
constexpr DWORD kRegStartupValue = 0xF0000C20;
constexpr DWORD kRegSpeed = 0xF0005000;
constexpr DWORD kStreamSetupValue = 0x3D5;
constexpr DWORD kChipControlSnapshot = 0x398;
constexpr DWORD kChipControlContinuous = 0x388;
constexpr DWORD kStartupValue = 0x840;
constexpr DWORD kReadModeBase = 0x300;

} // namespace generic

class CGenericRegisterMap : public IGigECamera {
public:
    using IGigECamera::IGigECamera;

    int IPConfig(int value) override;
    int SetResolution(int width, int height) override;
    int SetOffsetH(int offset) override;
    int SetOffsetV(int offset) override;
    int EnableAE(int flag) override;
    int EnableAG(int flag) override;
    int SetCapMode(int mode) override;
    int SetSpeedMode(int mode) override;
    int SetFlashState(int on, int level) override;
    int SetExpMode(int mode) override;
    // Settings the generic map has no register for.
    int SetValidBitsOff(int value) override { return NotSupported(value); }
    int SetDoAutoCorrection() override { return kNotSupported; }
    int SetDoCorrecting(int value) override { return NotSupported(value); }
    int SetHBlank(int value) override { return NotSupported(value); }
    int SetAutoTrigger(int flag) override { return NotSupported(flag); }
    int SetAutoTriggerTime(int value) override { return NotSupported(value); }
    int SetAnalogGain(int value) override { return NotSupported(value); }
    int SetHDR(int value) override { return NotSupported(value); }
    int SetHardContrast(int value) override { return NotSupported(value); }

protected:
    int BeforeAddStream() override;
    int WriteAutoControl();

    int m_autoExposure = 1;
    int m_autoGain = 1;
};

} // namespace netlynx
