// CWordTemplateExportDlg: pictures into a Word template (resource dialog 245). The user picks a
// row of pictures into a thumbnail grid, sets their size in centimetres and exports them side
// by side into a new document made from Template0.dot; the dialog stays open for more exports.
//
// The dialog's states follow from the grid: empty (load only), partly filled (load, clear, clear
// all), full (export, clear, clear all). Changing the count of pictures starts empty again.
// Ownership: the dialog owns its thumbnail pane (from OnInitDialog to OnDestroy) and embeds its
// exporter. Lives on the caller's stack for one DoModal. Thread context: bound to the
// user-interface thread.
#pragma once

#include "COfficeExporter.h"

#include "mfc/CCommonControls.h"
#include "mfc/CControls.h"
#include "mfc/CDialog.h"

#include <memory>

class CThumbnailPane;

class CWordTemplateExportDlg : public CDialog {
public:
    enum { IDD = 245 };
    static constexpr int IDC_COUNT = 1003;
    static constexpr int IDC_HEIGHT_SPIN = 1094;
    static constexpr int IDC_HEIGHT = 1099;
    static constexpr int IDC_PREVIEW = 1125;
    static constexpr int IDC_LOAD = 1128;
    static constexpr int IDC_CLEAR = 1129;
    static constexpr int IDC_CLEAR_ALL = 1130;
    static constexpr int IDC_ZOOM_IN = 1132;
    static constexpr int IDC_ZOOM_OUT = 1133;
    static constexpr int IDC_EXPORT = 1149;
    static constexpr int IDC_WIDTH = 1150;
    static constexpr int IDC_WIDTH_SPIN = 1151;
    static constexpr int kMinSize = 1; // cm
    static constexpr int kMaxSize = 20;
    static constexpr int kMaxCount = 20;

    // One row of two pictures, sizes 0 until the dialog starts, no pane.
    explicit CWordTemplateExportDlg(CWnd* pParent = NULL);
    ~CWordTemplateExportDlg() override;

    CThumbnailPane* GetPane() const { return m_pPane.get(); }
    COfficeExporter& GetExporter() { return m_exporter; }

    CSpinButtonCtrl m_spinHeight;
    CSpinButtonCtrl m_spinWidth;
    CComboBox m_comboCount;
    CStatic m_preview;
    CButton m_buttonLoad;
    CButton m_buttonExport;
    CButton m_buttonClear;
    CButton m_buttonClearAll;
    int m_nWidth;   // cm, 1..20
    int m_nHeight;  // cm, 1..20
    int m_nRows;    // always 1
    int m_nColumns; // pictures per row

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCountChange();
    afx_msg void OnLoad();
    afx_msg void OnClear();
    afx_msg void OnClearAll();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnExport();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Enables the load, clear, clear-all and export buttons.
    void EnableButtons(BOOL bLoad, BOOL bClear, BOOL bClearAll, BOOL bExport);
    CRect PreviewRect();
    // The export folder followed by "Word_" and the local time to the millisecond.
    static CString TargetPath();

    std::unique_ptr<CThumbnailPane> m_pPane;
    COfficeExporter m_exporter;
};
