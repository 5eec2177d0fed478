// CGuiToolBarWnd: a tool bar in the kit's look that can host combo boxes and drop-down windows.
//
// Combo boxes: CreateCombo turns a button into a gap as wide as the box and creates the box in
// it, as a child of the bar; the bar keeps each box on its gap whenever it lays out, and hides
// it while the bar is docked vertically (where the gap is only a separator). The box's
// notifications reach its own object first and then the frame, like the buttons' commands.
//
// Drop-down windows: SetButtonDropDown gives a button a drop arrow and moves the window into a
// small pop-up of the bar (a title line with the image and text, the window below it). Clicking
// the arrow drops the pop-up down under the button, clicking it again or choosing an item in a
// list box closes it; so does the pop-up losing activation. Clicking the button itself still
// sends its command. The window's notifications reach its object first, then the frame.
//
// Ownership: the pop-ups belong to the bar and go with it (and with them the windows moved into
// them); combo boxes and drop-down windows stay owned by their creators.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "guitk/GuiDrawLayer.h"

#include "mfc/CControls.h"
#include "mfc/CToolBar.h"

#include <memory>
#include <vector>

class CGuiDropDownWnd;

class CGuiToolBarWnd : public CToolBar {
    DECLARE_DYNAMIC(CGuiToolBarWnd)
public:
    CGuiToolBarWnd();
    ~CGuiToolBarWnd() override;

    // Creates pControl on the bar in place of button nID, iSize pixels wide, with dwStyle (the
    // height of a drop-down's list is the bar's choice). FALSE when the bar has no such button
    // or the box cannot be created.
    BOOL CreateCombo(CComboBox* pControl, UINT nID, int iSize,
                     DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST);
    // Attaches pWnd as the window that drops down from button nID; iImage is the image of the
    // bar's image list shown in its title line beside lpTitle (-1: none). FALSE when the bar has
    // no such button or pWnd no window.
    BOOL SetButtonDropDown(UINT nID, int iImage, CWnd* pWnd, LPCTSTR lpTitle = NULL);
    // The window attached to button nID (NULL for none) and whether it is dropped down now.
    CWnd* GetDropDownWindow(UINT nID) const;
    BOOL IsDroppedDown(UINT nID) const;
    // Drops button nID's window down under the button, or closes it.
    void ShowDropDown(UINT nID, BOOL bShow);

    // The kit's display style of the bar (GUISTYLE_*): its face colour.
    virtual void StyleDispl(DWORD dwDsp = GUISTYLE_FLAT);
    DWORD GetStyleDispl() const { return m_StyleDisplay; }

    void SetBarStyle(DWORD dwStyle) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();

    DWORD m_StyleDisplay;

    DECLARE_MESSAGE_MAP()

private:
    struct HostedCombo {
        UINT nID;
        CComboBox* pCombo;
    };
    struct DropDown {
        UINT nID;
        std::unique_ptr<CGuiDropDownWnd> pHost;
    };

    // Puts every hosted combo box on its gap (hidden while vertical).
    void PlaceCombos();
    const DropDown* FindDropDown(UINT nID) const;

    std::vector<HostedCombo> m_combos;
    std::vector<DropDown> m_dropDowns;
};
