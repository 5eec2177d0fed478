// CCcdParamPage1: the "参数调节" page (template 242) of the CCD parameter dialog: exposure,
// contrast, the red, green and blue gain bytes, the AD gain, gamma, saturation, sharpness, the
// crossline and continuous auto exposure.
//
// Each slider has an edit beside it showing the same value: moving the slider copies its
// position into the edit and applies it; a change of the edit's text clamps the value, moves
// the slider and applies it. Exposure, gains and AD gain go to the camera in a copy of its
// capture record (QM_SetCapInfo); the camera's own record changes only through SaveCapInfo
// (OK). A monochrome camera shows one gain slider, labelled "增益:", and no saturation.
// Thread context: bound to the user-interface thread.
#pragma once

#include "ccd/CcdDialogValues.h"
#include "cmos/CSliderPage.h"

#include "mfc/CCommonControls.h"

class CCcdParamPage1 : public CSliderPage {
public:
    enum { IDD = 242 };
    static constexpr int IDC_CONTRAST_SLIDER = 1012;
    static constexpr int IDC_CONTRAST = 1109;
    static constexpr int IDC_GAIN_R_SLIDER = 1043;
    static constexpr int IDC_GAIN_R = 1110;
    static constexpr int IDC_GAIN_G_SLIDER = 1044;
    static constexpr int IDC_GAIN_G = 1111;
    static constexpr int IDC_GAIN_B_SLIDER = 1045;
    static constexpr int IDC_GAIN_B = 1112;
    static constexpr int IDC_AD_SLIDER = 1046;
    static constexpr int IDC_AD = 1113;
    static constexpr int IDC_GAMMA_SLIDER = 1051;
    static constexpr int IDC_GAMMA = 1114;
    static constexpr int IDC_GAIN_R_LABEL = 1115;
    static constexpr int IDC_GAIN_G_LABEL = 1116;
    static constexpr int IDC_GAIN_B_LABEL = 1117;
    static constexpr int IDC_VLINE_SLIDER = 1010;
    static constexpr int IDC_VLINE = 1118;
    static constexpr int IDC_HLINE_SLIDER = 1011;
    static constexpr int IDC_HLINE = 1119;
    static constexpr int IDC_SHARPNESS_SLIDER = 1014;
    static constexpr int IDC_SHARPNESS = 1120;
    static constexpr int IDC_SATURATION_SLIDER = 1015;
    static constexpr int IDC_SATURATION = 1121;
    static constexpr UINT IDS_GAIN = 47095;

    CCcdParamPage1();
    ~CCcdParamPage1() override;

    // Before Create: the camera's values.
    void SetInput(const CcdDialogInput& input);
    // OK: writes the exposure, the gain bytes and the AD gain into the camera's record.
    void SaveCapInfo();
    // Cancel: puts every value of the page back as it was at open.
    void RestoreValues();
    void GetValues(CcdDialogValues* pValues) const;
    void GetOpenValues(CcdDialogValues* pValues) const;
    // The exposure (lines, or microseconds in time mode) the page holds now.
    DWORD GetExposure() const { return m_dwExposure; }

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnExposureEdit();
    afx_msg void OnValueEdit(UINT nId);
    DECLARE_MESSAGE_MAP()

private:
    enum Slot {
        kContrast,
        kGainR,
        kGainG,
        kGainB,
        kAd,
        kGamma,
        kSaturation,
        kSharpness,
        kVLine,
        kHLine,
        kSlotCount
    };
    struct Values {
        int nControls[kSlotCount] = {};
        DWORD dwExposure = 0;
        int bCrossLine = 0, bCrossCentered = 0, bAeLiving = 0;
    };

    bool HasInput() const override;
    void SetUpRanges() override;
    void BindPage() override;
    void ReadInitialValues() override;
    void AdaptToCamera() override;
    void ShowAll() override;
    void ApplySlot(Slot slot);
    // Sends a copy of the camera's record with the page's exposure, gains and AD gain.
    void ApplyCapInfo();
    CapInfo WorkRecord() const;

    CcdDialogInput m_input;
    CmosExposureScale m_exposure;
    IntControl m_slots[kSlotCount] = {};
    CSliderCtrl m_sliders[kSlotCount];
    DWORD m_dwExposure = 0;
    Values m_open;
};
