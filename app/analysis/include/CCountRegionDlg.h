// CCountRegionDlg: the counting region dialog (template 216, resizable). It shows the engine's
// unmarked picture fitted into the preview static 1119, where a rectangle can be dragged with
// the mouse, and the rectangle's corner, width and height in picture pixels (edits 1122 to
// 1125, rows from the top). Radio 1120 counts in the whole picture, 1121 inside the rectangle.
// After IDOK the caller reads the mode and the rectangle from the model.
// Ownership: the counter is the canvas's; the preview picture is the dialog's own.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CCountRegionModel.h"

#include "cximage/CxImage.h"
#include "mfc/CDialog.h"

#include <memory>

class CIMGCount;

class CCountRegionDlg : public CDialog {
public:
    enum { IDD = 216 };
    static constexpr int IDC_PREVIEW = 1119;
    static constexpr int IDC_WHOLE = 1120;
    static constexpr int IDC_RECTANGLE = 1121;
    static constexpr int IDC_X = 1122; // then Y, W and H
    static constexpr int kMargin = 10;

    CCountRegionDlg(CIMGCount* pCounter, CWnd* pParent = NULL);

    CCountRegionModel m_model;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnWhole();
    afx_msg void OnRectangle();
    afx_msg void OnRegionEdit(UINT nID);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void CopySourcePicture();
    void FitPicture();
    void DrawPreview();
    void DrawBand(POINT end);
    void WriteEdits();
    void EnableEdits();
    bool InPreview(POINT point) const;

    CIMGCount* m_pCounter;
    std::unique_ptr<CxImage> m_pPreview;
    RECT m_rectPreview{}; // the preview static in dialog client coordinates
    POINT m_start{}, m_current{}, m_previous{};
    bool m_bDragging = false;
    bool m_bWriting = false; // edits being filled by the dialog itself
};
