// What the GigE camera object hands its parameter dialog, and the values it reads back.
#pragma once

#include "win32/types.h"

class CCameraDevice;

struct GigEDialogInput {
    CCameraDevice* pCamera = nullptr; // crossline, auto exposure, zoom mode, model values
    int nIndex = -1;                  // the Netlynx camera index; a page without one closes
    int nColorKind = 0;
    int bCmosSensor = 0;
    DWORD dwTypeCode = 0;
    int nGainR = 8, nGainG = 8, nGainB = 8;
    int nContrast = 32;
    int nExposure = 480;
    int nGlobalGain = 32;
    int nOffsetH = 0, nOffsetV = 0;
    int bCorrecting = 0;
    int nPacketDelay = 0;
    int nPacketSize = 1500;
    int bWatchdogOff = 1;
    int bHdr = 0;
    int nFlipMode = 0;
    int nColorMode = 0;
    int nZoomMode = 0;
    int nSpeedMode = 0;
    int nValidBitsOff = 0;
    int nAeLevel = 1;
    int nBaseWidth = 0, nBaseHeight = 0;       // the current readout
    int nLargestWidth = 0, nLargestHeight = 0; // the first resolution of the model
    int nParamFileIndex = -1;
    // The white-balance values the parameter-file dialog keeps (1 each when none).
    int nAwbR = 1, nAwbG = 1, nAwbB = 1;
};

struct GigEDialogValues {
    // The image page.
    int nGainR = 8, nGainG = 8, nGainB = 8;
    int nExposure = 480;
    int nGlobalGain = 32;
    int nContrast = 32;
    int nOffsetH = 0, nOffsetV = 0;
    int nSaturation = 8, nSharpness = 1, nGamma = 16;
    // The advanced page.
    int nPacketDelay = 0;
    int nPacketSize = 1500;
    int bWatchdogOff = 1;
    int bHdr = 0;
    int nFlipMode = 0;
    int nColorMode = 0;
    int nSpeedMode = 0;
    int nZoomMode = 0;
    int nValidBitsOff = 0;
    int bCorrecting = 0;
    int nAeLevel = 1;
};
