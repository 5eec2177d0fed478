// CUvcParamDlg: the modal parameter dialog of the UVC camera (template 262 "视频参数设置"): the
// video format (combo 1003: "YUV2", "MJPEG"), applied at once as parameter 17, and the button
// 1197 that opens the camera's own property pages (QM_ShowPropertyPage). Button 1132 does
// nothing. OK and Cancel close the dialog; the dialog restores nothing itself: the camera reads
// its values back after OK and puts them back after Cancel.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControls.h"
#include "mfc/CDialog.h"

class CUvcParamDlg : public CDialog {
public:
    enum { IDD = 262 };
    static constexpr int IDC_FORMAT = 1003;
    static constexpr int IDC_PROPERTY_PAGES = 1197;
    static constexpr int IDC_SAVE = 1132;

    CUvcParamDlg(HANDLE hCamera, int nFormat, CWnd* pParent = NULL);
    ~CUvcParamDlg() override;

    int GetFormat() const { return m_nFormat; }
    int GetFormatAtOpen() const { return m_nFormatAtOpen; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFormatChange();
    afx_msg void OnPropertyPages();
    afx_msg void OnSave() {}
    DECLARE_MESSAGE_MAP()

private:
    HANDLE m_hCamera;
    int m_nFormat;
    int m_nFormatAtOpen;
    CComboBox m_formatList;
};
