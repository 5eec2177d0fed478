// Tool bars of the kit: a combo box in a button's place, drop-down windows under buttons.
#include "GuiTkTestSupport.h"

#include "user/TestInput.h"

namespace guitk_test {
namespace {

class ToolBarTest : public GuiTkTest {
protected:
    void SetUp() override
    {
        GuiTkTest::SetUp();
        ASSERT_NE(NewFrame(), nullptr);
    }

    CRect ButtonRect(CToolBar& bar, UINT nID)
    {
        CRect rect;
        bar.GetItemRect(bar.CommandToIndex(nID), &rect);
        return rect;
    }
};

TEST_F(ToolBarTest, ComboBoxSitsInItsButtonsPlaceAndFollowsTheBar)
{
    CGuiToolBarWnd& bar = m_pFrame->m_wndComboBar;
    const int nIndex = bar.CommandToIndex(ID_TEST_COMBO);
    UINT nID = 0;
    UINT nStyle = 0;
    int iWidth = 0;
    bar.GetButtonInfo(nIndex, nID, nStyle, iWidth);
    EXPECT_TRUE(nStyle & TBBS_SEPARATOR);
    EXPECT_EQ(iWidth, 95);
    CRect rectCombo;
    m_pFrame->m_wndCombo.GetWindowRect(&rectCombo);
    bar.ScreenToClient(&rectCombo);
    const CRect rectItem = ButtonRect(bar, ID_TEST_COMBO);
    EXPECT_EQ(rectCombo.left, rectItem.left);
    EXPECT_EQ(rectCombo.Width(), 95);
    EXPECT_GE(rectCombo.top, rectItem.top);
    EXPECT_LE(rectCombo.bottom, rectItem.bottom);
    EXPECT_TRUE(m_pFrame->m_wndCombo.IsWindowVisible());
    EXPECT_EQ(m_pFrame->m_wndCombo.GetCount(), 2);
    EXPECT_EQ(m_pFrame->m_wndCombo.GetParent(), &bar);

    // Docked at a side the gap is a separator: the box hides, and comes back at the top.
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(m_pFrame->m_wndCombo.IsWindowVisible());
    CRect rectTool;
    m_pFrame->m_wndToolBar.GetWindowRect(&rectTool);
    rectTool.OffsetRect(1, 1);
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP, &rectTool);
    EXPECT_TRUE(m_pFrame->m_wndCombo.IsWindowVisible());
    m_pFrame->m_wndCombo.GetWindowRect(&rectCombo);
    bar.ScreenToClient(&rectCombo);
    EXPECT_EQ(rectCombo.left, ButtonRect(bar, ID_TEST_COMBO).left);
}

TEST_F(ToolBarTest, ArrowDropsTheListUnderTheButtonAndAChoiceClosesIt)
{
    CGuiToolBarWnd& bar = m_pFrame->m_wndToolBar;
    CListBox& list = m_pFrame->m_wndUndoList;
    ASSERT_EQ(bar.GetDropDownWindow(ID_TEST_UNDO), &list);
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(ID_TEST_UNDO)) & TBBS_DROPDOWN);
    EXPECT_FALSE(bar.IsDroppedDown(ID_TEST_UNDO));
    EXPECT_FALSE(list.IsWindowVisible());

    const CRect rectButton = ButtonRect(bar, ID_TEST_UNDO);
    ClickAt(&bar, CPoint(rectButton.right - 4, rectButton.CenterPoint().y));
    ASSERT_TRUE(bar.IsDroppedDown(ID_TEST_UNDO));
    EXPECT_FALSE(bar.IsDroppedDown(ID_TEST_REDO));
    EXPECT_TRUE(list.IsWindowVisible());
    EXPECT_EQ(m_pFrame->m_nUndoCommands, 0);
    // The pop-up's top-left corner is the button's bottom-left; the list keeps its size.
    CRect rectScreenButton(rectButton);
    bar.ClientToScreen(&rectScreenButton);
    CRect rectPopup;
    list.GetParent()->GetWindowRect(&rectPopup);
    EXPECT_EQ(rectPopup.TopLeft(), CPoint(rectScreenButton.left, rectScreenButton.bottom));
    CRect rectList;
    list.GetWindowRect(&rectList);
    EXPECT_EQ(rectList.Size(), CSize(150, 100));
    EXPECT_GT(rectList.top, rectPopup.top) << "the title line lies above the list";

    // Choosing a row (the list control reports the user's choice to its parent) reaches the
    // frame, as the list's notifications go on to it, and closes the drop-down.
    list.SetCurSel(0);
    list.GetParent()->PostMessage(WM_COMMAND, MAKEWPARAM(ID_UNDO_LIST, LBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(list.m_hWnd));
    EXPECT_TRUE(PumpUntil([&] { return !bar.IsDroppedDown(ID_TEST_UNDO); }));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(m_pFrame->m_nUndoChoices, 1);
}

TEST_F(ToolBarTest, ArrowAgainClosesAndTheButtonStillCommands)
{
    CGuiToolBarWnd& bar = m_pFrame->m_wndToolBar;
    const CRect rectButton = ButtonRect(bar, ID_TEST_UNDO);
    const CPoint ptArrow(rectButton.right - 4, rectButton.CenterPoint().y);
    bar.ShowDropDown(ID_TEST_UNDO, TRUE);
    ASSERT_TRUE(bar.IsDroppedDown(ID_TEST_UNDO));
    bar.ShowDropDown(ID_TEST_UNDO, FALSE);
    EXPECT_FALSE(bar.IsDroppedDown(ID_TEST_UNDO));
    ClickAt(&bar, ptArrow);
    ASSERT_TRUE(bar.IsDroppedDown(ID_TEST_UNDO));
    ClickAt(&bar, ptArrow);
    EXPECT_FALSE(bar.IsDroppedDown(ID_TEST_UNDO));

    ClickAt(&bar, CPoint(rectButton.left + 6, rectButton.CenterPoint().y));
    EXPECT_TRUE(PumpUntil([&] { return m_pFrame->m_nUndoCommands == 1; }));
    EXPECT_FALSE(bar.IsDroppedDown(ID_TEST_UNDO));
    ClickAt(&bar, CPoint(ButtonRect(bar, ID_TEST_COMMAND).CenterPoint()));
    EXPECT_TRUE(PumpUntil([&] { return m_pFrame->m_nCommands == 1; }));
}

TEST_F(ToolBarTest, MissingButtonsAreRefused)
{
    CGuiToolBarWnd& bar = m_pFrame->m_wndComboBar;
    CGuiComboBoxExt combo;
    EXPECT_FALSE(bar.CreateCombo(&combo, 4711, 80));
    EXPECT_EQ(combo.m_hWnd, nullptr);
    CListBox list;
    EXPECT_FALSE(bar.SetButtonDropDown(4711, 0, &m_pFrame->m_wndRedoList, L"x"));
    EXPECT_FALSE(bar.SetButtonDropDown(ID_TEST_COMMAND, 0, &list, L"no window"));
    EXPECT_EQ(bar.GetDropDownWindow(4711), nullptr);
}

} // namespace
} // namespace guitk_test
