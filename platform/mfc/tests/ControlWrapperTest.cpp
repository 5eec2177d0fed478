// The control classes as the program uses them: each wrapper packs its arguments into the
// control's messages and unpacks the answers (ranges beyond 16 bits, texts longer than a first
// buffer, selection positions, the previous buddy or image list).
#include "WndTestSupport.h"

#include <string>

namespace mfc_test {
namespace {

// Creates each control as a child of one top-level window, sets values through the wrapper and
// reads them back, often with numbers or texts chosen to show truncation. The base fixture is set
// up before the parent window is created and torn down after it is destroyed. The controls are
// locals of the tests, so they go out of scope before the parent is destroyed. A derived fixture
// adds the resources that the menu tests load. The final test follows a popup menu through its
// owner window, whose handlers first set the item states and then receive the chosen command.
class ControlTest : public WndTest {
protected:
    void SetUp() override
    {
        WndTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs without its parent
        // window.
        ASSERT_TRUE(CreateTopLevel(m_parent, 500, 400));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        WndTest::TearDown();
    }

    const CRect m_rect{10, 10, 300, 200};
    CWnd m_parent;
};

TEST_F(ControlTest, ComboBoxItemsAndSelection)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, m_rect, &m_parent, 100));
    EXPECT_EQ(combo.AddString(L"Pixel"), 0);
    EXPECT_EQ(combo.AddString(L"Micrometre"), 1);
    // Inserting at the front moves Pixel to 1 and Micrometre to 2, which is why item 2 is
    // Micrometre below.
    EXPECT_EQ(combo.InsertString(0, L"Millimetre"), 0);
    EXPECT_EQ(combo.GetCount(), 3);
    // Adding items selects nothing; the combo box reports CB_ERR until a selection is set.
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    CString strText;
    combo.GetLBText(2, strText);
    EXPECT_EQ(strText, L"Micrometre");
    // strText still holds the previous text, so the failed read has to clear it.
    combo.GetLBText(7, strText); // no such item
    EXPECT_TRUE(strText.IsEmpty());
    EXPECT_NE(combo.SetItemData(1, 0xABCD), CB_ERR);
    EXPECT_EQ(combo.GetItemData(1), 0xABCDu);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(ControlTest, ListControlColumnsItemsAndSelection)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, m_rect, &m_parent, 101));
    // The return value is the previous extended style, which is 0 for a new list.
    EXPECT_EQ(list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), 0u);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    EXPECT_EQ(list.InsertColumn(0, L"Name", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(list.InsertColumn(1, L"Value", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(list.GetColumnWidth(1), 60);

    EXPECT_EQ(list.InsertItem(0, L"length"), 0);
    EXPECT_EQ(list.InsertItem(1, L"area"), 1);
    // The arguments are item and subitem: this is the Value column of the second row.
    EXPECT_TRUE(list.SetItemText(1, 1, L"12.5"));
    const std::wstring longText(700, L'x'); // longer than the first read buffer
    EXPECT_TRUE(list.SetItemText(0, 1, longText.c_str()));
    EXPECT_EQ(list.GetItemText(1, 1), L"12.5");
    // Compares all 700 characters, so a text cut at the size of a read buffer would fail.
    EXPECT_EQ(std::wstring(list.GetItemText(0, 1)), longText);
    EXPECT_TRUE(list.SetItemData(1, 77));
    EXPECT_EQ(list.GetItemData(1), 77u);

    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
    // The first set of flags gives the new values and the second the mask of bits to change; a bit
    // missing from the mask would stay as it was.
    EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    list.SetSelectionMark(1);
    EXPECT_EQ(list.GetSelectionMark(), 1);
    POSITION pos = list.GetFirstSelectedItemPosition();
    ASSERT_NE(pos, nullptr);
    // Returns the selected item's index and moves pos to the next selected one; with a single
    // selection pos becomes null.
    EXPECT_EQ(list.GetNextSelectedItem(pos), 1);
    EXPECT_EQ(pos, nullptr);

    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 0, 1));
    // Returns the image list set before, and there was none.
    EXPECT_EQ(list.SetImageList(&images, LVSIL_NORMAL), nullptr);
    // The wrapper must give back the test's own object, not a second wrapper around the same
    // handle.
    EXPECT_EQ(list.GetImageList(LVSIL_NORMAL), &images);

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    // images is declared after list and so is destroyed first; taking it out here keeps the
    // control from holding a dead image list.
    list.SetImageList(nullptr, LVSIL_NORMAL);
}

// The header of a report view is a wrapper of its own class whose style changes the window's.
TEST_F(ControlTest, ListControlHeaderIsItsHeaderWindow)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, m_rect, &m_parent, 101));
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetSafeHwnd(), reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER)));
    // ModifyStyle takes the bits to remove and then the bits to add. The next check masks both, so
    // it fails if the old bit stays or the new one is missing.
    EXPECT_TRUE(header->ModifyStyle(HDS_BUTTONS, HDS_DRAGDROP));
    EXPECT_EQ(::GetWindowLongW(header->GetSafeHwnd(), GWL_STYLE) & (HDS_BUTTONS | HDS_DRAGDROP),
              HDS_DRAGDROP);
    CListCtrl icons;
    ASSERT_TRUE(icons.Create(WS_VISIBLE | LVS_ICON, m_rect, &m_parent, 102));
    // An icon view that has never shown a report has no header window, and the wrapper answers
    // null.
    EXPECT_EQ(icons.GetHeaderCtrl(), nullptr);
}

