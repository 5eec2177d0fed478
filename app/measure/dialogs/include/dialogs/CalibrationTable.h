// CalibrationTable: the table of calibrations in the program folder's "scale.ini", read and
// written through CIniSettings, one call per key.
//
// Section "Scale" key "Count" holds the number of entries; entry n (1 to Count) is section
// "scl_<n>" with "Name", "Value", "Rank", "Unit", "Reso", "GridW", "GridH", "GColor" and the
// measuring ruler's "RulerScale". Section 0 may hold keys written while "Default" is chosen.
//
// Stored numbers are outside input: a "Value" that is missing, not a number, not finite or not
// above 0 reads as 1.0, and a "RulerScale" that is missing or not above 0 reads as 10, so a
// damaged file never turns lengths into zero, infinity or NaN.
// Thread context: bound to the user-interface thread.
#pragma once

#include "dialogs/CalibrationEntry.h"

#include "IniSettings.h"

#include "win32/gdi_types.h"

namespace measure {

inline constexpr LPCTSTR kScaleFileName = L"scale.ini";
inline constexpr LPCTSTR kMissingText = L"NULL";
inline constexpr float kDefaultCalibrationValue = 1.0f;
inline constexpr int kDefaultRulerScale = 10;
inline constexpr COLORREF kDefaultGridColor = 16777215;

// The program folder's "scale.ini".
CString ScaleFilePath();
// The text "Value" is written as: "%f" from 0.1 up; below, where "%f" would lose digits, plain
// decimals with 7 significant digits (1.36e-5 as "0.00001360000"), never an exponent.
CString FormatCalibrationValue(float fValue);
// A stored value text as units per pixel: 1.0 unless it converts to a finite float above 0.
float ParseCalibrationValue(const CString& strValue);

} // namespace measure

class CalibrationTable {
public:
    CalibrationTable();

    // "Scale"/"Count" (0 when missing; never below 0).
    int GetCount();
    static CString SectionOf(int nSection);
    // The stored text of a key; "NULL" when missing.
    CString ReadText(int nSection, LPCTSTR lpszKey);
    // "Value" as units per pixel (see the class comment).
    float ReadValue(int nSection);
    // "RulerScale" as a tick spacing (see the class comment).
    int ReadRulerScale(int nSection);
    void WriteRulerScale(int nSection, int nScale);
    // Entry n with its texts as stored ("NULL" for missing keys) and its value as ReadValue.
    CalibrationEntry ReadEntry(int nSection);
    // Entry n as the dialogs hand it on: a missing name reads as empty, a missing unit as
    // "μm".
    CalibrationEntry ReadChosenEntry(int nSection);
    // The first section 1..Count whose "Name" is exactly strName; 0 when none.
    int FindByName(const CString& strName);

    // Writes "Scale"/"Count" = nCount and entry n in the order of its keys, with the
    // grid-plate keys reset (10, 10, white); "RulerScale" stays.
    void WriteEntry(int nCount, int nSection, const CString& strName, float fValue,
                    const CString& strUnit, SIZE pictureSize);
    // Removes entry n: every later entry moves down one section with all its keys, its own
    // "RulerScale" included, and takes its new section number as "Rank"; the last section
    // loses its keys and the count goes down by one. Nothing outside 1..Count.
    void DeleteEntry(int nSection);
    // Deletes the whole file (every "RulerScale" with it).
    void DeleteAll();

    CIniSettings settings; // over the program folder's "scale.ini"

private:
    // Copies one key from section nFrom to nTo; a key missing in nFrom is removed from nTo.
    void MoveKey(int nFrom, int nTo, LPCTSTR lpszKey);
};
