// CCcdParamPage2: the "高级选项" page (template 243) of the CCD parameter dialog: flip mode,
// colour mode, exposure level, valid bits, brightness equalisation with its reset, HDR, and the
// parameter-file dialog (command 1191).
//
// Every change goes to the camera at once through ChargelynxApi. A colour mode the backend
// refuses is put back; "RGB_COLOR" switches HDR on and leaving it switches HDR off. Cancel
// restores, in a fixed order, every value that differs from the one at open.
// Thread context: bound to the user-interface thread.
#pragma once

#include "ccd/CcdDialogValues.h"

#include "cmos/CParamPage.h"

#include "mfc/CControls.h"

class CCcdParamPage2 : public CParamPage {
public:
    enum { IDD = 243 };
    static constexpr int IDC_FLIP = 1002;
    static constexpr int IDC_COLOR_MODE = 1003;
    static constexpr int IDC_AE_LEVEL = 1005;
    static constexpr int IDC_VALID_BITS = 1006;
    static constexpr int IDC_LIGHT_AVERAGE = 1000;
    static constexpr int IDC_RESET_LIGHT_AVERAGE = 1135;
    static constexpr int IDC_HDR = 1162;
    static constexpr int IDC_PARAM_FILES = 1191;

    CCcdParamPage2();
    ~CCcdParamPage2() override;

    void SetInput(const CcdDialogInput& input);
    // The host's white-balance values, kept for the parameter-file dialog's light averages.
    void SetWhiteBalance(int nRed, int nGreen, int nBlue);
    // Runs the parameter-file dialog with the camera's current values.
    void OpenParamFiles();
    void RestoreValues();
    void GetValues(CcdDialogValues* pValues) const;
    void GetOpenValues(CcdDialogValues* pValues) const;
    int GetChosenParamFileIndex() const { return m_nChosenParamFile; }
    int GetParamFileIndex() const { return m_nParamFileIndex; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFlipChange();
    afx_msg void OnColorModeChange();
    afx_msg void OnAeLevelChange();
    afx_msg void OnValidBitsChange();
    afx_msg void OnLightAverage();
    afx_msg void OnResetLightAverage();
    afx_msg void OnHdr();
    afx_msg void OnParamFiles();
    DECLARE_MESSAGE_MAP()

private:
    struct Values {
        int nColorMode = 0, nFlip = 0, nAeLevel = 1, nValidBits = 0, bLightAverage = 0, bHdr = 0;
    };
    void SetHdr(int bOn);
    static void Copy(const Values& values, CcdDialogValues* pValues);

    CcdDialogInput m_input;
    CComboBox m_flipList;
    CComboBox m_colorList;
    CComboBox m_aeLevelList;
    CComboBox m_validBitsList;
    Values m_current;
    Values m_open;
    int m_nAvg[3] = {1, 1, 1}; // the light averages last handed over
    int m_nChosenParamFile = -1;
    int m_nParamFileIndex = -1;
};
