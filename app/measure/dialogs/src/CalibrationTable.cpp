// The calibration table of "scale.ini".
#include "dialogs/CalibrationTable.h"

#include "LengthUnit.h"
#include "ProgramFolders.h"

#include "win32/file.h"

#include <cmath>
#include <cwchar>

namespace {

// Keeps calibrations as numbered INI sections "scl_1" to "scl_N", with N stored under "Count" in
// "Scale". Reads go through the section name and a raw text, and the value, unit and tick spacing
// then fall back to defaults when the stored text is unusable. Sections have to stay gapless from
// 1, because lookup and deletion walk 1..Count; deletion therefore shifts the later entries down
// before it lowers the count.
constexpr LPCTSTR kScaleSection = L"Scale";
constexpr LPCTSTR kCountKey = L"Count";
// The keys of an entry, in the order they are written and moved.
constexpr LPCTSTR kEntryKeys[] = {L"Name",  L"Value", L"Rank",   L"Unit",      L"Reso",
                                  L"GridW", L"GridH", L"GColor", L"RulerScale"};
// "%f" keeps at least 6 significant digits from here up.
constexpr double kPlainFormatFloor = 0.1;
constexpr int kSignificantDigits = 7;

} // namespace

namespace measure {

CString ScaleFilePath()
{
    return appcore::ProgramFolder() + kScaleFileName;
}

// From 0.1 up, and for zero, negative or non-finite input, "%f" is used. Below that the decimals
// grow with the leading zeros: 1.36e-5 has exponent -5, so 7 - 1 + 5 = 11 decimals give
// "0.00001360000", where "%f" would leave "0.000014".
CString FormatCalibrationValue(float fValue)
{
    const double value = fValue;
    CString strValue;
    if (!std::isfinite(value) || value <= 0.0 || value >= kPlainFormatFloor) {
        strValue.Format(L"%f", value);
        return strValue;
    }
    const int nExponent = static_cast<int>(std::floor(std::log10(value)));
    strValue.Format(L"%.*f", kSignificantDigits - 1 - nExponent, value);
    return strValue;
}

// Text that does not start with a number parses as 0 and so yields the default. The check comes
// after narrowing to float, so 1e300, finite as a double, is rejected too.
float ParseCalibrationValue(const CString& strValue)
{
    if (strValue.IsEmpty() || strValue == kMissingText)
        return kDefaultCalibrationValue;
    const double value = std::wcstod(strValue.GetString(), nullptr);
    const auto fValue = static_cast<float>(value);
    return std::isfinite(fValue) && fValue > 0.0f ? fValue : kDefaultCalibrationValue;
}

} // namespace measure

CalibrationTable::CalibrationTable()
{
    settings.path = measure::ScaleFilePath();
}

// A negative count becomes 0, so loops over 1..Count do not run.
int CalibrationTable::GetCount()
{
    int nCount = 0;
    settings.ReadInt(&nCount, kScaleSection, kCountKey, 0);
    return nCount > 0 ? nCount : 0;
}

CString CalibrationTable::SectionOf(int nSection)
{
    CString strSection;
    strSection.Format(L"scl_%d", nSection);
    return strSection;
}

CString CalibrationTable::ReadText(int nSection, LPCTSTR lpszKey)
{
    CString strText;
    settings.ReadString(&strText, SectionOf(nSection), lpszKey);
    return strText;
}

float CalibrationTable::ReadValue(int nSection)
{
    return measure::ParseCalibrationValue(ReadText(nSection, L"Value"));
}

int CalibrationTable::ReadRulerScale(int nSection)
{
    int nScale = 0;
    settings.ReadInt(&nScale, SectionOf(nSection), L"RulerScale", 0);
    return nScale > 0 ? nScale : measure::kDefaultRulerScale;
}