TEST_F(ControlTest, TreeControlItems)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS, m_rect,
                            &m_parent, 102));
    // Without a parent argument the item goes to the root level.
    HTREEITEM hRoot = tree.InsertItem(L"CMOS cameras");
    ASSERT_NE(hRoot, nullptr);
    HTREEITEM hChild = tree.InsertItem(L"Camera 1", hRoot);
    ASSERT_NE(hChild, nullptr);
    const std::wstring longName(600, L'n');
    HTREEITEM hLong = tree.InsertItem(longName.c_str(), hRoot);
    EXPECT_EQ(tree.GetChildItem(hRoot), hChild);
    // New items go last among their siblings by default, so the long name follows Camera 1.
    EXPECT_EQ(tree.GetNextSiblingItem(hChild), hLong);
    EXPECT_EQ(tree.GetParentItem(hChild), hRoot);
    EXPECT_EQ(tree.GetItemText(hChild), L"Camera 1");
    EXPECT_EQ(std::wstring(tree.GetItemText(hLong)), longName);
    EXPECT_TRUE(tree.SetItemData(hChild, 3));
    EXPECT_EQ(tree.GetItemData(hChild), 3u);
    EXPECT_TRUE(tree.ItemHasChildren(hRoot));
    EXPECT_TRUE(tree.SelectItem(hChild));
    EXPECT_EQ(tree.GetSelectedItem(), hChild);
    // Counts items at every level: the root and its two children.
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(ControlTest, SliderRangeUsesFullIntegers)
{
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ, m_rect, &m_parent, 103));
    slider.SetRange(1, 100000); // beyond the 16 bits of TBM_SETRANGE
    int nMin = 0;
    int nMax = 0;
    slider.GetRange(nMin, nMax);
    EXPECT_EQ(nMin, 1);
    EXPECT_EQ(nMax, 100000);
    // Cut to 16 bits, 70000 would read back as 4464 (70000 - 65536).
    slider.SetPos(70000);
    EXPECT_EQ(slider.GetPos(), 70000);
    slider.SetPos(200000); // clamped by the control
    EXPECT_EQ(slider.GetPos(), 100000);
}

