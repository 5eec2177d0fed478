// CInputTextDlg: the text-input dialog of the text tool (template 152 "输入文字" of the language
// library). It opens with its top-left corner at a screen point, the focus in the multi-line
// edit 1055 (Enter starts a new line), and gives the entered text after OK.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CString.h"

class CInputTextDlg : public CDialog {
public:
    enum { IDD = 152 };
    static constexpr int IDC_TEXT = 1055;

    CInputTextDlg(int nScreenX, int nScreenY, CWnd* pParent = NULL);
    ~CInputTextDlg() override;

    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    int m_nScreenX;
    int m_nScreenY;
};
