// What the CCD camera object hands its parameter dialog, and the values it reads back.
#pragma once

#include "pixlynx/CapInfo.h"
#include "win32/types.h"

class CCameraDevice;

struct CcdDialogInput {
    HANDLE hCamera = nullptr;         // the Chargelynx handle; a page without one closes
    CapInfo* pCapInfo = nullptr;      // the record at open; OK writes exposure and gains into it
    CCameraDevice* pCamera = nullptr; // crossline, continuous auto exposure, exposure unit
    int bMonochrome = 0;
    int nWidthLimit = 0; // the line-position sliders run 0 .. these
    int nHeightLimit = 0;
    int nMaxWidth = 0; // the first resolution of the camera
    int nMaxHeight = 0;
    int nColorMode = 0;
    int nFlip = 0;
    int nAeLevel = 1;
    int nValidBits = 0;
    int bLightAverage = 0;
    int bHdr = 0;
    int nParamFileIndex = -1;
    // The white-balance values the parameter-file dialog keeps as light-average values.
    int nAwbR = 1;
    int nAwbG = 1;
    int nAwbB = 1;
};

struct CcdDialogValues {
    int nContrast = 16;
    int nGamma = 16;
    int nSaturation = 8;
    int nSharpness = 1;
    int nColorMode = 0;
    int nFlip = 0;
    int nAeLevel = 1;
    int nValidBits = 0;
    int bLightAverage = 0;
    int bHdr = 0;
};