// Stored apart from WriteEntry, which leaves this key alone, so overwriting an entry keeps its
// tick spacing.
void CalibrationTable::WriteRulerScale(int nSection, int nScale)
{
    settings.WriteInt(nScale, SectionOf(nSection), L"RulerScale");
}

CalibrationEntry CalibrationTable::ReadEntry(int nSection)
{
    CalibrationEntry entry;
    entry.nSection = nSection;
    entry.strName = ReadText(nSection, L"Name");
    entry.strResolution = ReadText(nSection, L"Reso");
    entry.strUnit = ReadText(nSection, L"Unit");
    entry.fValue = ReadValue(nSection);
    return entry;
}

// Turns the missing marker into something presentable: an empty name, and the first length unit.
CalibrationEntry CalibrationTable::ReadChosenEntry(int nSection)
{
    CalibrationEntry entry = ReadEntry(nSection);
    if (entry.strName == measure::kMissingText)
        entry.strName.Empty();
    if (entry.strUnit == measure::kMissingText)
        entry.strUnit = LengthUnit::GetText(0);
    return entry;
}

// Returns the first section with exactly this name; 0 can mean "not found" because sections start
// at 1.
int CalibrationTable::FindByName(const CString& strName)
{
    const int nCount = GetCount();
    for (int n = 1; n <= nCount; ++n) {
        if (ReadText(n, L"Name") == strName)
            return n;
    }
    return 0;
}

// Stores nCount as the new total without checking it: adding passes the old count plus one,
// overwriting passes the current count.
void CalibrationTable::WriteEntry(int nCount, int nSection, const CString& strName, float fValue,
                                  const CString& strUnit, SIZE pictureSize)
{
    const CString strSection = SectionOf(nSection);
    CString strReso;
    strReso.Format(L"%d * %d", static_cast<int>(pictureSize.cx), static_cast<int>(pictureSize.cy));
    settings.WriteInt(nCount, kScaleSection, kCountKey);
    settings.WriteString(strName, strSection, L"Name");
    settings.WriteString(measure::FormatCalibrationValue(fValue), strSection, L"Value");
    settings.WriteInt(nSection, strSection, L"Rank");
    settings.WriteString(strUnit, strSection, L"Unit");
    settings.WriteString(strReso, strSection, L"Reso");
    settings.WriteString(L"10", strSection, L"GridW");
    settings.WriteString(L"10", strSection, L"GridH");
    settings.WriteInt(static_cast<int>(measure::kDefaultGridColor), strSection, L"GColor");
}

// A key missing in the source is deleted in the target; otherwise the target would keep the value
// of the entry it held before.
void CalibrationTable::MoveKey(int nFrom, int nTo, LPCTSTR lpszKey)
{
    const CString strText = ReadText(nFrom, lpszKey);
    if (strText == measure::kMissingText)
        settings.DeleteKey(SectionOf(nTo), lpszKey);
    else
        settings.WriteString(strText, SectionOf(nTo), lpszKey);
}

void CalibrationTable::DeleteEntry(int nSection)
{
    const int nCount = GetCount();
    if (nSection < 1 || nSection > nCount)
        return;
    // Ascending order matters: each section is overwritten only after its own content has moved
    // down or was the one to delete. Deleting 2 of 4 copies 3 to 2, then 4 to 3.
    for (int k = nSection + 1; k <= nCount; ++k) {
        for (LPCTSTR lpszKey : kEntryKeys)
            MoveKey(k, k - 1, lpszKey);
        // The move copied the old rank, which has to equal the new section number.
        settings.WriteInt(k - 1, SectionOf(k - 1), L"Rank");
    }
    // The last section is now a duplicate, or the deleted entry itself when nothing had to move.
    for (LPCTSTR lpszKey : kEntryKeys)
        settings.DeleteKey(SectionOf(nCount), lpszKey);
    settings.WriteInt(nCount - 1, kScaleSection, kCountKey);
}

void CalibrationTable::DeleteAll()
{
    ::DeleteFileW(settings.path);
}
