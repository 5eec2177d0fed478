// CSliderPage: the picture page of the USB, CCD and GigE camera parameter dialogs, the tab page
// whose values are rows of a slider and the edit beside it showing the same integer value.
//
// Moving a slider copies its position into the edit; a change of the edit's text is clamped into
// the row's edit range and moves the slider; either way the derived page applies the row. The
// exposure row has its own scale (lines or time, see CmosExposureScale): its edit shows the value
// in the scale's unit with a unit label beside it. The crossline, centred-crossline and
// continuous auto exposure boxes drive the camera object directly.
// While the page itself fills its controls (m_bFilling), their change handlers do nothing.
// Thread context: bound to the user-interface thread.
#pragma once

#include "cmos/CParamPage.h"
#include "cmos/CmosExposureScale.h"

#include "mfc/CCommonControls.h"

class CCameraDevice;

class CSliderPage : public CParamPage {
public:
    static constexpr int IDC_CROSSLINE = 1000;
    static constexpr int IDC_CROSS_CENTERED = 1146;
    static constexpr int IDC_AE_LIVING = 1176;
    static constexpr int IDC_EXPOSURE_SLIDER = 1004;
    static constexpr int IDC_EXPOSURE = 1108;
    static constexpr int IDC_EXPOSURE_UNIT = 1179;

    explicit CSliderPage(UINT nIDTemplate) : CParamPage(nIDTemplate) {}

protected:
    // One integer slider with its edit; nValue is the page's current value.
    struct IntControl {
        int nSliderId;
        int nEditId;
        int nSliderMin, nSliderMax;
        int nEditMin, nEditMax;
        int nValue;
    };
    static constexpr int kNoRow = -1;

    // Opens the page: without the camera's input the page closes itself; else, with the change
    // handlers quiet, the rows get their ranges, the page binds its rows, camera and exposure
    // scale, the exposure and row sliders are attached, and the values are read, adapted to the
    // camera and shown.
    BOOL OnInitDialog() override;
    // The steps OnInitDialog runs, in this order.
    virtual bool HasInput() const = 0;
    virtual void SetUpRanges() = 0;
    // BindRows, BindCamera and BindExposure with the page's own members.
    virtual void BindPage() = 0;
    virtual void ReadInitialValues() = 0;
    virtual void AdaptToCamera() = 0;
    virtual void ShowAll() = 0;

    afx_msg void OnCrossLine();
    afx_msg void OnCrossCentered();
    afx_msg void OnAeLiving();

    // The page's rows and their sliders (two arrays of nCount entries the derived page owns),
    // and the rows holding the crossline's column and row.
    void BindRows(IntControl* pRows, CSliderCtrl* pSliders, int nCount, int nVLineRow,
                  int nHLineRow);
    // The camera the boxes and the crossline drive; may be null.
    void BindCamera(CCameraDevice* pCamera) { m_pCamera = pCamera; }
    // Every slider's range and every row's value shown.
    void ShowRows();
    // A row's value put into its edit and slider without running their handlers.
    void ShowRow(int nRow);
    // The row whose slider (&IntControl::nSliderId) or edit has the id; kNoRow for none.
    int RowOf(int IntControl::*pId, int nId) const;
    // A moved slider: its row takes the position and shows it; the row, or kNoRow when the
    // slider is no row's.
    int TakeSliderPosition(int nSliderId);
    // A changed edit: its row takes the typed value clamped into the edit range (text that is
    // no number counts as 0); a value that had to change is shown, else only the slider moves.
    // The row, or kNoRow while filling or when the edit is no row's.
    int TakeEditValue(UINT nEditId);
    // The crossline at the page's column and row, shown or not by its box.
    virtual void ApplyCrossLine();

    // The exposure's edit, unit label and slider (the slider range set by ShowExposureRange).
    void BindExposure(const CmosExposureScale* pScale, int nEditId, int nUnitId);
    void ShowExposureRange();
    void ShowExposure(DWORD dwExposure, bool bMoveSlider);
    // The exposure typed into the edit, read in the unit shown and limited by the scale. The
    // text stays as typed while it is within the limits, so the user can go on typing; else
    // the limited value is shown. The slider follows either way.
    DWORD TakeTypedExposure();

    CSliderCtrl m_exposureSlider;
    int m_bCrossLine = 0, m_bCrossCentered = 0, m_bAeLiving = 0;
    bool m_bFilling = false;

private:
    IntControl* m_pRows = nullptr;
    CSliderCtrl* m_pSliders = nullptr;
    int m_nRows = 0;
    int m_nVLineRow = kNoRow;
    int m_nHLineRow = kNoRow;
    CCameraDevice* m_pCamera = nullptr;
    const CmosExposureScale* m_pScale = nullptr;
    int m_nExposureEditId = 0;
    int m_nExposureUnitId = 0;
};