TEST_F(ControlTest, SpinButtonRangeBuddyAndPosition)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 80, 30), &m_parent, 104));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT makes the control write its position into the buddy window, and
    // UDS_NOTHOUSANDS keeps separators out of that text; the comparison with "40000" needs both.
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, CRect(80, 10, 100, 30),
                            &m_parent, 105));
    // The return value is the previous buddy, so the first call gives null.
    EXPECT_EQ(spin.SetBuddy(&edit), nullptr);
    EXPECT_EQ(spin.GetBuddy(), &edit);
    // The upper limit does not fit a signed 16-bit value, so the range needs the 32-bit messages.
    spin.SetRange32(-5, 50000);
    int nLower = 0;
    int nUpper = 0;
    spin.GetRange32(nLower, nUpper);
    EXPECT_EQ(nLower, -5);
    EXPECT_EQ(nUpper, 50000);
    spin.SetPos32(40000);
    // Starts as TRUE so that the FALSE expected below must have been written by the call.
    BOOL bError = TRUE;
    EXPECT_EQ(spin.GetPos32(&bError), 40000);
    EXPECT_FALSE(bError);
    CString strText;
    edit.GetWindowText(strText);
    EXPECT_EQ(strText, L"40000");

    // The older pair of calls must replace the 32-bit range, and the reused variables still hold
    // -5 and 50000 if GetRange writes nothing.
    spin.SetRange(1, 10);
    spin.GetRange(nLower, nUpper);
    EXPECT_EQ(nLower, 1);
    EXPECT_EQ(nUpper, 10);
}

TEST_F(ControlTest, ProgressRangeAndSteps)
{
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, m_rect, &m_parent, 106));
    progress.SetRange(0, 3);
    progress.SetStep(1);
    // Starts at -1 because a lower limit of 0 could not be told from an untouched zero.
    int nLower = -1;
    int nUpper = -1;
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(nLower, 0);
    EXPECT_EQ(nUpper, 3);
    progress.StepIt();
    progress.StepIt();
    // Two steps of 1 from the start at 0.
    EXPECT_EQ(progress.GetPos(), 2);
}

TEST_F(ControlTest, TabControlItemsAndSelection)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, m_rect, &m_parent, 107));
    EXPECT_EQ(tabs.InsertItem(0, L"Parameters"), 0);
    EXPECT_EQ(tabs.InsertItem(1, L"Advanced"), 1);
    EXPECT_EQ(tabs.GetItemCount(), 2);
    // The first tab inserted becomes the current one without a call to select it.
    EXPECT_EQ(tabs.GetCurSel(), 0);
    // SetCurSel returns the tab that was selected before, hence 0 and not 1.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    WCHAR text[32] = {};
    TCITEM item{};
    // The mask says which members are valid. For text the caller supplies the buffer and its
    // length in characters, and the control copies into it.
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_STREQ(text, L"Advanced");
}

TEST_F(ControlTest, ImageListAddsAndDraws)
{
    CImageList images;
    ASSERT_TRUE(images.Create(8, 8, ILC_COLOR24, 0, 2));
    EXPECT_EQ(CImageList::FromHandlePermanent(images.m_hImageList), &images);
    CClientDC screen(&m_parent);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 16, 8)); // two images side by side
    // The typed null selects the overload with a mask bitmap and passes no mask. The result is the
    // index of the first image added, although the bitmap holds two.
    EXPECT_EQ(images.Add(&bitmap, static_cast<CBitmap*>(nullptr)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_TRUE(images.Draw(&screen, 1, CPoint(0, 0), ILD_NORMAL));
    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(images.GetImageCount(), 1);

    // Detach ends the wrapper's ownership, so the test has to destroy the list itself at the end.
    HIMAGELIST hList = images.Detach();
    EXPECT_EQ(CImageList::FromHandlePermanent(hList), nullptr);
    // No permanent wrapper is left for this handle, so FromHandle makes a temporary one; pWrapper
    // must not be used once the temporary map is emptied.
    CImageList* pWrapper = CImageList::FromHandle(hList);
    ASSERT_NE(pWrapper, nullptr);
    EXPECT_EQ(pWrapper->GetImageCount(), 1);
    CImageList::DeleteTempMap(); // the wrapper goes, the list stays
    EXPECT_EQ(::ImageList_GetImageCount(hList), 1);
    ::ImageList_Destroy(hList);
}

class ControlMenuTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        UseTestResources();
    }
};

