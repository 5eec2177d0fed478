// CmosExposureScale: how the CMOS parameter page maps an exposure to its slider and edit.
//
// Time mode (the camera offers an exposure unit and uses it): exposures in microseconds with a
// step s and a maximum m; slider positions 1 .. N, N = (m - s + 1) / s + 1; below 1000 the edit
// shows microseconds ("us"), otherwise milliseconds ("ms", at most 5000). Line mode: the
// exposure is a line count 1 .. L, where L depends on the device type. The CCD parameter page
// uses the same scale with its own limits (milliseconds shown up to 1000, 10000 lines).
// Pure arithmetic; reentrant.
#pragma once

#include "win32/types.h"

#include <string>

class CmosExposureScale {
public:
    enum class Unit { Lines, Micro, Milli };

    // Time mode with step and maximum (microseconds); a step below 1 counts as 1 and a maximum
    // below the step as the step.
    static CmosExposureScale Time(int nStep, int nMaximum, double dMilliDisplayMax = 5000.0);
    // Line mode of the device type.
    static CmosExposureScale Lines(int nDeviceType);
    // Line mode with 1 .. nMaxLines lines, shown as they are.
    static CmosExposureScale LinesUpTo(int nMaxLines);
    // The largest line count of a device type.
    static int MaxLines(int nDeviceType);

    bool IsTime() const { return m_bTime; }
    int SliderMax() const;
    int PositionOf(DWORD dwExposure) const;
    DWORD ExposureOf(int nPosition) const;
    // The value the edit shows and the unit it is shown in (Lines in line mode).
    double DisplayOf(DWORD dwExposure, Unit* pUnit) const;
    // A typed value read in the unit shown; gives the exposure and the unit to show it in.
    DWORD ExposureOfTyped(double dValue, Unit shown, Unit* pNewUnit) const;
    // The edit text of an exposure ("%d" for lines and microseconds, "%g" for milliseconds).
    static std::wstring FormatValue(double dValue, Unit unit);
    static const wchar_t* UnitText(Unit unit);

private:
    bool m_bTime = false;
    int m_nStep = 1;
    int m_nMaximum = 1;
    int m_nMaxLines = 5000;
    int m_nDisplayMax = 5000;
    double m_dMilliDisplayMax = 5000.0;
};
