// CGigEParamPage1: the "高级选项" page (template 257) of the GigE parameter dialog: the stream's
// packet delay and size, the watchdog, HDR, flip, colour, speed and zoom mode, the valid-bits
// offset, the exposure level, real-time correction and the bad-pixel calibration.
//
// Every control acts on the camera at once through NetlynxApi (zoom mode and exposure level
// through the camera object); a control whose call fails shows its previous value again.
// Typed values are clamped, never refused.
// Thread context: bound to the user-interface thread.
#pragma once

#include "gige/GigEDialogValues.h"

#include "cmos/CParamPage.h"

#include "mfc/CControls.h"

class CGigEParamPage1 : public CParamPage {
public:
    enum { IDD = 257 };
    static constexpr int IDC_PACKET_DELAY = 1184;
    static constexpr int IDC_SET_PACKET_DELAY = 1185;
    static constexpr int IDC_PACKET_SIZE = 1188;
    static constexpr int IDC_SET_PACKET_SIZE = 1186;
    static constexpr int IDC_WATCHDOG_OFF = 1187;
    static constexpr int IDC_HDR = 1162;
    static constexpr int IDC_FLIP = 1002;
    static constexpr int IDC_COLOR_MODE = 1003;
    static constexpr int IDC_SPEED = 1182;
    static constexpr int IDC_ZOOM = 1181;
    static constexpr int IDC_VALID_BITS = 1183;
    static constexpr int IDC_AE_LEVEL = 1005;
    static constexpr int IDC_CORRECTING = 1000;
    static constexpr int IDC_AUTO_CORRECTION = 1199;
    static constexpr int IDC_BAD_PIXELS = 1136;

    CGigEParamPage1();
    ~CGigEParamPage1() override;

    void SetInput(const GigEDialogInput& input);
    // Cancel: puts every value of the page back as it was at open.
    void RestoreValues();
    void GetValues(GigEDialogValues* pValues) const;
    void GetOpenValues(GigEDialogValues* pValues) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSetPacketDelay();
    afx_msg void OnSetPacketSize();
    afx_msg void OnWatchdog();
    afx_msg void OnHdr();
    afx_msg void OnFlipChange();
    afx_msg void OnColorModeChange();
    afx_msg void OnSpeedChange();
    afx_msg void OnZoomChange();
    afx_msg void OnValidBitsChange();
    afx_msg void OnAeLevelChange();
    afx_msg void OnCorrecting();
    afx_msg void OnAutoCorrection();
    afx_msg void OnBadPixels();
    DECLARE_MESSAGE_MAP()

private:
    struct Values {
        int nPacketDelay = 0, nPacketSize = 1500, bWatchdogOff = 1, bHdr = 0;
        int nFlipMode = 0, nColorMode = 0, nSpeedMode = 0, nZoomMode = 0;
        int nValidBitsOff = 0, nAeLevel = 1, bCorrecting = 0;
    };

    static void CopyValues(const Values& v, GigEDialogValues* p);
    void FillCombos();
    void AdaptToCamera();
    void ShowValues();
    void SetHdrBox(int bOn);
    bool IsTenBitMono() const;

    GigEDialogInput m_input;
    Values m_current;
    Values m_open;
    CComboBox m_flipList;
    CComboBox m_colorList;
    CComboBox m_speedList;
    CComboBox m_zoomList;
    CComboBox m_validBitsList;
    CComboBox m_aeLevelList;
};
