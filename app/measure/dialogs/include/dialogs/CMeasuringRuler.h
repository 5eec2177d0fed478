// CMeasuringRuler: the pair of graduated lines drawn over the picture or the live video: a
// horizontal line across the displayed width and a vertical line across the displayed height,
// with ticks every "tick spacing" units of the current calibration and a label such as 10μm.
//
// Positions are in displayed pixels (picture pixels times the zoom); "Config.ini" [Ruler]
// keeps them in picture pixels ("RulerX" the row of the horizontal line, "RulerY" the column
// of the vertical one). The sizes come from GetActiveFrameSize: (W0, H0) the picture, (W1,
// H1) the displayed size. While any of them is 0 nothing is drawn and no position is
// computed, so no division by zero can happen; products are taken in 64 bits and ticks stop
// at the displayed extent, so a damaged calibration ("Value" 1e30) stays bounded.
//
// The view creates one ruler at its initial update and hands it to every canvas; the canvas
// draws it into its back buffer, and over live video the ruler paints its own window.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDC.h"
#include "mfc/CGeometry.h"
#include "mfc/CString.h"
#include "win32/window.h"

#include <memory>

class CMeasuringRulerDlg;

class CMeasuringRuler {
public:
    // The transparent key colour of the live-video overlay windows.
    static constexpr COLORREF kKeyColor = RGB(255, 157, 0);

    CMeasuringRuler();
    virtual ~CMeasuringRuler();
    CMeasuringRuler(const CMeasuringRuler&) = delete;
    CMeasuringRuler& operator=(const CMeasuringRuler&) = delete;

    // While the settings dialog runs, takes its current fields; otherwise, with bReload, reads
    // the calibration of the tool bar's position from "scale.ini" and the ruler's settings from
    // "Config.ini".
    void LoadSettings(BOOL bReload);
    void DrawHorizontal(CDC* pDC, float fZoom, int nScrollX, int nScrollY);
    void DrawVertical(CDC* pDC, float fZoom, int nScrollX, int nScrollY);
    // Both lines into the paint window over the key colour, scaled to its client width.
    void PaintWindow();
    void PaintOverlayWindow();
    // Runs the settings dialog modally; its result.
    INT_PTR ShowSettings();
    void SetPaintWindow(HWND hWnd) { m_hPaintWindow = hWnd; }

    CMeasuringRulerDlg* GetDialog() const { return m_pDlg.get(); }
    float GetValue() const { return m_fValue; }
    int GetHorizontalPosition() const { return m_nHorizontal; }
    int GetVerticalPosition() const { return m_nVertical; }
    COLORREF GetColor() const { return m_crColor; }
    BOOL IsShown() const { return m_bShown; }
    BOOL IsMiddle() const { return m_bMiddle; }
    const CString& GetUnit() const { return m_strUnit; }
    int GetTickSpacing() const { return m_nTickSpacing; }

private:
    struct Frame {
        int w0, h0, w1, h1;
        bool IsEmpty() const { return w0 <= 0 || h0 <= 0 || w1 <= 0 || h1 <= 0; }
    };
    static Frame ActiveFrame();
    // The label's text: tick spacing and unit; the "Default" entry's unit stands for a missing
    // one at position 0.
    CString LabelText() const;
    // The screen tick spacing, at least 1, and the number of ticks, at most nExtent + 1.
    void TickLayout(int nPictureExtent, float fZoom, int nExtent, float* pSpacing,
                    int* pCount) const;
    // The label in the ruler's colour on a transparent background.
    void DrawLabel(CDC* pDC, const CString& strLabel, CRect rect) const;
    void Paint();

    std::unique_ptr<CMeasuringRulerDlg> m_pDlg;
    float m_fValue = 1.0f;
    HWND m_hPaintWindow = nullptr;
    int m_bDialogOpen = 0;
    int m_nHorizontal = 100;
    int m_nVertical = 100;
    COLORREF m_crColor = 16777215;
    int m_bShown = 0;
    int m_bMiddle = 0;
    CString m_strUnit;
    int m_nTickSpacing = 10;
    int m_nPosition = 0; // the calibration position the settings were read for
};
