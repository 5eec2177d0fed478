// CSnapshotSettingsDlg: the snapshot settings (template 151 "截图设置" of the language library):
// the picture type of snapshots (radio group 1051 "BMP", 1002 "JPEG", 1003 "TIFF"), how they are
// named (radio group 1159 "自动生成", 1160 "自主命名") and the resolution of fixed-resolution
// snapshots (drop-down list 1118).
//
// The caller fills the snapshot resolution record and lends the camera's resolution list before
// DoModal. The list's entry of the record's size is selected at first (none when no entry has
// it); choosing an entry gives the record that entry's width and height, its index stays. A
// camera type or naming outside the radio groups leaves the group without a choice (-1).
// Thread context: bound to the user-interface thread.
#pragma once

#include "CameraTypes.h"

#include "mfc/CControls.h"
#include "mfc/CDialog.h"

class CSnapshotSettingsDlg : public CDialog {
public:
    enum { IDD = 151 };
    static constexpr int IDC_RESOLUTION = 1118;
    static constexpr int IDC_BMP = 1051;
    static constexpr int IDC_JPEG = 1002;
    static constexpr int IDC_TIFF = 1003;
    static constexpr int IDC_AUTOMATIC_NAMES = 1159;
    static constexpr int IDC_USER_NAMES = 1160;

    // nImageType: the camera's 1 BMP, 2 JPEG, 3 TIFF; nNameType: 0 automatic, 1 user-named.
    CSnapshotSettingsDlg(int nImageType, int nNameType, CWnd* pParent = NULL);
    ~CSnapshotSettingsDlg() override;

    int m_nImageType = -1; // radio index 0..2, -1 none
    int m_nNameType = -1;  // radio index 0..1, -1 none
    SnapshotResolution m_resolution{0, 0, 0};
    const ResolutionEntry* m_pResolutions = nullptr; // the camera's, borrowed
    int m_nResolutionCount = 0;
    CComboBox m_wndResolution;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnResolutionChosen();
    DECLARE_MESSAGE_MAP()
};
