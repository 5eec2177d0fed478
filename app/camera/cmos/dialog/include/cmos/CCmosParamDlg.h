// CCmosParamDlg: the modal parameter dialog of the USB CMOS camera (template 239 "视频参数设置"),
// with the pages "参数调节" (CCmosParamPage1, template 240) and "高级选项" (CCmosParamPage2,
// template 241) on the page tab control 1145, which leaves the pages' area to the pages.
//
// Every control acts on the camera at once through PixlynxApi or the camera object, so the
// live picture follows each change. OK (1) refreshes the camera's CapInfo record from Pixlynx
// and closes; Cancel (2) puts every value back as it was at open and closes. Button 1191 opens
// the parameter-file dialog (CParamFileDlg) with the camera's current values.
//
// Use: the camera fills a CmosDialogInput, calls SetInput, runs DoModal, then reads
// GetValues (current) or GetOpenValues (at open), GetChosenParamFileIndex (the set saved in
// the parameter-file dialog, -1 none) and GetParamFileIndex (the current set as that dialog
// left it, else as passed in; both -1 after "重置").
// Thread context: bound to the user-interface thread.
#pragma once

#include "cmos/CCmosParamPage1.h"
#include "cmos/CCmosParamPage2.h"
#include "cmos/CmosParamValues.h"

#include "CPageTabCtrl.h"

#include "mfc/CDialog.h"

class CCmosParamDlg : public CDialog {
public:
    enum { IDD = 239 };
    static constexpr int IDC_TABS = 1145;
    static constexpr int IDC_PARAM_FILES = 1191;
    static constexpr UINT IDS_TAB_IMAGE = 47102;
    static constexpr UINT IDS_TAB_ADVANCED = 47103;

    explicit CCmosParamDlg(CWnd* pParent = NULL);
    ~CCmosParamDlg() override;

    void SetInput(const CmosDialogInput& input);
    CmosDialogValues GetValues() const;
    CmosDialogValues GetOpenValues() const;
    int GetChosenParamFileIndex() const { return m_page2.GetChosenParamFileIndex(); }
    int GetParamFileIndex() const { return m_page2.GetParamFileIndex(); }

    CCmosParamPage1 m_page1;
    CCmosParamPage2 m_page2;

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
    // Shows the page of the tab selection and applies the global-gain rule.
    void ShowPage(int nSelection);
    void ApplyGlobalGainRule();

    CPageTabCtrl m_tabs;
    CmosDialogInput m_input;
};
