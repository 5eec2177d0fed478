// CCustomCounterDlg: the custom counter dialog (template 153) of an image canvas: the mark
// shape (circle, square, diamond), its colour, the next index and the size. OK sets the kind
// of that shape and colour to the entered index and size, makes sure the other two shapes of
// the colour exist, selects the shape's counting tool and stores the colour in "Config.ini"
// [CLdraw] "CColor". Cancel changes nothing.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CColorButton.h"
#include "IniSettings.h"

#include "mfc/CControls.h"
#include "mfc/CDialog.h"

class CImageCanvas;

class CCustomCounterDlg : public CDialog {
public:
    enum { IDD = 153 };
    static constexpr int IDC_SHAPE = 1057;
    static constexpr int IDC_SIZE = 1059;
    static constexpr int IDC_COLOR = 1064;
    static constexpr int IDC_INDEX = 1065;

    // pCanvas is borrowed for the dialog's life.
    explicit CCustomCounterDlg(CImageCanvas* pCanvas, CWnd* pParent = NULL);
    ~CCustomCounterDlg() override;

    CImageCanvas* m_pCanvas;
    CColorButton m_colorButton;
    CComboBox m_shapeCombo;
    int m_nIndex = 1;
    int m_nSize = 15;
    CIniSettings m_settings; // over "Config.ini"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnShapeChosen();
    afx_msg LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The mark type of the combo's selection.
    int SelectedType() const;
    // Index and size of the kind (selected type, crColor), the button set to crColor.
    void ShowKind(COLORREF crColor);
};
