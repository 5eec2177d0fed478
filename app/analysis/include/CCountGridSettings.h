// CCountGridSettings: the counting grid plate's keys of the calibrations in "scale.ini"
// (section "scl_<n>", 0 the entry "Default"): GridW and GridH in the calibration's unit and the
// line colour GColor, with what the grid plate settings dialog shows of a calibration.
#pragma once

#include "IniSettings.h"

#include "win32/gdi_types.h"

class CCountGridSettings {
public:
    // What the dialog shows of one calibration.
    struct Calibration {
        CString resolution; // "Reso"; "0*0" for the entry "Default"
        CString value;      // "Value"; "1.0" for "Default"
        CString unit;       // "Unit"; "null" for "Default"
        float gridWidth = 10.0f;
        float gridHeight = 10.0f;
        COLORREF color = 0xFFFFFF;
    };

    explicit CCountGridSettings(const CString& strScalePath);

    // [Scale] "Count", 0 when missing; the names of sections 1 to Count after "Default".
    int CalibrationCount();
    CString CalibrationName(int nIndex);
    // A calibration's keys: a GridH that reads as 0 (missing, unreadable, not a positive finite
    // number) makes both sizes 10; GColor defaults to white.
    Calibration Read(int nIndex);
    // Writes GridH, GridW and GColor when both sizes are at least 1; false (nothing written)
    // otherwise, for the dialog's message 47111.
    bool Write(int nIndex, float fGridWidth, float fGridHeight, COLORREF crColor);

private:
    static CString Section(int nIndex);

    CIniSettings m_settings;
};