TEST_F(ControlMenuTest, LoadedMenuItemsAndStates)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(200));
    CMenu* pEdit = menu.GetSubMenu(0);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->GetMenuItemCount(), 5u);
    EXPECT_EQ(pEdit->GetMenuItemID(1), 1002u);
    EXPECT_EQ(pEdit->GetMenuItemID(2), 0u);       // separator
    EXPECT_EQ(pEdit->GetMenuItemID(4), UINT(-1)); // popup
    EXPECT_EQ(pEdit->GetSubMenu(4)->GetMenuItemID(0), 1010u);
    // CheckMenuItem returns the previous check state, so the first call reports unchecked.
    EXPECT_EQ(pEdit->CheckMenuItem(1003, MF_BYCOMMAND | MF_CHECKED), UINT(MF_UNCHECKED));
    EXPECT_EQ(pEdit->GetMenuState(1003, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    pEdit->EnableMenuItem(1001, MF_BYCOMMAND | MF_GRAYED);
    // The item was grayed through the submenu and is queried through its parent: a lookup by
    // command also searches submenus.
    EXPECT_EQ(menu.GetMenuState(1001, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    ASSERT_TRUE(pEdit->AppendMenu(MF_STRING, 1004, L"&Delete"));
    CString strText;
    // The menu had five entries, so the appended one is at position 5.
    pEdit->GetMenuString(5, strText, MF_BYPOSITION);
    EXPECT_EQ(strText, L"&Delete");
    // This destroys the submenus too, so pEdit is not used after it.
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(menu.m_hMenu, nullptr);
}

// A window whose popup menus get their command state from its update handlers.
class CMenuOwner : public CWnd {
public:
    // Zero means that no command has arrived; the test relies on this to tell a returned choice
    // from a sent one.
    UINT m_nChosen = 0;

protected:
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT /*nIndex*/, BOOL /*bSysMenu*/)
    {
        // Runs as the popup is about to open, so the update handlers set the item states before
        // the menu is shown.
        AfxUpdateMenuCommandUI(pPopupMenu, this, TRUE);
    }
    afx_msg void OnUpdatePaste(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnCommandRange(UINT nID) { m_nChosen = nID; }
    DECLARE_MESSAGE_MAP()
};

// Commands 1002 and 1003 have update handlers, while one range handler takes the choice for 1001
// to 1003 and receives the ID.
BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
ON_WM_INITMENUPOPUP()
ON_UPDATE_COMMAND_UI(1002, &CMenuOwner::OnUpdatePaste)
ON_UPDATE_COMMAND_UI(1003, &CMenuOwner::OnUpdateGrid)
ON_COMMAND_RANGE(1001, 1003, &CMenuOwner::OnCommandRange)
END_MESSAGE_MAP()

TEST_F(ControlMenuTest, PopupMenuShowsTheOwnersStateAndSendsTheChoice)
{
    CMenuOwner owner;
    ASSERT_TRUE(CreateTopLevel(owner));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(200));
    CMenu* pPopup = menu.GetSubMenu(0);

    // The answer is set up beforehand because TrackPopupMenu does not return until the menu is
    // closed.
    platform::user::AnswerPopupMenu(platform::user::ChooseCommand(1001), 1);
    EXPECT_EQ(pPopup->TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner), 1001);
    const auto shown = platform::user::ShownDialogs();
    ASSERT_FALSE(shown.empty());
    const auto& items = shown.back().menu;
    ASSERT_GE(items.size(), 4u);
    // The separator takes index 2, so command 1002 is at 1 and command 1003 at 3.
    EXPECT_EQ(items[1].flags & MF_GRAYED, UINT(MF_GRAYED));   // Paste
    EXPECT_EQ(items[3].flags & MF_CHECKED, UINT(MF_CHECKED)); // Grid
    EXPECT_EQ(owner.m_nChosen, 0u);                           // returned, not sent

    platform::user::AnswerPopupMenu(platform::user::ChooseCommand(1003), 1);
    // Without TPM_RETURNCMD the result only says whether the call succeeded, and the choice
    // travels to the owner as a message. Messages therefore have to be pumped before m_nChosen is
    // checked.
    EXPECT_TRUE(pPopup->TrackPopupMenu(TPM_LEFTALIGN, 100, 100, &owner));
    EXPECT_TRUE(PumpUntil([&] { return owner.m_nChosen != 0; }));
    EXPECT_EQ(owner.m_nChosen, 1003u);
    owner.DestroyWindow();
}

} // namespace
} // namespace mfc_test
