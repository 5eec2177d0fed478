// The exposure slider and edit of the CMOS parameter page: time and line modes.
#include "cmos/CmosExposureScale.h"

#include "cmos/CmosParamValues.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <cstdio>

namespace protocol = pixlynx::protocol;

namespace {

// Converts an exposure between the camera's value, the slider position and the number and unit
// shown. Time, Lines and LinesUpTo build a scale, and its m_bTime then picks the branch in each
// conversion. In time mode the value is in microseconds and a slider position counts steps; in
// line mode value and position are both line counts. Values from 1000 us on are shown in
// milliseconds.
constexpr int kMicroToMilli = 1000;
// Limits only the number shown; the slider still ends at MaxLines.
constexpr int kMicroscopeLineDisplayMax = 500000;

} // namespace

CmosExposureScale CmosExposureScale::Time(int nStep, int nMaximum, double dMilliDisplayMax)
{
    CmosExposureScale scale;
    scale.m_bTime = true;
    scale.m_dMilliDisplayMax = dMilliDisplayMax;
    // A step of 0 from a model table would divide by zero; the smallest useful step is 1 us.
    scale.m_nStep = std::max(1, nStep);
    // The maximum never falls below the step, which keeps the limits of the later clamps in order.
    scale.m_nMaximum = std::max(scale.m_nStep, nMaximum);
    return scale;
}

int CmosExposureScale::MaxLines(int nDeviceType)
{
    switch (nDeviceType) {
    case protocol::kTypeQM500P:
    case protocol::kTypeQM300CFpga:
    case protocol::kTypeQM130CFpga:
    case protocol::kTypeQM130MFpga:
    case protocol::kTypeQM120CFpga:
    case protocol::kTypeF1400CF:
    case protocol::kTypeF1000CF:
    case protocol::kTypeCcd140C:
        return 10000;
    default:
        break;
    }
    for (int nLong :
         {protocol::kTypeMicroVX1200C, protocol::kTypeMicroVX600C, protocol::kTypeSuperVX500,
          protocol::kTypeMicroVX300C, protocol::kTypeSuperVX130, protocol::kTypeBase1920,
          protocol::kTypeBase800, protocol::kTypeBase640}) {
        if (nDeviceType == nLong)
            return 500000;
    }
    // A type in neither list gets this limit.
    return 5000;
}

CmosExposureScale CmosExposureScale::Lines(int nDeviceType)
{
    CmosExposureScale scale;
    scale.m_nMaxLines = MaxLines(nDeviceType);
    scale.m_nDisplayMax = lumivue::cmosdlg::IsMicroscopeType(nDeviceType)
                              ? kMicroscopeLineDisplayMax
                              : scale.m_nMaxLines;
    return scale;
}

CmosExposureScale CmosExposureScale::LinesUpTo(int nMaxLines)
{
    CmosExposureScale scale;
    // At least one line, so that the range from 1 to the maximum is never empty.
    scale.m_nMaxLines = std::max(1, nMaxLines);
    scale.m_nDisplayMax = scale.m_nMaxLines;
    return scale;
}

int CmosExposureScale::SliderMax() const
{
    if (!m_bTime)
        return m_nMaxLines;
    // With step 100 and maximum 1000 this is 901 / 100 + 1 = 10 positions. With step 1 it is 1001,
    // and ExposureOf limits the last position to 1000.
    return (m_nMaximum - m_nStep + 1) / m_nStep + 1;
}

int CmosExposureScale::PositionOf(DWORD dwExposure) const
{
    if (!m_bTime)
        return static_cast<int>(std::min<DWORD>(dwExposure, static_cast<DWORD>(m_nMaxLines)));
    // The division rounds down: at step 100 an exposure of 250 gives position 2, and 50 gives 0,
    // which is raised to 1.
    const DWORD dwPosition = dwExposure / static_cast<DWORD>(m_nStep);
    return static_cast<int>(std::clamp<DWORD>(dwPosition, 1, static_cast<DWORD>(SliderMax())));
}

DWORD CmosExposureScale::ExposureOf(int nPosition) const
{
    if (!m_bTime)
        return static_cast<DWORD>(std::clamp(nPosition, 1, m_nMaxLines));
    // Multiplied in 64 bits, because position times step can exceed an int before the clamp.
    const long long llExposure = static_cast<long long>(std::max(nPosition, 0)) * m_nStep;
    return static_cast<DWORD>(std::clamp<long long>(llExposure, m_nStep, m_nMaximum));
}

double CmosExposureScale::DisplayOf(DWORD dwExposure, Unit* pUnit) const
{
    if (!m_bTime) {
        *pUnit = Unit::Lines;
        return std::min<DWORD>(dwExposure, static_cast<DWORD>(m_nDisplayMax));
    }
    // 999 is shown as 999 us and 1000 as 1 ms.
    if (dwExposure < static_cast<DWORD>(kMicroToMilli)) {
        *pUnit = Unit::Micro;
        return std::max<DWORD>(dwExposure, static_cast<DWORD>(m_nStep));
    }
    *pUnit = Unit::Milli;
    // The limit affects the display only; the exposure itself is unchanged.
    return std::min(dwExposure * 0.001, m_dMilliDisplayMax);
}

DWORD CmosExposureScale::ExposureOfTyped(double dValue, Unit shown, Unit* pNewUnit) const
{
    if (!m_bTime) {
        *pNewUnit = Unit::Lines;
        const double dLines = std::clamp(dValue, 1.0, static_cast<double>(m_nMaxLines));
        // The cast drops fractions, so 12.7 typed gives 12 lines.
        return static_cast<DWORD>(dLines);
    }
    double dMicro = shown == Unit::Milli ? dValue * kMicroToMilli : dValue;
    dMicro = std::clamp(dMicro, static_cast<double>(m_nStep), static_cast<double>(m_nMaximum));
    // Rounds to the nearest microsecond. The limits are whole numbers, so rounding after the clamp
    // cannot leave them. The new unit follows the result: 0.5 ms becomes 500 and switches to us.
    const DWORD dwExposure = static_cast<DWORD>(dMicro + 0.5);
    *pNewUnit = dwExposure < static_cast<DWORD>(kMicroToMilli) ? Unit::Micro : Unit::Milli;
    return dwExposure;
}

std::wstring CmosExposureScale::FormatValue(double dValue, Unit unit)
{
    wchar_t text[32] = {};
    // %g keeps six significant digits and drops trailing zeros, so 12.3456789 is shown as 12.3457.
    if (unit == Unit::Milli)
        std::swprintf(text, 32, L"%g", dValue);
    else
        std::swprintf(text, 32, L"%d", static_cast<int>(dValue));
    return text;
}

const wchar_t* CmosExposureScale::UnitText(Unit unit)
{
    switch (unit) {
    case Unit::Micro:
        return L"us";
    case Unit::Milli:
        return L"ms";
    case Unit::Lines:
        break;
    }
    return L"";
}
