// CStitchInputDlg: the first page of the stitching dialog (template 226, a child of the
// dialog's tab control): a thumbnail grid of one row or one column in a thumbnail pane over
// box 1125, the row and column lists 1002 and 1003 ("1" to "20"), and the buttons that load
// (1128), clear the selected cell (1129), clear every cell (1130), stitch (1131) and zoom the
// cells (1132 larger, 1133 smaller).
//
// Stitching hands the grid's paths, in grid order, to a new stitching component and shows the
// busy popup until it is done; then the stitching dialog (the page's grandparent) polls the
// component with timer 1 and takes the result.
// Ownership: the page owns the pane (which owns the grid), the stitching component and the
// path matrix handed to it (the arrays, not the grid's strings). Thread context: bound to the
// user-interface thread.
#pragma once

#include "mfc/CDialog.h"

#include <memory>
#include <vector>

class CImageStitching;
class CThumbnailGrid;
class CThumbnailPane;

class CStitchInputDlg : public CDialog {
public:
    enum { IDD = 226 };
    static constexpr int IDC_ROWS = 1002;
    static constexpr int IDC_COLUMNS = 1003;
    static constexpr int IDC_PANE_BOX = 1125;
    static constexpr int IDC_LOAD = 1128;
    static constexpr int IDC_CLEAR = 1129;
    static constexpr int IDC_CLEAR_ALL = 1130;
    static constexpr int IDC_STITCH = 1131;
    static constexpr int IDC_ZOOM_IN = 1132;
    static constexpr int IDC_ZOOM_OUT = 1133;
    static constexpr int kMaxCount = 20;
    // The stitching dialog's timer that waits for the component, and its period.
    static constexpr UINT_PTR kStitchTimer = 1;
    static constexpr UINT kStitchTimerMs = 100;
    // The message of a refused start.
    static constexpr UINT kIdsRefused = 47097;

    // The grid kept to one row or one column of at least two cells after a list changed:
    // both 1 sets the changed list to 2; both above 1 sets the other list back to 1.
    struct Layout {
        int rows = 1;
        int columns = 2;
    };
    static Layout KeepOneLine(int nRows, int nColumns, bool bRowsChanged);

    explicit CStitchInputDlg(CWnd* pParent = NULL);
    ~CStitchInputDlg() override;

    CThumbnailGrid* GetGrid() const;
    CThumbnailPane* GetPane() const { return m_pPane.get(); }
    // The component of the last start; nullptr before one.
    CImageStitching* GetStitching() const { return m_pStitching.get(); }
    // The paths handed to the last component, [row][column].
    const std::vector<std::vector<const wchar_t*>>& GetMatrix() const { return m_rows; }
    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnRowsChange();
    afx_msg void OnColumnsChange();
    afx_msg void OnLoad();
    afx_msg void OnClear();
    afx_msg void OnClearAll();
    afx_msg void OnStitch();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void OnLayoutChange(bool bRowsChanged);
    void EnableButtons(bool bLoad, bool bClear, bool bClearAll, bool bStitch);
    void Enable(int nId, bool bOn);
    void FreeStitching();

    int m_nRows = 1;
    int m_nColumns = 2;
    std::unique_ptr<CThumbnailPane> m_pPane;
    std::unique_ptr<CImageStitching> m_pStitching;
    std::vector<std::vector<const wchar_t*>> m_rows;
    std::vector<const wchar_t* const*> m_matrix;
};
