// CRenameDlg: the name of a picture file (template 248 "重命名当前图片" of the language
// library), for renaming a picture of the picture list (mode 0) and for naming a new snapshot
// (mode 1, caption string 47105 "命名当前图片", with the extension shown beside the edit).
// Edit 1156 holds the name, accepted as typed (an empty one too) unless it holds a folder
// separator: then a message (string 47202) says why and the dialog stays open, so a name never
// moves the file into another folder. Static 1161 shows the extension in naming mode and stays
// hidden and disabled otherwise.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControls.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"

class CRenameDlg : public CDialog {
public:
    enum { IDD = 248 };
    static constexpr int IDC_NAME = 1156;
    static constexpr int IDC_EXTENSION = 1161;
    static constexpr UINT kIdsNamingCaption = 47105; // 命名当前图片
    static constexpr UINT kIdsNameWithSeparator = 47202;

    // Rename mode: the name shown at first.
    CRenameDlg(CString strName, CWnd* pParent = NULL);
    CRenameDlg(CString strName, int nMode, CString strExtension, CWnd* pParent = NULL);
    ~CRenameDlg() override;

    CString m_strName;
    CString m_strExtension;
    int m_nMode = 0;
    CEdit m_wndName;
    CStatic m_wndExtension;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
