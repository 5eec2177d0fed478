// CGigEParamDlg: the modal parameter dialog of the GigE camera (template 256 "视频参数设置"),
// with the pages "参数调节" (CGigEParamPage2, template 258) and "高级选项" (CGigEParamPage1,
// template 257) on the page tab control 1145.
//
// Every control acts on the camera at once, so the live picture follows each change. OK (1)
// reads the exposure back and closes; Cancel (2) puts every value back as it was at open and
// closes. Command 1191 opens the parameter-file dialog (CParamFileDlg) with the values shown.
//
// Use: the camera fills a GigEDialogInput, calls SetInput, runs DoModal, then reads GetValues
// (current) or GetOpenValues (at open), GetChosenParamFileIndex (the set saved in the
// parameter-file dialog, -1 none) and GetParamFileIndex (the current set as that dialog left
// it, else as passed in).
// Thread context: bound to the user-interface thread.
#pragma once

#include "gige/CGigEParamPage1.h"
#include "gige/CGigEParamPage2.h"
#include "gige/GigEDialogValues.h"

#include "CPageTabCtrl.h"

#include "mfc/CDialog.h"

class CGigEParamDlg : public CDialog {
public:
    enum { IDD = 256 };
    static constexpr int IDC_TABS = 1145;
    static constexpr int IDC_PARAM_FILES = 1191;
    static constexpr UINT IDS_TAB_IMAGE = 47102;
    static constexpr UINT IDS_TAB_ADVANCED = 47103;

    explicit CGigEParamDlg(CWnd* pParent = NULL);
    ~CGigEParamDlg() override;

    void SetInput(const GigEDialogInput& input);
    GigEDialogValues GetValues() const;
    GigEDialogValues GetOpenValues() const;
    int GetChosenParamFileIndex() const { return m_nChosenParamFile; }
    int GetParamFileIndex() const { return m_nParamFileIndex; }

    CGigEParamPage2 m_page2;
    CGigEParamPage1 m_page1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnTabChange(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnParamFiles();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int nSelection);

    CPageTabCtrl m_tabs;
    GigEDialogInput m_input;
    int m_nChosenParamFile = -1;
    int m_nParamFileIndex = -1;
};
