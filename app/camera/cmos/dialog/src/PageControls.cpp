// The exposure time the parameter pages hand to the parameter-file dialog.
#include "cmos/PageControls.h"

namespace lumivue::cmosdlg {
namespace {

constexpr double kLineClockMicros = 0.025;
constexpr int kLineLengthDoubleWindow = 3106;
constexpr int kLineLength = 2984;

} // namespace

void ExposureTimeOf(const CapInfo& info, double* pTime, CString* pUnit)
{
    const int nLineLength =
        (info.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0 ? kLineLengthDoubleWindow : kLineLength;
    const double dMicros = static_cast<double>(info.Exposure) * nLineLength * kLineClockMicros;
    if (dMicros > 1000000.0) {
        *pTime = dMicros * 0.000001;
        *pUnit = L"s";
    } else if (dMicros > 1000.0) {
        *pTime = dMicros * 0.001;
        *pUnit = L"ms";
    } else {
        *pTime = dMicros;
        *pUnit = L"us";
    }
}

} // namespace lumivue::cmosdlg
