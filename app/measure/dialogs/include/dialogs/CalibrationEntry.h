// CalibrationEntry: one calibration of "scale.ini" as the program holds it in memory: the
// calibration combo box keeps one per entry, and WM_CALIBRATIONCHOSEN hands the chosen one to
// the view by pointer (valid while the message is handled).
#pragma once

#include "mfc/CString.h"

struct CalibrationEntry {
    // The entry's section "scl_<n>" and its position in the calibration combo box; 0 for the
    // built-in "Default".
    int nSection = 0;
    CString strName;       // "Name"
    CString strResolution; // "Reso": the picture size the calibration line was drawn on
    CString strUnit;       // "Unit": a length unit text
    float fValue = 1.0f;   // "Value": physical units per picture pixel
};
