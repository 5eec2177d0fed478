// AdapterSettings: the adapter's settings that persist between runs in the registry (the CAPINFO
// values of the camera's group), and their load and save.
//
// The values, all REG_DWORD, in the order they are written: HOffset320 to HOffset2048,
// VOffset240 to VOffset1536, RedGain, GreenGain, BlueGain (the three gain bytes of the capture
// settings), U_R, U_G, U_B, Exposure, Endian, SubSample, SubPixel, SensitiveMode, ZoomMode,
// Zoom, ClearView, SharpView, ConAe, SizeMode, BW, ColorAdjust, Gamma, GammaValue, WinMode,
// UpDownRev, Flip, HDR, XWJ, Saturation, Contrast, GainAll, AELight, MicroGainB, MicroGainR.
// Loading keeps a value's default when it is missing or outside its parameter's range;
// SubSample and SubPixel are not read, the micro-model values only for micro models. A REG_SZ
// value "TraceFile" (read, never written) names the file of the adapter's debug trace.
#pragma once

#include "DeviceGroups.h"

#include "device/CapInfo.h"

#include <array>
#include <string>

namespace pixtwain {

inline constexpr int kOffsetSlots = 8;
inline constexpr int kDefaultHOffset = 215;
inline constexpr int kDefaultVOffset = 116;

struct AdapterSettings {
    std::array<int, kOffsetSlots> hOffset; // HOffset320, 640, 768, 800, 1024, 1280, 1600, 2048
    std::array<int, kOffsetSlots> vOffset; // VOffset240, 480, 576, 600, 768, 1024, 1200, 1536
    int uR = 500;
    int uG = 500;
    int uB = 500;
    int endian = 0;
    int subSample = 0;
    int subPixel = 1;
    int sensitiveMode = 0;
    int zoomMode = 1;
    int zoom = 0;
    int clearView = 0;
    int sharpView = 0;
    int conAe = 0;
    int sizeMode = 5;
    int bw = 0;
    int colorAdjust = 0;
    int gamma = 1;
    int gammaValue = 16;
    int winMode = 0;
    int upDownRev = 0;
    int flip = 0;
    int hdr = 1; // micro models: the HDR level; others: HDR on
    int xwj = 0;
    int saturation = 34;
    int contrast = 37;
    int gainAll = 1;
    int aeLight = 90;
    int microGainB = 264;
    int microGainR = 260;
    std::string traceFile; // empty: no trace

    AdapterSettings();
};

// The values of the group's key into settings and into the gains and exposure of info; false
// when the key could not be opened or created (everything then keeps its default).
bool LoadSettings(const DeviceGroup& group, AdapterSettings* settings, CapInfo* info);
// Writes all 48 values in their order; false when the key could not be opened or created.
bool SaveSettings(const DeviceGroup& group, const AdapterSettings& settings, const CapInfo& info);

} // namespace pixtwain
