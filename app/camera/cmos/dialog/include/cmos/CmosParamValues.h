// The values the USB CMOS camera object hands to its parameter dialog before it runs, and the
// values it reads back afterwards.
//
// Device types 24, 26 and 28 are the microscope cameras: for them "gamma" is the best
// brightness (QM_SetAELight), "sharpness" the HDR value (QM_SetHDRValue), the green gain is
// fixed at 128, and the colour mode is the Pixlynx format 1 ("YUV") or 4 ("Bayer").
#pragma once

#include "pixlynx/CapInfo.h"
#include "protocol/DeviceTypes.h"
#include "win32/types.h"

class CCameraDevice;

// What the camera passes in (all borrowed for the dialog's run).
struct CmosDialogInput {
    HANDLE hCamera = nullptr;         // the Pixlynx camera handle; 0: the pages end at once
    CCameraDevice* pCamera = nullptr; // crosslines, continuous AE, exposure range
    CapInfo* pCapInfo = nullptr;      // the camera's record: exposure, gain bytes and offsets
                                      // at open; OK reads the camera's record back into it
    int nMaxWidth = 0;                // the largest resolution (first table entry)
    int nMaxHeight = 0;
    int nWidth = 0; // the current resolution (the record's width and height)
    int nHeight = 0;
    int nGainR = 0; // colour gains; microscope types: red, 128, blue
    int nGainG = 0;
    int nGainB = 0;
    int bMonochrome = 0;
    int bOffsetsEnabled = 0; // the window offsets may move (crop/zoom is off)
    int nDeviceType = 0;     // QM_DEVICE_TYPE
    int nColorMode = 0;      // Pixlynx colour format (QM_SetParamColor)
    int nFlipMode = 0;       // 0 nature, 1 horizontal, 2 vertical, 3 rotated by 180 degrees
    int nColorAdjust = 0;    // 0 none, 1 cool, 2 warm
    int bLightAverage = 0;   // brightness equalisation
    int bApplyCorrection = 0;
    int bHdr = 0;
    int nAeLevel = 0;          // 0 high, 1 normal, 2 low
    int bStripeCorrection = 0; // the model has stripe correction
    int nParamFileIndex = -1;  // the parameter set current at open; -1 none
};

// The page values, as they are now or as they were at open.
struct CmosDialogValues {
    // "高级选项"
    int nColorMode = 0; // the Pixlynx format (monochrome cameras: 0, 1 and 5 become 2)
    int nFlipMode = 0;
    int nColorAdjust = 0;
    int bLightAverage = 0;
    int bApplyCorrection = 0;
    int bHdr = 0;
    int nAeLevel = 0;
    // "参数调节"
    int nContrast = 0;
    int nGamma = 0; // microscope types: best brightness
    int nSaturation = 0;
    int nSharpness = 0; // microscope types: HDR value
    int nGlobalGain = 0;
    int nGainR = 0;
    int nGainG = 0;
    int nGainB = 0;
};

namespace lumivue::cmosdlg {

// The microscope cameras (the 1200C, 600C and 300C).
constexpr bool IsMicroscopeType(int nDeviceType)
{
    using namespace pixlynx::protocol;
    return nDeviceType == kTypeMicroVX1200C || nDeviceType == kTypeMicroVX600C ||
           nDeviceType == kTypeMicroVX300C;
}

} // namespace lumivue::cmosdlg
