// The counting grid plate's keys in "scale.ini".
#include "CCountGridSettings.h"

#include <cmath>

namespace {

// Reads and writes the grid cell size and colour of each calibration, one section per index. Index
// 0 is the built-in default: its name, resolution, value and unit are fixed here, but its grid
// keys live in section scl_0 like those of the others. Read turns unusable sizes into 0 and may
// fall back to the default cell, while Write refuses sides below 1.
constexpr float kDefaultCell = 10.0f;
constexpr int kWhite = 16777215;

// A size that is not a positive finite number reads as 0, as a missing key does.
float Usable(float f)
{
    return std::isfinite(f) && f > 0.0f ? f : 0.0f;
}

} // namespace

CCountGridSettings::CCountGridSettings(const CString& strScalePath)
{
    m_settings.path = strScalePath;
}

CString CCountGridSettings::Section(int nIndex)
{
    CString section;
    section.Format(L"scl_%d", nIndex);
    return section;
}

int CCountGridSettings::CalibrationCount()
{
    int nCount = 0;
    return m_settings.ReadInt(&nCount, L"Scale", L"Count", 0);
}

CString CCountGridSettings::CalibrationName(int nIndex)
{
    if (nIndex == 0)
        return L"Default";
    CString name;
    m_settings.ReadString(&name, Section(nIndex), L"Name");
    return name;
}

CCountGridSettings::Calibration CCountGridSettings::Read(int nIndex)
{
    Calibration c;
    const CString section = Section(nIndex);
    if (nIndex > 0) {
        m_settings.ReadString(&c.resolution, section, L"Reso");
        m_settings.ReadString(&c.value, section, L"Value");
        m_settings.ReadString(&c.unit, section, L"Unit");
    } else {
        c.resolution = L"0*0";
        c.value = L"1.0";
        c.unit = L"null";
    }
    m_settings.ReadFloat(&c.gridHeight, section, L"GridH");
    m_settings.ReadFloat(&c.gridWidth, section, L"GridW");
    c.gridHeight = Usable(c.gridHeight);
    c.gridWidth = Usable(c.gridWidth);
    // GridH -3 with GridW 20 becomes 0 and 20, then 10 by 10, since an unusable height discards
    // the width too.
    if (c.gridHeight == 0.0f) // only the height is tested, as the dialog always did
        c.gridHeight = c.gridWidth = kDefaultCell;
    int nColor = kWhite;
    m_settings.ReadInt(&nColor, section, L"GColor", kWhite);
    c.color = static_cast<COLORREF>(nColor);
    return c;
}

bool CCountGridSettings::Write(int nIndex, float fGridWidth, float fGridHeight, COLORREF crColor)
{
    // The negated comparison also turns away NaN, which compares false with any number; isfinite
    // is left to catch infinity. The test comes before the first write, so a refused size leaves
    // the old keys.
    if (!(fGridHeight >= 1.0f && fGridWidth >= 1.0f) || !std::isfinite(fGridHeight) ||
        !std::isfinite(fGridWidth))
        return false;
    const CString section = Section(nIndex);
    m_settings.WriteFloat(fGridHeight, section, L"GridH");
    m_settings.WriteFloat(fGridWidth, section, L"GridW");
    m_settings.WriteInt(static_cast<int>(crColor), section, L"GColor");
    return true;
}
