// The calibration combo box: the table of "scale.ini", selection by value and by name, and the
// chosen calibration sent to the view.
#include "CCalibrationCombo.h"

#include "dialogs/RulerSettings.h"

#include "LumivueMessages.h"
#include "MainFrameAccess.h"

#include "mfc/CView.h"

#include <cmath>

// Keeps the calibration table and the list box in step and sends the calibration the user picks to
// the active view. Position 0 is the fixed default item and table section n sits at position n, so
// section numbers serve directly as list positions. Selecting from code updates m_nCurrent without
// notifying the view; a pick by the user goes through OnSelChange.
IMPLEMENT_DYNAMIC(CCalibrationCombo, CGuiComboBoxExt)

BEGIN_MESSAGE_MAP(CCalibrationCombo, CGuiComboBoxExt)
ON_CONTROL_REFLECT(CBN_SELCHANGE, &CCalibrationCombo::OnSelChange)
END_MESSAGE_MAP()

namespace {

constexpr LPCTSTR kMissing = L"NULL";
constexpr LPCTSTR kDefaultName = L"Default";
constexpr LPCTSTR kDefaultUnit = L"mm";
constexpr float kDefaultValue = 1.0f;

bool IsMissing(const CString& strValue)
{
    return strValue.IsEmpty() || strValue == kMissing;
}

} // namespace

CCalibrationCombo::CCalibrationCombo() = default;

CCalibrationCombo::~CCalibrationCombo() = default;

CalibrationEntry CCalibrationCombo::ReadEntry(int nSection)
{
    CalibrationEntry entry = m_table.ReadEntry(nSection);
    if (IsMissing(entry.strUnit))
        entry.strUnit = kDefaultUnit;
    return entry;
}

// With two sections the list reads default, 1, 2. An empty table gives -1 but still shows the
// default item. The selection is cleared while m_nCurrent keeps its old value, until a Select call
// sets both.
int CCalibrationCombo::Refill()
{
    m_entries.clear();
    ResetContent();
    AddString(kDefaultName);
    const int nCount = m_table.GetCount();
    if (nCount <= 0)
        return -1;
    for (int n = 1; n <= nCount; ++n) {
        m_entries.push_back(ReadEntry(n));
        InsertString(n, m_entries.back().strName);
    }
    return 0;
}

void CCalibrationCombo::Select(int nPosition)
{
    SetCurSel(nPosition);
    m_nCurrent = nPosition;
}

int CCalibrationCombo::SelectByValue(float fValue, const CString& strUnit)
{
    if (m_entries.empty())
        return -1;
    int nBest = 0;
    float fBestDistance = kValueTolerance;
    for (const CalibrationEntry& entry : m_entries) {
        const float fDistance = std::fabs(entry.fValue - fValue);
        // The strict comparison requires a distance below the tolerance and lets the earlier of
        // two equally close entries win. With no match nBest stays 0, the default item.
        if (entry.strUnit.CompareNoCase(strUnit) == 0 && fDistance < fBestDistance) {
            nBest = entry.nSection;
            fBestDistance = fDistance;
        }
    }
    Select(nBest);
    return nBest;
}

int CCalibrationCombo::SelectByName(const CString& strName)
{
    if (m_entries.empty())
        return -1;
    int nFound = 0;
    for (const CalibrationEntry& entry : m_entries) {
        if (entry.strName.CompareNoCase(strName) == 0) {
            nFound = entry.nSection;
            break;
        }
    }
    Select(nFound);
    return nFound;
}

CalibrationEntry CCalibrationCombo::RecordOf(int nPosition)
{
    // Position 0 has no table entry, so it gets a record built here with value 1.0.
    if (nPosition > 0 && nPosition <= GetEntryCount())
        return GetEntry(nPosition);
    CalibrationEntry record;
    record.fValue = kDefaultValue;
    record.strUnit = measure::DefaultEntryUnit();
    return record;
}

void CCalibrationCombo::OnSelChange()
{
    const int nPosition = GetCurSel();
    // Picking the current item again sends nothing.
    if (nPosition < 0 || nPosition == m_nCurrent)
        return;
    m_nCurrent = nPosition;
    CalibrationEntry record = RecordOf(nPosition);
    // SendMessage returns only after the view has handled the message, so the pointer to this
    // local record is valid just during the call.
    if (CView* pView = appcore::GetMainActiveView())
        pView->SendMessage(WM_CALIBRATIONCHOSEN, 0, reinterpret_cast<LPARAM>(&record));
}
