// CColorButton: the colour chooser of Lumivue's settings dialogs, an owner-drawn push button
// that shows its colour as a swatch beside a small drop-down arrow. A click opens the colour
// popup (CColorGridPopup) under it; the choice comes back as the WM_COLORBUTTON_* messages of
// LumivueMessages.h, first from the popup to the button, then from the button to its parent
// (wParam the colour, lParam the button's control id):
// - SELCHANGE while the popup highlights a colour (the button takes it when tracking is on);
// - POPUPOPEN when the popup opens, with the button's colour;
// - POPUPCLOSED and then SELENDOK or SELENDCANCEL (with the colour at opening) when it ends,
//   exactly once per popup; after a choice that changed the colour, SELCHANGE with it.
// The colour kAutomatic (CLR_DEFAULT) paints the default colour, the application work-space
// colour.
//
// Dialogs bind the button to their control with DDX_Control, which subclasses it and makes it
// owner-drawn, and exchange the colour with DDX_ColorButton.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CControls.h"
#include "mfc/CDataExchange.h"
#include "mfc/CString.h"

class CColorButton : public CButton {
    DECLARE_DYNCREATE(CColorButton)
public:
    static constexpr COLORREF kAutomatic = 0xFF000000;

    CColorButton();
    ~CColorButton() override;

    COLORREF GetColor() const { return m_color; }
    // Stores the colour and, when the window exists, repaints the button at once.
    void SetColor(COLORREF color);
    COLORREF GetDefaultColor() const { return m_defaultColor; }
    // The texts of the popup's automatic and more-colours boxes; an empty text leaves the box
    // out.
    void SetAutomaticText(LPCTSTR lpszText);
    void SetMoreColorsText(LPCTSTR lpszText);
    const CString& GetAutomaticText() const { return m_strDefaultText; }
    const CString& GetMoreColorsText() const { return m_strCustomText; }
    // Nonzero: the button takes every colour the popup highlights.
    void SetTrackSelection(int nTrack) { m_nTrackSelection = nTrack; }
    int GetTrackSelection() const { return m_nTrackSelection; }
    // From the click that opens the popup until the popup reports its end.
    BOOL IsPopupOpen() const { return m_bPopupOpen; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    afx_msg BOOL OnClicked();
    afx_msg LRESULT OnSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelEndOK(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelEndCancel(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void TellParent(UINT message, COLORREF color) const;
    void DrawArrow(CDC* pDC, CRect& rect, BOOL bDisabled);

    COLORREF m_color;
    COLORREF m_defaultColor;
    CString m_strDefaultText;
    CString m_strCustomText;
    BOOL m_bPopupOpen = FALSE;
    int m_nTrackSelection = 0;
};

// Dialog data exchange with a CColorButton bound to nIDC: saving stores its colour in color,
// loading sets the button's colour. Nothing happens for a control that is no colour button.
void DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& color);
