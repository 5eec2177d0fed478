// The unit list and the conversion factors between its units.
#include "LengthUnit.h"

namespace {

const LPCWSTR kUnitTexts[LengthUnit::kCount] = {L"\u03BCm", L"mm", L"cm", L"inch", L"mil", L"uin"};

// kFactors[from][to]. The factors are fixed constants, not derived from one another at run time,
// so every pair converts by exactly one multiplication.
const double kFactors[LengthUnit::kCount][LengthUnit::kCount] = {
    {1.0, 0.001, 0.0001, 3.937007874015748e-05, 0.03937007874015748, 39.37007874015748},
    {1000.0, 1.0, 0.1, 0.03937007874015748, 39.37007874015748, 39370.07874015748},
    {10000.0, 10.0, 1.0, 0.39370078740157477, 393.7007874015748, 393700.78740157484},
    {25400.0, 25.4, 2.54, 1.0, 1000.0, 1000000.0},
    {25.4, 0.0254, 0.00254, 0.001, 1.0, 1000.0},
    {0.0254, 2.54e-05, 2.54e-06, 1e-06, 0.001, 1.0},
};

} // namespace

LPCWSTR LengthUnit::GetText(int nIndex)
{
    if (nIndex < 0 || nIndex >= kCount)
        return nullptr;
    return kUnitTexts[nIndex];
}

int LengthUnit::IndexOf(const CString& strUnit)
{
    for (int i = 0; i < kCount; ++i) {
        if (strUnit == CString(kUnitTexts[i]))
            return i;
    }
    return -1;
}

double ConvertLength(float fLength, CString strFrom, CString strTo)
{
    if (strFrom == strTo)
        return static_cast<double>(fLength);
    const int nFrom = LengthUnit::IndexOf(strFrom);
    const int nTo = LengthUnit::IndexOf(strTo);
    if (nFrom < 0 || nTo < 0)
        return 1.0;
    return static_cast<double>(fLength) * kFactors[nFrom][nTo];
}
