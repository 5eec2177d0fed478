// CCalibrationListDlg: what the choose-calibration and the print-at-calibrated-scale dialogs
// share: a report list of the entries of "scale.ini" (columns name, picture size, value and
// unit, one row per entry, row r showing section r + 1), created inside the dialog at its
// initialisation from (13, 10) to 20 pixels short of the window's outer width and a given
// margin short of its outer height, with single selection, grid lines and full-row selection.
// Thread context: bound to the user-interface thread.
#pragma once

#include "dialogs/CalibrationTable.h"

#include "mfc/CDialog.h"
#include "mfc/CListCtrl.h"

class CCalibrationListDlg : public CDialog {
public:
    // The list's control id.
    static constexpr int IDC_TABLE = 1070;

    CalibrationTable m_table;
    CListCtrl m_list;

protected:
    CCalibrationListDlg(UINT nIDTemplate, int nBottomMargin, CWnd* pParent);

    BOOL OnInitDialog() override;
    // The selected row, or -1.
    int SelectedRow() const;
    // Removes all rows and columns, then lists the entries.
    void FillList();

private:
    int m_nBottomMargin;
};
