// CCmosParamPage1: the "参数调节" page (template 240) of the USB CMOS parameter dialog:
// exposure, contrast, gamma, global and colour gains, saturation, sharpness, window offsets,
// the crossline and continuous auto exposure.
//
// Each slider has an edit beside it showing the same value: moving the slider copies its
// position into the edit and applies it; a change of the edit's text clamps the value, moves
// the slider and applies it. Values go to the camera at once (PixlynxApi, or the camera
// object's crossline and auto-exposure operations); the camera's own CapInfo record changes
// only through SaveCapInfo (OK).
// Thread context: bound to the user-interface thread.
#pragma once

#include "cmos/CSliderPage.h"
#include "cmos/CmosParamValues.h"

#include "mfc/CCommonControls.h"

class CCmosParamPage1 : public CSliderPage {
public:
    enum { IDD = 240 };
    static constexpr int IDC_CONTRAST_SLIDER = 1012;
    static constexpr int IDC_CONTRAST = 1109;
    static constexpr int IDC_GAMMA_SLIDER = 1051;
    static constexpr int IDC_GAMMA = 1114;
    static constexpr int IDC_GAMMA_LABEL = 1199;
    static constexpr int IDC_GAIN_SLIDER = 1046;
    static constexpr int IDC_GAIN = 1115;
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
    static constexpr int IDC_SHARPNESS_LABEL = 1200;
    static constexpr int IDC_OFFSET_X_SLIDER = 1008;
    static constexpr int IDC_OFFSET_X = 1116;
    static constexpr int IDC_OFFSET_X_LABEL = 1201;
    static constexpr int IDC_OFFSET_Y_SLIDER = 1009;
    static constexpr int IDC_OFFSET_Y = 1117;
    static constexpr int IDC_OFFSET_Y_LABEL = 1202;
    static constexpr int IDC_VLINE_SLIDER = 1010;
    static constexpr int IDC_VLINE = 1118;
    static constexpr int IDC_HLINE_SLIDER = 1011;
    static constexpr int IDC_HLINE = 1119;
    static constexpr int IDC_OFF_CENTER = 1148;
    static constexpr UINT IDS_BEST_BRIGHTNESS = 47116;
    static constexpr UINT IDS_HDR_VALUE = 47118;

    CCmosParamPage1();
    ~CCmosParamPage1() override;

    // Before Create: the camera's values.
    void SetInput(const CmosDialogInput& input);
    // The host's global-gain rule.
    void EnableGlobalGain(bool bEnable);
    // OK: takes the values from the controls and reads the camera's record back from Pixlynx.
    void SaveCapInfo();
    // Cancel: puts every value of the page back as it was at open.
    void RestoreValues();
    void GetValues(CmosDialogValues* pValues) const;
    void GetOpenValues(CmosDialogValues* pValues) const;

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnExposureEdit();
    afx_msg void OnValueEdit(UINT nId);
    afx_msg void OnOffCenter();
    DECLARE_MESSAGE_MAP()

private:
    enum Slot {
        kContrast,
        kGamma,
        kGain,
        kGainR,
        kGainG,
        kGainB,
        kSaturation,
        kSharpness,
        kOffsetX,
        kOffsetY,
        kVLine,
        kHLine,
        kSlotCount
    };
    struct Values {
        CapInfo capInfo;
        int nControls[kSlotCount] = {};
        int bCrossLine = 0, nCrossX = 0, nCrossY = 0, bCrossCentered = 0;
        int bOffCenter = 0;
        int bAeLiving = 0;
    };

    bool IsMicroscope() const;
    void ReadInitialValues() override;
    bool HasInput() const override;
    void SetUpRanges() override;
    void BindPage() override;
    void AdaptToCamera() override;
    void ShowAll() override;
    // Applies one value to the camera.
    void ApplySlot(Slot slot);
    // Sends the record with the page's exposure, gain and offsets (QM_SetCapInfo).
    void ApplyCapInfo();
    void ApplyCrossLine() override;

    CmosDialogInput m_input;
    CmosExposureScale m_exposure;
    IntControl m_slots[kSlotCount] = {};
    CSliderCtrl m_sliders[kSlotCount];
    DWORD m_dwExposure = 0;
    Values m_open;
    CapInfo m_work; // the record sent to Pixlynx: a copy of the camera's
    int m_bOffCenter = 0;
    int m_nCrossX = 0, m_nCrossY = 0;
};
