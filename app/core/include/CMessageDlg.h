// CMessageDlg: Lumivue's own message box: a caption, a text that the dialog grows to fit, and
// either OK and Cancel or one centred OK button.
//
// The template is dialog 157 of the language library: OK (1) and Cancel (2) side by side, the
// single OK button (3) between them, and the text (1081) above. The text is measured in the
// default font of a memory DC (lines break only at line feeds); when it needs more room than
// the text control has, the dialog and the control grow by the difference (never shrink) and
// the buttons move by half of it, so they stay centred. The buttons of the other form are
// hidden. DoModal returns IDOK for either OK button, IDCANCEL for Cancel, Escape or the close
// box.
//
// Lives on the caller's stack for one DoModal. Thread context: bound to the user-interface
// thread.
#pragma once

#include "mfc/CControls.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"

class CMessageDlg : public CDialog {
public:
    enum { IDD = 157 };
    static constexpr int IDC_MESSAGE_TEXT = 1081;
    static constexpr int IDC_SINGLE_OK = 3;

    // bTwoButtons nonzero: OK and Cancel; zero: the single OK button.
    CMessageDlg(CString strText, CString strCaption, BOOL bTwoButtons, CWnd* pParent = NULL);
    ~CMessageDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSingleOk();
    DECLARE_MESSAGE_MAP()

private:
    // The size the text needs in the default font; 0 x 0 for an empty text.
    CSize MeasureText();
    // Grows the dialog and the text control by the growth and moves the buttons by half of it.
    void GrowBy(CSize sizeGrowth);
    void OffsetControl(CWnd& control, int dx, int dy);

    CString m_strCaption;
    BOOL m_bTwoButtons;
    CButton m_btnCancel;
    CButton m_btnOk;
    CButton m_btnSingleOk;
    CString m_strText;
};
