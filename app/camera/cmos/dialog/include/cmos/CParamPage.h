// CParamPage: a tab page of the USB, CCD and GigE camera parameter dialogs. The page lives on its
// dialog's tab control: Enter typed into one of its edits and the page's own OK and Cancel do
// nothing, as the host dialog owns both.
// Thread context: bound to the user-interface thread.
#pragma once

#include "cmos/PageControls.h"

#include "mfc/CDialog.h"

class CParamPage : public CDialog {
public:
    explicit CParamPage(UINT nIDTemplate) : CDialog(nIDTemplate) {}

protected:
    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (lumivue::cmosdlg::IsEnterKeyDown(pMsg))
            return TRUE;
        return CDialog::PreTranslateMessage(pMsg);
    }
};
