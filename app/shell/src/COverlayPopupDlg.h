// COverlayPopupDlg: a caption-less pop-up dialog laid over the live video. It is layered with
// the key colour RGB(255,157,0) transparent, so that only what is drawn in other colours shows
// over the video; its background is painted with that colour.
//
// The view owns four of them (members), created from templates 196 (measurement objects), 101
// (counting grid plate), 254 (measuring ruler) and 260 (region selection), and places them
// over the video.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CGdiObject.h"

class COverlayPopupDlg : public CDialog {
public:
    enum { IDD = 196 };
    // The transparent key colour of every overlay surface.
    static constexpr COLORREF kKeyColor = RGB(255, 157, 0);

    explicit COverlayPopupDlg(CWnd* pParent = NULL);
    ~COverlayPopupDlg() override;

protected:
    BOOL OnInitDialog() override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brushKey;
};
