// CGigEParamPage2: the "参数调节" page (template 258) of the GigE parameter dialog: exposure,
// contrast, global gain, the red, green and blue gains, saturation, sharpness, gamma, the
// readout offsets, the crossline and continuous auto exposure.
//
// Each slider has an edit beside it: moving a slider copies its position into the edit and
// applies it; a change of an edit's text clamps the value, moves the slider and applies it.
// Every value goes to the camera at once through NetlynxApi (the crossline and auto exposure
// through the camera object). The exposure is shown in microseconds below 1000, else in
// milliseconds (at most 1000).
// Thread context: bound to the user-interface thread.
#pragma once

#include "cmos/CSliderPage.h"
#include "gige/GigEDialogValues.h"

#include "mfc/CCommonControls.h"

#include <algorithm>

class CGigEParamPage2 : public CSliderPage {
public:
    enum { IDD = 258 };
    static constexpr int IDC_CONTRAST_SLIDER = 1012;
    static constexpr int IDC_CONTRAST = 1109;
    static constexpr int IDC_GLOBAL_GAIN_SLIDER = 1046;
    static constexpr int IDC_GLOBAL_GAIN = 1115;
    static constexpr int IDC_GAIN_R_SLIDER = 1043;
    static constexpr int IDC_GAIN_R = 1110;
    static constexpr int IDC_GAIN_G_SLIDER = 1044;
    static constexpr int IDC_GAIN_G = 1111;
    static constexpr int IDC_GAIN_B_SLIDER = 1045;
    static constexpr int IDC_GAIN_B = 1112;
    static constexpr int IDC_SATURATION_SLIDER = 1015;
    static constexpr int IDC_SATURATION = 1121;
    static constexpr int IDC_SHARPNESS_SLIDER = 1014;
    static constexpr int IDC_SHARPNESS = 1120;
    static constexpr int IDC_GAMMA_SLIDER = 1051;
    static constexpr int IDC_GAMMA = 1114;
    static constexpr int IDC_OFFSET_H_SLIDER = 1008;
    static constexpr int IDC_OFFSET_H = 1116;
    static constexpr int IDC_OFFSET_V_SLIDER = 1009;
    static constexpr int IDC_OFFSET_V = 1117;
    static constexpr int IDC_VLINE_SLIDER = 1010;
    static constexpr int IDC_VLINE = 1118;
    static constexpr int IDC_HLINE_SLIDER = 1011;
    static constexpr int IDC_HLINE = 1119;
    static constexpr int IDC_OFFSET_CENTERED = 1148;

    CGigEParamPage2();
    ~CGigEParamPage2() override;

    // Before Create: the camera's values.
    void SetInput(const GigEDialogInput& input);
    // OK: the exposure as the camera holds it now.
    void TakeValues();
    // Cancel: puts every value of the page back as it was at open.
    void RestoreValues();
    void GetValues(GigEDialogValues* pValues) const;
    void GetOpenValues(GigEDialogValues* pValues) const;

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnExposureEdit();
    afx_msg void OnValueEdit(UINT nId);
    DECLARE_MESSAGE_MAP()

private:
    enum Slot {
        kContrast,
        kGlobalGain,
        kGainR,
        kGainG,
        kGainB,
        kSaturation,
        kSharpness,
        kGamma,
        kOffsetH,
        kOffsetV,
        kVLine,
        kHLine,
        kSlotCount
    };

    bool HasInput() const override;
    void SetUpRanges() override;
    void BindPage() override;
    void ReadInitialValues() override;
    void AdaptToCamera() override;
    void ShowAll() override;
    void ApplySlot(Slot slot);
    // The exposure the edit shows: the page's, never below 0.
    DWORD ShownExposure() const { return static_cast<DWORD>(std::max(m_nExposure, 0)); }

    GigEDialogInput m_input;
    CmosExposureScale m_scale;
    IntControl m_slots[kSlotCount] = {};
    int m_openValues[kSlotCount] = {};
    CSliderCtrl m_sliders[kSlotCount];
    int m_nExposure = 0;
    int m_nOpenExposure = 0;
    int m_bOpenCrossLine = 0, m_bOpenCrossCentered = 0, m_bOpenAeLiving = 0;
};
