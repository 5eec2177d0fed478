// CDxfImportDlg: the DXF import settings (template 277): the file's path with "browse" and
// "import", the drawing's unit, and three trackbars with their value edits for the horizontal
// offset (1004, 1214), the vertical offset (1005, 1215) and the zoom factor 1..10 (1006, 1216).
//
// Every change goes straight into the overlay and the view window is invalidated, so every
// canvas redraws the drawing at once. The offset ranges start where the drawing's upper-left
// extent corner sits on the picture's origin (hmin = trunc(-EXTMIN x), vmin = trunc(EXTMIN y))
// and reach a picture width or height further, in drawing units of $DIMALTF (a $DIMALTF that is
// not positive and finite counts as 1; ranges saturate at the int range). A successful import
// places the drawing at (hmin, vmin) with zoom factor 1. A failed import leaves the overlay with
// no drawing (count 0, extents 0, no entity list), resets the controls as before any import
// and says so in one message.
// The overlay and the view window are the view's, borrowed for the dialog's life.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CCommonControls.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"

class CDxfOverlay;

class CDxfImportDlg : public CDialog {
public:
    enum { IDD = 277 };
    static constexpr int IDC_HORIZONTAL = 1004;
    static constexpr int IDC_VERTICAL = 1005;
    static constexpr int IDC_ZOOM = 1006;
    static constexpr int IDC_BROWSE = 1210;
    static constexpr int IDC_PATH = 1211;
    static constexpr int IDC_IMPORT = 1212;
    static constexpr int IDC_UNIT = 1213;
    static constexpr int IDC_HORIZONTAL_VALUE = 1214;
    static constexpr int IDC_VERTICAL_VALUE = 1215;
    static constexpr int IDC_ZOOM_VALUE = 1216;
    // "The DXF file could not be imported."
    static constexpr UINT IDS_IMPORT_FAILED = 47960;

    explicit CDxfImportDlg(CWnd* pParent = NULL);

    // The overlay the dialog works on and the window to repaint; before DoModal.
    void SetOverlay(CDxfOverlay* pOverlay, HWND hView);
    // The picture size the offset ranges span (100 x 100 until set).
    void SetImageSize(int nWidth, int nHeight);
    // The unit text of a DXF unit code ("pixel" for codes without one).
    static CString UnitText(int nCode);

    CString m_strPath;
    CString m_strUnit;
    int m_nHorizontalValue = 0;
    int m_nVerticalValue = 0;
    int m_nZoomValue = 0;
    int m_nHorizontalPos = 0;
    int m_nVerticalPos = 0;
    int m_nZoomPos = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBrowse();
    afx_msg void OnImport();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    void ShowNoDrawing();
    void ShowDrawing(int nHorizontal, int nVertical, int nZoom);
    void EnableSliders(BOOL bEnable);
    void RepaintView();

    CDxfOverlay* m_pOverlay = nullptr;
    HWND m_hView = nullptr;
    int m_nImageWidth = 100;
    int m_nImageHeight = 100;
    CSliderCtrl m_zoomSlider;
    CSliderCtrl m_verticalSlider;
    CSliderCtrl m_horizontalSlider;
};
