// Reflected notifications: the control's own object sees WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR
// and WM_HSCROLL notifications before its parent, and the parent gets them only when the
// control did not take them; owner-drawn item messages reach the control's item members.
#include "WndTestSupport.h"

#include <string>
#include <vector>

namespace mfc_test {
namespace {

// Sends a parent window the notifications its child controls would raise and checks who handles
// them, and in what order. Controls and parent write to one shared log, so a comparison of that
// log shows both. The parent maps some of the same notifications as the controls, which makes a
// wrongly routed one visible. The fixture creates the parent before the children and clears the
// log last, so each test sees only what it causes itself.
constexpr UINT kButtonId = 4001;
constexpr UINT kListId = 4002;
constexpr UINT kStaticId = 4003;
constexpr UINT kSliderId = 4004;
constexpr UINT kComboId = 4005;
constexpr UINT kDrawId = 4007;
constexpr UINT kListBoxId = 4006;

// The vector outlives each test, so the fixture has to clear it. Handlers append to it because the
// order across different objects is what matters.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class CReflectButton : public CButton {
public:
    // The reflect handler's answer: TRUE keeps the click from the parent, FALSE lets it go on.
    BOOL m_bTakes = TRUE;

protected:
    afx_msg BOOL OnReflectClicked()
    {
        Log().push_back("button: reflected BN_CLICKED");
        return m_bTakes;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectButton::OnReflectClicked)
END_MESSAGE_MAP()

class CReflectList : public CListCtrl {
protected:
    // This handler returns nothing, so under ON_NOTIFY_REFLECT the notification always counts as
    // taken. The 5 written to pResult becomes the result of the WM_NOTIFY message.
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult)
    {
        Log().push_back("list: reflected NM_DBLCLK " + std::to_string(pNMHDR->idFrom));
        *pResult = 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectList, CListCtrl)
ON_NOTIFY_REFLECT(NM_DBLCLK, &CReflectList::OnDblClk)
END_MESSAGE_MAP()

class CReflectStatic : public CStatic {
public:
    // Borrowed, not owned: the test that sets it keeps the brush alive while the message is
    // handled.
    HBRUSH m_hBrush = nullptr;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        // Logs only whether a DC arrived, since its address differs from run to run.
        Log().push_back("static: reflected ctlcolor " + std::to_string(nCtlColor) + " dc " +
                        std::to_string(pDC != nullptr));
        return m_hBrush;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CReflectSlider : public CSliderCtrl {
protected:
    // Takes no scroll bar argument, because the control receiving the reflected message is itself
    // the source.
    afx_msg void HScroll(UINT nSBCode, UINT nPos)
    {
        Log().push_back("slider: reflected hscroll " + std::to_string(nSBCode) + " " +
                        std::to_string(nPos));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectSlider, CSliderCtrl)
ON_WM_HSCROLL_REFLECT()
END_MESSAGE_MAP()

void LogItem(const char* pszName, const char* pszMember, UINT itemID)
{
    Log().push_back(std::string(pszName) + ": " + pszMember + " " + std::to_string(itemID));
}

// An owner-drawn button: it draws items, and has no items to measure or delete.
class COwnerDrawButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        LogItem("button", "DrawItem", lpDrawItemStruct->itemID);
    }
};

// An owner-drawn combo box or list box, logging its item members.
template <class Base>
class COwnerDrawList : public Base {
public:
    // Keeps the pointer without copying the text, so the name must outlive the object; the string
    // literals passed below do.
    explicit COwnerDrawList(const char* pszName) : m_pszName(pszName) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        LogItem(m_pszName, "DrawItem", lpDrawItemStruct->itemID);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override
    {
        LogItem(m_pszName, "MeasureItem", lpMeasureItemStruct->itemID);
    }
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override
    {
        LogItem(m_pszName, "DeleteItem", lpDeleteItemStruct->itemID);
    }

private:
    const char* m_pszName;
};

// The controls are members, so their C++ objects still exist when destroying the parent window
// takes the child windows with it.
class CParentWnd : public CWnd {
public:
    CReflectButton m_button;
    CReflectList m_list;
    CReflectStatic m_static;
    CReflectSlider m_slider;
    COwnerDrawButton m_drawButton;
    COwnerDrawList<CComboBox> m_combo{"combo"};
    COwnerDrawList<CListBox> m_listBox{"listbox"};
    CWnd* m_pScrollBarSeen = nullptr;
    // FALSE makes OnHScroll call the CWnd handler, which is what reflects the message; TRUE stops
    // it at the parent.
    BOOL m_bHandleScroll = FALSE;

protected:
    afx_msg void OnButtonClicked() { Log().push_back("parent: BN_CLICKED"); }
    // Mapped to the same code and id the list reflects, so its line would show up if the
    // notification got past the control.
    afx_msg void OnListDblClk(NMHDR* /*pNMHDR*/, LRESULT* /*pResult*/)
    {
        Log().push_back("parent: NM_DBLCLK");
    }
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // Writes 7 where the list writes 5, so the result alone tells which of the two answered.
        Log().push_back("parent: NM_CLICK " + std::to_string(pNMHDR->idFrom));
        *pResult = 7;
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        // The control is really a slider, not a scroll bar, so the pointer is kept only to compare
        // addresses.
        m_pScrollBarSeen = reinterpret_cast<CWnd*>(pScrollBar);
        Log().push_back("parent: hscroll " + std::to_string(nSBCode) + " " + std::to_string(nPos));
        if (!m_bHandleScroll)
            CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
ON_BN_CLICKED(kButtonId, &CParentWnd::OnButtonClicked)
ON_NOTIFY(NM_DBLCLK, kListId, &CParentWnd::OnListDblClk)
ON_NOTIFY(NM_CLICK, kListId, &CParentWnd::OnListClick)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

class MsgMapReflectTest : public WndTest {
protected:
    void SetUp() override
    {
        WndTest::SetUp();
        // Removes what an earlier test left behind; the second clear below removes what creating
        // the controls may log.
        Log().clear();
        ASSERT_TRUE(CreateTopLevel(m_parent));
        const CRect rc(10, 10, 110, 40);
        ASSERT_TRUE(
            m_parent.m_button.Create(L"Go", WS_VISIBLE | BS_PUSHBUTTON, rc, &m_parent, kButtonId));
        ASSERT_TRUE(m_parent.m_list.Create(WS_VISIBLE | LVS_REPORT, CRect(10, 50, 200, 150),
                                           &m_parent, kListId));
        ASSERT_TRUE(m_parent.m_static.Create(L"label", WS_VISIBLE, CRect(10, 160, 100, 180),
                                             &m_parent, kStaticId));
        ASSERT_TRUE(m_parent.m_slider.Create(WS_VISIBLE | TBS_HORZ, CRect(10, 190, 200, 220),
                                             &m_parent, kSliderId));
        ASSERT_TRUE(m_parent.m_drawButton.Create(L"Draw", WS_VISIBLE | BS_OWNERDRAW,
                                                 CRect(120, 10, 200, 40), &m_parent, kDrawId));
        // Neither the combo box nor the list box has an owner-draw style, so the item messages in
        // the owner-draw test are those it sends itself.
        ASSERT_TRUE(m_parent.m_combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(210, 10, 300, 100),
                                            &m_parent, kComboId));
        ASSERT_TRUE(m_parent.m_listBox.Create(WS_VISIBLE, CRect(210, 110, 300, 180), &m_parent,
                                              kListBoxId));
        Log().clear();
    }
    void TearDown() override
    {
        // Destroying the parent also destroys its child windows, so the controls need no calls of
        // their own.
        m_parent.DestroyWindow();
        WndTest::TearDown();
    }

