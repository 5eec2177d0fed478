// CStitchResultDlg: the second page of the stitching dialog (template 227, a child of the
// dialog's tab control): the stitched picture in a picture preview over box 1133, with the
// effective area as its selection frame, and the buttons that save the selected area (1132),
// fit the picture into the window (1134) and show it at actual size (1135).
// Ownership: the page owns its copy of the result and the preview. Thread context: bound to
// the user-interface thread.
#pragma once

#include "CImagePreviewWnd.h"

#include "cximage/CxImage.h"
#include "mfc/CDialog.h"

class CStitchResultDlg : public CDialog {
public:
    enum { IDD = 227 };
    static constexpr int IDC_SAVE = 1132;
    static constexpr int IDC_PREVIEW_BOX = 1133;
    static constexpr int IDC_FIT = 1134;
    static constexpr int IDC_ACTUAL_SIZE = 1135;
    static constexpr int IDC_PREVIEW = 101;
    // The message of a save that failed.
    static constexpr UINT kIdsSaveFailed = 47101;

    explicit CStitchResultDlg(CWnd* pParent = NULL);
    ~CStitchResultDlg() override;

    // A copy of the picture becomes the result, shown fitted; false for no picture.
    bool SetResult(const CxImage* pPicture);
    // The selection frame of the preview, in picture pixels.
    void ShowArea(const RECT& rect);
    const CxImage& GetResult() const { return m_result; }
    CImagePreviewWnd& GetPreview() { return m_preview; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSave();
    afx_msg void OnFit();
    afx_msg void OnActualSize();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CImagePreviewWnd m_preview;
    CxImage m_result;
};
