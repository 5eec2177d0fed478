// ParamFileValues: the values a camera parameter page hands to the parameter-file dialog
// (by value) before it runs.
#pragma once

#include "mfc/CString.h"

struct ParamFileValues {
    double exposureTime = 0.0; // shown with "%.3lf"
    CString exposureUnit;      // shown beside the exposure time
    int gamma = 16;
    int contrast = 16;
    int gainAD = 16;
    int gainR = 32;
    int gainG = 32;
    int gainB = 32;
    int flipMode = 0;
    int colorMode = 0;
    int currentIndex = -1; // the set that is current in the list, -1 for none
    int exposure = 0;      // the value written as "Exposure"
    WCHAR kindLetter = L'0';
    int sharpness = 1;
    int saturation = 8;
};