    // Builds the header on the stack, which is enough because SendMessage returns only after the
    // handlers have finished with it.
    LRESULT SendNotify(UINT code, HWND hwndFrom, UINT_PTR idFrom)
    {
        NMHDR hdr{hwndFrom, idFrom, code};
        return m_parent.SendMessage(WM_NOTIFY, idFrom, reinterpret_cast<LPARAM>(&hdr));
    }

    CParentWnd m_parent;
};

TEST_F(MsgMapReflectTest, ClickTakenByTheControlDoesNotReachTheParent)
{
    m_parent.m_button.m_bTakes = TRUE;
    // BM_CLICK makes the button notify its parent with BN_CLICKED, so the whole path from control
    // to parent and back is covered.
    m_parent.m_button.SendMessage(BM_CLICK);
    EXPECT_EQ(Log(), std::vector<std::string>{"button: reflected BN_CLICKED"});
}

TEST_F(MsgMapReflectTest, ClickDeclinedByTheControlReachesTheParentAfterIt)
{
    m_parent.m_button.m_bTakes = FALSE;
    m_parent.m_button.SendMessage(BM_CLICK);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"button: reflected BN_CLICKED", "parent: BN_CLICKED"}));
}

TEST_F(MsgMapReflectTest, NotifyGoesToTheControlFirstWithItsResult)
{
    // 5 comes from the control's handler. The code below has no reflect entry, so the parent's 7
    // comes back instead.
    EXPECT_EQ(SendNotify(NM_DBLCLK, m_parent.m_list.m_hWnd, kListId), 5);
    // A code the control has no reflect entry for goes to the parent's ON_NOTIFY.
    EXPECT_EQ(SendNotify(NM_CLICK, m_parent.m_list.m_hWnd, kListId), 7);
    EXPECT_EQ(Log(), (std::vector<std::string>{"list: reflected NM_DBLCLK 4002",
                                               "parent: NM_CLICK 4002"}));
}

