// CCalibrationCombo: the measurement tool bar's list of the calibrations in "scale.ini"; its
// selection is the program's current calibration. Position 0 is the built-in "Default" (1.0
// unit per pixel), position n is the entry of section "scl_<n>".
//
// Refill rebuilds the list and the entries from the file (section "Scale" key "Count", then
// "Name", "Reso", "Unit" and "Value" of each section). An entry whose unit is missing or "NULL"
// takes "mm", one whose value is missing, "NULL" or not a positive number takes 1.0, so that a
// damaged entry never turns every measurement into zero. SelectByValue and SelectByName select
// an entry for the view; choosing another position sends WM_CALIBRATIONCHOSEN with a record
// that lives only while the message is handled.
// Thread context: bound to the user-interface thread.
#pragma once

#include "dialogs/CalibrationEntry.h"
#include "dialogs/CalibrationTable.h"

#include "guitk/CGuiComboBoxExt.h"

#include <vector>

class CCalibrationCombo : public CGuiComboBoxExt {
    DECLARE_DYNAMIC(CCalibrationCombo)
public:
    // Tolerance within which SelectByValue takes an entry's value as equal.
    static constexpr float kValueTolerance = 0.001f;

    CCalibrationCombo();
    ~CCalibrationCombo() override;

    // Rebuilds entries and list; 0, or -1 when the table is empty (only "Default" is listed).
    // The selection is left to the caller.
    int Refill();
    // Selects, among the entries with this unit (letter case ignored) whose value lies within
    // the tolerance of fValue, the one closest to it (the first of equally close ones);
    // otherwise "Default". Returns the position, or -1 without entries (selection unchanged).
    int SelectByValue(float fValue, const CString& strUnit);
    // Selects the first entry named strName (letter case ignored), otherwise "Default". Returns
    // the position, or -1 without entries (selection unchanged).
    int SelectByName(const CString& strName);

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    // Entry n (1 to the count) of the table.
    const CalibrationEntry& GetEntry(int nPosition) const { return m_entries[nPosition - 1]; }
    int GetCurrentPosition() const { return m_nCurrent; }

protected:
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    CalibrationEntry ReadEntry(int nSection);
    // The record sent for a position: a copy of the entry, or the "Default" record.
    CalibrationEntry RecordOf(int nPosition);
    void Select(int nPosition);

    std::vector<CalibrationEntry> m_entries; // entry n at index n - 1
    int m_nCurrent = 0;                      // position selected last (0: "Default")
    CalibrationTable m_table;                // the program folder's "scale.ini"
};
