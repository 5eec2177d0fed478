// CAdjustPreviewDlg: the common body of the two picture adjustment dialogs (brightness,
// contrast and colour; the RGB shift). Each has a row of trackbars with a value text each, the
// check box "preview" and the preview frame 1050.
//
// At OnInitDialog the canvas picture is rendered, stretched without keeping its aspect ratio,
// into a bitmap of the frame's client size: that is the pristine preview, and the working
// preview starts as its copy. Every scroll takes the controls into the members, sets the
// scrolled trackbar's value text and, while the preview check box is on, applies the dialog's
// operation to a fresh copy of the pristine preview and draws it; with the box off only the
// texts follow the sliders. OK applies the operation to the canvas picture at full size and
// ends with IDOK (IDCANCEL when the kit refuses, so the caller records nothing); Cancel leaves
// the picture as it was. Both end by releasing the previews.
// The picture is borrowed from the caller for the dialog's life; the previews are the
// dialog's own.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CString.h"

#include <memory>

class CxImage;

class CAdjustPreviewDlg : public CDialog {
public:
    static constexpr int IDC_PREVIEW_FRAME = 1050;
    static constexpr int kMaxSliders = 4;

    // One trackbar: its control, its value text and its range.
    struct SliderRow {
        int nSliderId;
        int nTextId;
        int nMin;
        int nMax;
    };

    ~CAdjustPreviewDlg() override;

    // The previews while the dialog runs; nullptr before OnInitDialog and after it ended.
    const CxImage* GetPristinePreview() const { return m_pPristine.get(); }
    const CxImage* GetWorkingPreview() const { return m_pWorking.get(); }

    int m_nValues[kMaxSliders] = {};
    CString m_strTexts[kMaxSliders];
    int m_bPreview = TRUE;

protected:
    CAdjustPreviewDlg(UINT nIDTemplate, int nPreviewCheckId, const SliderRow* pRows, int nRows,
                      CxImage* pPicture);

    // The dialog's operation with the current values on pImage; false when the kit refused.
    virtual bool Apply(CxImage* pImage) = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void BuildPreviews();
    void DrawPreview();
    void ReleasePreviews();

    const int m_nPreviewCheckId;
    const SliderRow* m_pRows;
    const int m_nRows;
    CxImage* m_pPicture;
    std::unique_ptr<CxImage> m_pPristine;
    std::unique_ptr<CxImage> m_pWorking;
};