TEST_F(MsgMapReflectTest, CtlColorOfAParentWithoutHandlerComesFromTheControl)
{
    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(RGB(10, 20, 30)));
    m_parent.m_static.m_hBrush = static_cast<HBRUSH>(brush.GetSafeHandle());
    // A real DC for the control, since the handler is passed a CDC object made from the handle in
    // wParam.
    CClientDC dc(&m_parent.m_static);
    const LRESULT result =
        m_parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                             reinterpret_cast<LPARAM>(m_parent.m_static.m_hWnd));
    // The brush the control returned must come back unchanged as the result of the parent's
    // message.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(result), m_parent.m_static.m_hBrush);
    // The 6 is CTLCOLOR_STATIC: the handler receives the control type, not the message number.
    EXPECT_EQ(Log(), std::vector<std::string>{"static: reflected ctlcolor 6 dc 1"});
}

TEST_F(MsgMapReflectTest, ScrollPassesTheControlObjectAndReflectsThroughTheBaseHandler)
{
    // The low word carries the code, 5 for TB_THUMBTRACK, and the high word the position 40; both
    // handlers must log the same pair.
    m_parent.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 40),
                         reinterpret_cast<LPARAM>(m_parent.m_slider.m_hWnd));
    // The parent's handler sees the attached slider object, then its call of the CWnd handler
    // reflects the notification to the slider.
    EXPECT_EQ(m_parent.m_pScrollBarSeen, &m_parent.m_slider);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"parent: hscroll 5 40", "slider: reflected hscroll 5 40"}));

    Log().clear();
    // With the base handler skipped, the slider must see nothing, so reflection depends on the
    // parent's call. TB_ENDTRACK is 8.
    m_parent.m_bHandleScroll = TRUE;
    m_parent.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                         reinterpret_cast<LPARAM>(m_parent.m_slider.m_hWnd));
    EXPECT_EQ(Log(), std::vector<std::string>{"parent: hscroll 8 0"});
}

// Each owner-drawn item message the parent gets goes to the item member of the control it
// names; a button has only DrawItem, so its measure and delete messages find no member.
TEST_F(MsgMapReflectTest, OwnerDrawnItemMessagesReachTheControlsItemMembers)
{
    // A control, the type and id its messages carry, and the lines expected from all three
    // messages together.
    struct Case {
        CWnd* pControl;
        UINT ctlType;
        UINT ctlId;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {&m_parent.m_drawButton, ODT_BUTTON, kDrawId, {"button: DrawItem 1"}},
        {&m_parent.m_combo,
         ODT_COMBOBOX,
         kComboId,
         {"combo: DrawItem 1", "combo: MeasureItem 2", "combo: DeleteItem 3"}},
        {&m_parent.m_listBox,
         ODT_LISTBOX,
         kListBoxId,
         {"listbox: DrawItem 1", "listbox: MeasureItem 2", "listbox: DeleteItem 3"}},
    };
    for (const Case& c : cases) {
        // Adds the control id to any failure, because the rows share the same checks.
        SCOPED_TRACE(c.ctlId);
        Log().clear();
        DRAWITEMSTRUCT draw{};
        draw.CtlType = c.ctlType;
        draw.CtlID = c.ctlId;
        // The item ids 1, 2 and 3 differ per message, so a logged line also shows that the right
        // structure arrived.
        draw.itemID = 1;
        draw.hwndItem = c.pControl->m_hWnd;
        m_parent.SendMessage(WM_DRAWITEM, c.ctlId, reinterpret_cast<LPARAM>(&draw));
        // MEASUREITEMSTRUCT has no window handle, unlike the other two, so the control can be
        // found only by its id.
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = c.ctlType;
        measure.CtlID = c.ctlId;
        measure.itemID = 2;
        m_parent.SendMessage(WM_MEASUREITEM, c.ctlId, reinterpret_cast<LPARAM>(&measure));
        DELETEITEMSTRUCT del{};
        del.CtlType = c.ctlType;
        del.CtlID = c.ctlId;
        del.itemID = 3;
        del.hwndItem = c.pControl->m_hWnd;
        m_parent.SendMessage(WM_DELETEITEM, c.ctlId, reinterpret_cast<LPARAM>(&del));
        // Comparing the whole log also checks absence: for the button, the measure and delete
        // messages must add nothing.
        EXPECT_EQ(Log(), c.expected);
    }
}

} // namespace
} // namespace mfc_test
