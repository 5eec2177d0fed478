// CParamFileDlg: the parameter-file dialog (template 261 "参数信息"), which saves a camera's
// current values as a named parameter set of its family and deletes sets (params/ParamFiles.h).
//
// The calling parameter page hands the values with SetValues, sets the light-average values,
// their switch and the video size directly, and runs the dialog modally. The value fields only
// show what will be saved; the name is typed or chosen from the family's sets. "保存" (OK)
// writes the set, overwriting one of the same name, and closes; "删除当前" deletes the named
// set and stays open. A name with a path separator or ".." is refused with the message "Invalid
// Name", an empty one with "No Name". Afterwards the page reads m_nSavedIndex and
// m_nCurrentIndex (positions in the family's list, -1 for none) and m_strLvfPath, where a CMOS
// page saves its light-average table (empty when nothing was saved).
// Thread context: bound to the user-interface thread.
#pragma once

#include "params/ParamFileValues.h"

#include "mfc/CControls.h"
#include "mfc/CDialog.h"

#include <vector>

class CIniSettings;

class CParamFileDlg : public CDialog {
public:
    enum { IDD = 261 };
    static constexpr int IDC_NAME = 1193;
    static constexpr int IDC_DELETE = 1192;
    static constexpr int IDC_EXPOSURE = 1189;
    static constexpr int IDC_EXPOSURE_UNIT = 1190;
    static constexpr int IDC_CONTRAST = 1109;
    static constexpr int IDC_GAIN_AD = 1113;
    static constexpr int IDC_GAIN_AD_LABEL = 1194;
    static constexpr int IDC_SHARPNESS = 1120;
    static constexpr int IDC_SHARPNESS_LABEL = 1203;
    static constexpr int IDC_SATURATION = 1121;
    static constexpr int IDC_GAIN_R = 1110;
    static constexpr int IDC_GAIN_G = 1111;
    static constexpr int IDC_GAIN_B = 1112;
    static constexpr int IDC_GAMMA = 1114;
    static constexpr int IDC_GAMMA_LABEL = 1196;
    static constexpr int IDC_FLIP = 1002;
    static constexpr int IDC_COLOR_MODE = 1003;
    static constexpr UINT IDS_BEST_BRIGHTNESS = 47116;

    explicit CParamFileDlg(CWnd* pParent = NULL);
    ~CParamFileDlg() override;

    void SetValues(ParamFileValues values);
    // Rescans the family's folder into the list of set names.
    void ScanParamFiles();
    // Rescans and returns the position of the first set named exactly strName, or -1.
    int IndexOfName(const CString& strName);

    int m_nAvgR = 0;
    int m_nAvgG = 0;
    int m_nAvgB = 0;
    int m_nLightAverage = 0;
    int m_nVideoWidth = 0;
    int m_nVideoHeight = 0;

    int m_nSavedIndex = -1;
    int m_nCurrentIndex = -1;
    CString m_strLvfPath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDeleteCurrent();
    afx_msg void OnNameDropDown();
    afx_msg void OnNameEdited();
    afx_msg void OnNameSelected();
    DECLARE_MESSAGE_MAP()

private:
    void FillNameList();
    void FillColorModes();
    void AdaptToKind();
    void EnableDeleteFor(const CString& strName);
    // The name after the fields were read; false (with the message shown) when it is empty or
    // refused, or when a field did not pass.
    bool ReadName();
    void WriteSet(CIniSettings& set);

    ParamFileValues m_values;
    CString m_strExposureText;
    CString m_strName;
    CString m_strCurrentName;
    int m_nGainLimit = 255;
    std::vector<CString> m_names;
    CComboBox m_nameList;
    CComboBox m_flipList;
    CComboBox m_colorModeList;
};
