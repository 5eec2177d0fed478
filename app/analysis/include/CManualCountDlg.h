// CManualCountDlg: the manual threshold dialog (template 202). It segments the picture with a
// grey-level window the user chooses (sliders 1004 and 1005 with their edits and spins), shows
// the histogram of the chosen channel (combo 1002) with the window marked in it (panel 1094)
// and the share of the picture inside the window (1095), and paints the canvas picture with
// the marks of every window tried. Cancel puts the canvas picture back as the saved copy holds
// it; the caller restores the engine's segmentation.
// Ownership: the counter, the picture and the saved copy are the caller's.
// Thread context: bound to the user-interface thread.
#pragma once

#include "cximage/CxImage.h"
#include "mfc/CCommonControls.h"
#include "mfc/CControls.h"
#include "mfc/CDialog.h"

#include <functional>

class CIMGCount;

class CManualCountDlg : public CDialog {
public:
    enum { IDD = 202 };
    static constexpr int IDC_CHANNEL = 1002;
    static constexpr int IDC_LOW_SLIDER = 1004;
    static constexpr int IDC_HIGH_SLIDER = 1005;
    static constexpr int IDC_LOW_EDIT = 1098;
    static constexpr int IDC_LOW_SPIN = 1093;
    static constexpr int IDC_HIGH_EDIT = 1096;
    static constexpr int IDC_HIGH_SPIN = 1097;
    static constexpr int IDC_HISTOGRAM = 1094;
    static constexpr int IDC_PERCENTAGE = 1095;
    static constexpr int kMarkHeight = 10;

    explicit CManualCountDlg(CWnd* pParent = NULL);

    CIMGCount* m_pCounter = nullptr;
    CxImage* m_pPicture = nullptr;
    CxImage* m_pSavedCopy = nullptr;
    std::function<void()> m_redraw;

    UINT m_nLow = 0;
    UINT m_nHigh = 128;
    int m_nChannel = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnThresholdEdit();
    afx_msg void OnChannelChanged();
    DECLARE_MESSAGE_MAP()

private:
    void ApplyThreshold();
    void PaintMarks();
    void DrawHistogram();
    void RefreshControls();
    bool PictureFitsCounter() const;

    CComboBox m_channelCombo;
    CSliderCtrl m_lowSlider;
    CSliderCtrl m_highSlider;
    CSpinButtonCtrl m_lowSpin;
    CSpinButtonCtrl m_highSpin;
    int m_hist[256] = {};
    int m_nPeak = 0;
    int m_nBarWidth = 0;
    int m_nOffsetX = 0;
    bool m_bWriting = false; // controls being set by the dialog itself
};
