// The measuring ruler's stored settings.
#include "dialogs/RulerSettings.h"

#include "IniSettings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace measure {

// Reads the ruler's position, colour and flags from the settings file, with a default for each
// key, and supplies two helpers: one rescales positions between picture and display sizes, the
// other picks the unit of the default entry.
RulerSettings ReadRulerSettings()
{
    CIniSettings config;
    RulerSettings settings;
    config.ReadInt(&settings.nRulerX, L"Ruler", L"RulerX", 100);
    config.ReadInt(&settings.nRulerY, L"Ruler", L"RulerY", 100);
    int nColor = 16777215;
    config.ReadInt(&nColor, L"Ruler", L"RulerColor", 16777215);
    settings.crColor = static_cast<COLORREF>(nColor);
    config.ReadInt(&settings.bMiddle, L"Ruler", L"Middle", 0);
    config.ReadInt(&settings.bShow, L"Ruler", L"Show", 0);
    return settings;
}

// The 64-bit product cannot overflow for int factors, and the quotient is clamped back to int.
// Division truncates toward zero: 300 * 640 / 1280 gives 150. A zero denominator yields 0.
int ScalePosition(int nValue, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return 0;
    const std::int64_t scaled = static_cast<std::int64_t>(nValue) * nNumerator / nDenominator;
    return static_cast<int>(std::clamp<std::int64_t>(scaled, INT_MIN, INT_MAX));
}

CString DefaultEntryUnit()
{
    CIniSettings config;
    CString strUnit;
    config.ReadString(&strUnit, L"CLdraw", L"Unit");
    // "NULL" is the text a missing key reads as, so it counts as unset just like an empty one.
    if (strUnit.IsEmpty() || strUnit == L"NULL")
        strUnit = L"mm";
    return strUnit;
}

} // namespace measure
