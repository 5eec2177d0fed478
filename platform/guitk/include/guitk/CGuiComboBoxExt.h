// CGuiComboBoxExt: a combo box in the kit's flat look, for tool bars and dialogs.
//
// The box paints its background in its colour (SetColor; the kit's face colour unless set),
// and DrawCombo draws the flat frame: a thin face-shadow frame normally, the hot colour while
// the mouse is over the box (m_bOverCombo, kept from the mouse messages) or while it is pressed.
// WM_PAINT does both: background colour, the control's own painting, then DrawCombo with
// CM_SELECTED under the mouse and CM_NORMAL otherwise. Classes that paint the box themselves do
// the same steps.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/AfxWin.h"
#include "mfc/CGdiObject.h"

class CGuiComboBoxExt : public CComboBox {
    DECLARE_DYNAMIC(CGuiComboBoxExt)
public:
    // Show types of DrawCombo.
    enum { CM_NORMAL = 0, CM_PRESSED = 1, CM_SELECTED = 2 };

    CGuiComboBoxExt();
    ~CGuiComboBoxExt() override;

    // The background of the box's field.
    void SetColor(COLORREF clrBack);
    COLORREF GetColor() const { return m_clrBack; }
    // Draws the box's flat frame on pDC (the box's own DC) for the show type.
    virtual void DrawCombo(int nShow, CDC* pDC);
    BOOL IsOverCombo() const { return m_bOverCombo; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    // The mouse is over the box.
    BOOL m_bOverCombo = FALSE;
    COLORREF m_clrBack;

    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brushBack;
};
