// CCmdUI: update handlers enable, check and rename menu items and dialog controls, commands
// without any handler are disabled where asked, and a disabled menu command does not run.
#include "WndTestSupport.h"

#include <string>
#include <vector>

namespace mfc_test {
namespace {

enum : UINT {
    kDisabled = 5001,   // update handler disables it; it has a command handler too
    kChecked = 5002,    // update handler checks it
    kHandled = 5003,    // command handler only: stays enabled
    kOrphan = 5004,     // no handler at all
    kRangeFirst = 5010, // update range 5010..5012; 5011 disabled
    kRenamed = 5020,    // update handler renames it
    kRouted = 5030,     // update handler passes it on; no other handler
    kAutoCheck = 5040,  // an auto check box without a handler
};

class CCmdWnd : public CWnd {
public:
    std::vector<std::string> m_log;

protected:
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->Enable(pCmdUI->m_nID != 5011); }
    afx_msg void OnUpdateRenamed(CCmdUI* pCmdUI) { pCmdUI->SetText(L"Renamed"); }
    afx_msg void OnUpdateRouted(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    afx_msg void OnDisabled() { m_log.push_back("OnDisabled"); }
    afx_msg void OnHandled() { m_log.push_back("OnHandled"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCmdWnd, CWnd)
ON_UPDATE_COMMAND_UI(kDisabled, &CCmdWnd::OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kChecked, &CCmdWnd::OnUpdateChecked)
ON_UPDATE_COMMAND_UI_RANGE(kRangeFirst, kRangeFirst + 2, &CCmdWnd::OnUpdateRange)
ON_UPDATE_COMMAND_UI(kRenamed, &CCmdWnd::OnUpdateRenamed)
ON_UPDATE_COMMAND_UI(kRouted, &CCmdWnd::OnUpdateRouted)
ON_COMMAND(kDisabled, &CCmdWnd::OnDisabled)
ON_COMMAND(kHandled, &CCmdWnd::OnHandled)
END_MESSAGE_MAP()

class CmdUITest : public WndTest {
protected:
    void SetUp() override
    {
        WndTest::SetUp();
        ASSERT_TRUE(CreateTopLevel(m_wnd));
    }
    void TearDown() override
    {
        m_wnd.DestroyWindow();
        WndTest::TearDown();
    }

    CCmdWnd m_wnd;
};

bool Grayed(CMenu& menu, UINT nID)
{
    return (menu.GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

bool Checked(CMenu& menu, UINT nID)
{
    return (menu.GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST_F(CmdUITest, MenuItemsTakeTheirHandlersState)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const UINT items[] = {kDisabled,       kChecked,        kHandled, kOrphan, kRangeFirst,
                          kRangeFirst + 1, kRangeFirst + 2, kRenamed, kRouted};
    for (UINT nID : items)
        ASSERT_TRUE(menu.AppendMenu(MF_STRING, nID, L"item"));
    AfxUpdateMenuCommandUI(&menu, &m_wnd, TRUE);

    EXPECT_TRUE(Grayed(menu, kDisabled));
    // Checked, but without an enabled state of its handler's or a command handler: disabled.
    EXPECT_TRUE(Checked(menu, kChecked));
    EXPECT_TRUE(Grayed(menu, kChecked));
    EXPECT_FALSE(Grayed(menu, kHandled));
    EXPECT_FALSE(Checked(menu, kHandled));
    EXPECT_TRUE(Grayed(menu, kOrphan)); // no handler of any kind
    EXPECT_FALSE(Grayed(menu, kRangeFirst));
    EXPECT_TRUE(Grayed(menu, kRangeFirst + 1));
    EXPECT_FALSE(Grayed(menu, kRangeFirst + 2));
    CString strText;
    menu.GetMenuString(kRenamed, strText, MF_BYCOMMAND);
    EXPECT_EQ(strText, L"Renamed");
    // A handler that passes the item on did not answer: with nothing else it is disabled.
    EXPECT_TRUE(Grayed(menu, kRouted));

    // Without auto-enabling, items without handlers keep their state.
    menu.EnableMenuItem(kOrphan, MF_BYCOMMAND | MF_ENABLED);
    AfxUpdateMenuCommandUI(&menu, &m_wnd, FALSE);
    EXPECT_FALSE(Grayed(menu, kOrphan));
}

TEST_F(CmdUITest, DialogControlsTakeTheirHandlersState)
{
    CButton disabled, checked, orphan, autoCheck;
    ASSERT_TRUE(
        disabled.Create(L"a", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &m_wnd, kDisabled));
    ASSERT_TRUE(
        checked.Create(L"b", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 20, 50, 40), &m_wnd, kChecked));
    ASSERT_TRUE(
        orphan.Create(L"c", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 40, 50, 60), &m_wnd, kOrphan));
    ASSERT_TRUE(autoCheck.Create(L"d", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 60, 50, 80), &m_wnd,
                                 kAutoCheck));

    m_wnd.UpdateDialogControls(&m_wnd, TRUE);

    EXPECT_FALSE(disabled.IsWindowEnabled());
    EXPECT_TRUE(checked.IsWindowEnabled());
    EXPECT_EQ(checked.GetCheck(), BST_CHECKED);
    EXPECT_FALSE(orphan.IsWindowEnabled());   // a push button without any handler
    EXPECT_TRUE(autoCheck.IsWindowEnabled()); // an auto check box works by itself
}

TEST_F(CmdUITest, DisabledMenuCommandDoesNotRun)
{
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kDisabled, 0), 0);
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kHandled, 0), 0);
    EXPECT_EQ(m_wnd.m_log, std::vector<std::string>{"OnHandled"});
}

} // namespace
} // namespace mfc_test
