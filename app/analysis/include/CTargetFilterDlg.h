// CTargetFilterDlg: the target filter dialog (template 206). For the feature chosen in combo
// 1057 it shows the range of the listed objects on two sliders, the upper bound (1005, value
// 1116) and the lower bound (1004, value 1115), in the results' displayed units; the filter it
// hands back keeps engine units. Bounds chosen for one feature stay when another is chosen.
// OK returns the filter enabled, Cancel disabled; the caller uses it only after OK.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CTargetFilterModel.h"

#include "mfc/CCommonControls.h"
#include "mfc/CControls.h"
#include "mfc/CDialog.h"

class CTargetFilterDlg : public CDialog {
public:
    enum { IDD = 206 };
    static constexpr int IDC_FEATURE = 1057;
    static constexpr int IDC_LOWER_SLIDER = 1004;
    static constexpr int IDC_UPPER_SLIDER = 1005;
    static constexpr int IDC_LOWER_VALUE = 1115;
    static constexpr int IDC_UPPER_VALUE = 1116;
    static constexpr int IDC_UPPER_TEXT = 1096;
    static constexpr int IDC_LOWER_TEXT = 1098;

    explicit CTargetFilterDlg(CWnd* pParent = NULL);

    void SetRanges(const _tagOBJFILTER& ranges, const _tagOBJFILTER& filter);
    void SetCalibration(float fScale, int nDecimals, const CString& strUnit);
    const _tagOBJFILTER& GetFilter() const { return m_model.GetFilter(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnFeatureChanged();
    DECLARE_MESSAGE_MAP()

private:
    void ShowModel();

    CTargetFilterModel m_model;
    CComboBox m_featureCombo;
    CSliderCtrl m_lowerSlider;
    CSliderCtrl m_upperSlider;
    int m_nDecimals = 0;
    CString m_strUnit;
};
