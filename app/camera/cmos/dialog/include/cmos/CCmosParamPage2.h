// CCmosParamPage2: the "高级选项" page (template 241) of the USB CMOS parameter dialog: flip
// mode, colour mode, colour correction, exposure level, brightness equalisation and its
// reset, stripe correction, HDR and bad-pixel calibration, each applied through PixlynxApi at
// once; and the parameter-file dialog, which it fills from Pixlynx's current values.
// Thread context: bound to the user-interface thread.
#pragma once

#include "cmos/CmosParamValues.h"

#include "cmos/CParamPage.h"

#include "mfc/CControls.h"

class CCmosParamPage2 : public CParamPage {
public:
    enum { IDD = 241 };
    static constexpr int IDC_FLIP = 1002;
    static constexpr int IDC_COLOR_MODE = 1003;
    static constexpr int IDC_COLOR_ADJUST = 1113;
    static constexpr int IDC_AE_LEVEL = 1005;
    static constexpr int IDC_LIGHT_AVERAGE = 1000;
    static constexpr int IDC_RESET_LIGHT_AVERAGE = 1135;
    static constexpr int IDC_APPLY_CORRECTION = 1001;
    static constexpr int IDC_STRIPE = 1137;
    static constexpr int IDC_HDR = 1162;
    static constexpr int IDC_BAD_PIXELS = 1136;
    // Items of the combos that depend on the language.
    static constexpr UINT IDS_ADJUST_NONE = 47402;
    static constexpr UINT IDS_ADJUST_COOL = 47403;
    static constexpr UINT IDS_ADJUST_WARM = 47404;

    CCmosParamPage2();
    ~CCmosParamPage2() override;

    // Before Create: the camera's values.
    void SetInput(const CmosDialogInput& input);
    // The combo index of the colour mode shown (the global-gain rule of the host).
    int GetColorModeIndex() const;
    // Cancel: puts back each value that differs from the one at open.
    void RestoreValues();
    // The host's command 1191.
    void OpenParamFiles();
    // Fills the page's part of the values.
    void GetValues(CmosDialogValues* pValues) const;
    void GetOpenValues(CmosDialogValues* pValues) const;
    int GetChosenParamFileIndex() const { return m_nChosenParamFile; }
    int GetParamFileIndex() const { return m_nParamFileIndex; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnFlipChange();
    afx_msg void OnColorModeChange();
    afx_msg void OnColorAdjustChange();
    afx_msg void OnAeLevelChange();
    afx_msg void OnLightAverage();
    afx_msg void OnResetLightAverage();
    afx_msg void OnApplyCorrection();
    afx_msg void OnStripe();
    afx_msg void OnHdr();
    afx_msg void OnBadPixels();
    DECLARE_MESSAGE_MAP()

private:
    struct Values {
        int nColorFormat = 0;
        int nFlip = 0;
        int nColorAdjust = 0;
        int bLightAverage = 0;
        int bApplyCorrection = 0;
        int bHdr = 0;
        int nAeLevel = 0;
    };

    bool IsMicroscope() const;
    void FillCombos();
    void AdaptToType();
    // Index of the colour combo <-> Pixlynx format (the monochrome mapping included).
    int FormatOfIndex(int nIndex) const;
    int IndexOfFormat(int nFormat) const;
    int MappedFormat(int nFormat) const;
    void ShowFormat(int nFormat);
    void SetHdr(int bOn);
    void CopyValues(const Values& values, CmosDialogValues* pValues) const;

    CmosDialogInput m_input;
    Values m_current;
    Values m_open;
    int m_nParamFileIndex = -1;
    int m_nChosenParamFile = -1;
    CComboBox m_flipList;
    CComboBox m_colorList;
    CComboBox m_adjustList;
    CComboBox m_aeLevelList;
};
