// CCcdParamDlg: the modal parameter dialog of the CCD camera (template 244 "视频参数设置"), with
// the pages "参数调节" (CCcdParamPage1, template 242) and "高级选项" (CCcdParamPage2, template
// 243) on the page tab control 1145.
//
// Every control acts on the camera at once through ChargelynxApi or the camera object, so the
// live picture follows each change. OK (1) writes the page's exposure, gains and AD gain into
// the capture record the camera passed and closes; Cancel (2) puts every value back as it was
// at open and closes. Command 1191 hands the camera's white-balance values to page 243 and
// opens the parameter-file dialog (CParamFileDlg).
//
// Use: the camera fills a CcdDialogInput, calls SetInput, runs DoModal, then reads GetValues
// (current) or GetOpenValues (at open), GetChosenParamFileIndex (the set saved in the
// parameter-file dialog, -1 none) and GetParamFileIndex (the current set as that dialog left
// it, else as passed in).
// Thread context: bound to the user-interface thread.
#pragma once

#include "ccd/CCcdParamPage1.h"
#include "ccd/CCcdParamPage2.h"
#include "ccd/CcdDialogValues.h"

#include "CPageTabCtrl.h"

#include "mfc/CDialog.h"

class CCcdParamDlg : public CDialog {
public:
    enum { IDD = 244 };
    static constexpr int IDC_TABS = 1145;
    static constexpr int IDC_PARAM_FILES = 1191;
    static constexpr UINT IDS_TAB_IMAGE = 47102;
    static constexpr UINT IDS_TAB_ADVANCED = 47103;

    explicit CCcdParamDlg(CWnd* pParent = NULL);
    ~CCcdParamDlg() override;

    void SetInput(const CcdDialogInput& input);
    CcdDialogValues GetValues() const;
    CcdDialogValues GetOpenValues() const;
    int GetChosenParamFileIndex() const { return m_page2.GetChosenParamFileIndex(); }
    int GetParamFileIndex() const { return m_page2.GetParamFileIndex(); }

    CCcdParamPage1 m_page1;
    CCcdParamPage2 m_page2;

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
    CcdDialogInput m_input;
};
