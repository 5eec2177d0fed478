// The controls' Qt widgets: the state shown on them, and the user's actions on them becoming
// the notifications Windows sends; owner-drawn controls painted through WM_DRAWITEM.
#include "ControlTestSupport.h"

#include "user/TestInput.h"
#include "user/WindowImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <thread>

using namespace controltest;

namespace {

class PeerTest : public ControlTest {
protected:
    // Waits until the parent has received a notification with this message and code.
    bool WaitFor(UINT message, UINT code, size_t count = 1)
    {
        // Counts everything recorded since the last Clear(), so a second click is awaited with a
        // count of 2; with 1 the wait would end at once on the first click's entry.
        return PumpUntil([&] { return Parent().Of(message, code).size() >= count; });
    }
};

TEST_F(PeerTest, ButtonsShowTheirStateAndReportClicks)
{
    HWND push = MakeControl(WC_BUTTONW, L"&Load", BS_PUSHBUTTON, 1, m_parent, 10, 10);
    HWND check = MakeControl(WC_BUTTONW, L"Manual", BS_CHECKBOX, 2, m_parent, 10, 40);
    auto* button = WidgetOf<QPushButton>(push);
    auto* box = WidgetOf<QCheckBox>(check);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("&Load"));

    SetWindowTextW(push, L"Cancel");
    SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    // The widget is checked while pumping, as a change made by a message need not be on it when
    // the call returns.
    EXPECT_TRUE(
        PumpUntil([&] { return button->text() == QStringLiteral("Cancel") && box->isChecked(); }));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(WM_COMMAND, BN_CLICKED));
    EXPECT_EQ(Parent().Of(WM_COMMAND, BN_CLICKED).front().id, 1);

    // A QCheckBox toggles itself when clicked, and this one is checked. The window is a
    // BS_CHECKBOX whose parent does not answer the click, so its state stays checked and the
    // widget has to be brought back to it.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(WM_COMMAND, BN_CLICKED, 2));
    EXPECT_EQ(Parent().Of(WM_COMMAND, BN_CLICKED).back().id, 2);
    EXPECT_TRUE(PumpUntil([&] { return box->isChecked(); }))
        << "a non-auto check box keeps the state its parent gives it";
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(PeerTest, TypingInAnEditChangesItsTextAndNotifies)
{
    HWND edit = MakeControl(WC_EDITW, L"", ES_AUTOHSCROLL, 1115, m_parent);
    auto* line = WidgetOf<QLineEdit>(edit);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("640"));
    // Each typed character gives its own EN_UPDATE and EN_CHANGE, so the last of the three is
    // awaited before anything is counted.
    ASSERT_TRUE(WaitFor(WM_COMMAND, EN_CHANGE, 3));
    EXPECT_EQ(TextOf(edit), L"640");
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(Parent().Of(WM_COMMAND, EN_UPDATE).size(), 3u);

    // The parent's answer to EN_CHANGE (a clamp) is shown on the widget.
    Parent().onMessage = [edit](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
        // Setting the text of a single-line edit sends EN_CHANGE again, from inside this handler.
        // The comparison with the exact text ends that: the second time the edit holds "5000" and
        // nothing more is set.
        if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && TextOf(edit) == L"6400")
            SetWindowTextW(edit, L"5000");
        return false;
    };
    // Makes "640" into "6400", the one text the handler replaces.
    QTest::keyClicks(line, QStringLiteral("0"));
    EXPECT_TRUE(PumpUntil([&] { return line->text() == QStringLiteral("5000"); }));
    EXPECT_EQ(TextOf(edit), L"5000");
}

TEST_F(PeerTest, MultiLineEditKeepsEnterWithWantReturn)
{
    HWND edit =
        MakeControl(WC_EDITW, L"", ES_MULTILINE | ES_WANTRETURN, 1055, m_parent, 10, 10, 200, 80);
    auto* text = WidgetOf<QPlainTextEdit>(edit);
    ASSERT_NE(text, nullptr);
    QTest::keyClicks(text, QStringLiteral("a"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("b"));
    // The widget's single line break has to arrive in the window's text as CR LF.
    EXPECT_TRUE(PumpUntil([&] { return TextOf(edit) == L"a\r\nb"; }));
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(PeerTest, ComboChoiceNotifiesSelChangeAndSelEndOk)
{
    HWND combo = MakeControl(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST, 1021, m_parent, 10, 10, 120, 200);
    for (const wchar_t* text : {L"640x480", L"1280x960", L"2560x1920"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Sends no CBN_SELCHANGE, so the one counted below belongs to the key.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    auto* widget = WidgetOf<QComboBox>(combo);
    ASSERT_NE(widget, nullptr);
    // The key must wait until the widget has its items and its current index, or there would be
    // nothing to move to.
    EXPECT_TRUE(PumpUntil([&] { return widget->count() == 3 && widget->currentIndex() == 0; }));
    QTest::keyClick(widget, Qt::Key_Down);
    // CBN_SELENDOK is the one waited for; CBN_SELCHANGE is then counted without any further wait,
    // so it must have been recorded by that time.
    ASSERT_TRUE(WaitFor(WM_COMMAND, CBN_SELENDOK));
    EXPECT_EQ(Parent().Of(WM_COMMAND, CBN_SELCHANGE).size(), 1u);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(combo), L"1280x960");
}

TEST_F(PeerTest, ComboIsFilledOnDropDownBeforeItOpens)
{
    HWND combo = MakeControl(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST, 1032, m_parent, 10, 10, 120, 200);
    // Fills the list only when asked, as programs do that build their choices at the moment the
    // user opens them.
    Parent().onMessage = [combo](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        if (msg != WM_COMMAND || HIWORD(wParam) != CBN_DROPDOWN)
            return false;
        for (const wchar_t* text : {L"Param A", L"Param B"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        *result = 0;
        return true;
    };
    auto* widget = WidgetOf<QComboBox>(combo);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return widget->isVisible(); }));
    // The count is checked right after the call with no pumping between. The parent's handler must
    // therefore run, and its two items reach the widget, before showPopup() returns.
    widget->showPopup();
    EXPECT_EQ(widget->count(), 2) << "the parent's items are there when the list opens";
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    widget->hidePopup();
    // Closing is reported later than opening, so it is waited for, and the dropped state is read
    // only after that.
    EXPECT_TRUE(PumpUntil([&] { return !Parent().Of(WM_COMMAND, CBN_CLOSEUP).empty(); }));
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(PeerTest, ListBoxClickAndDoubleClick)
{
    HWND list = MakeControl(WC_LISTBOXW, L"", LBS_NOTIFY, 1, m_parent, 10, 10, 150, 120);
    for (const wchar_t* text : {L"step 3", L"step 2", L"step 1"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    auto* widget = WidgetOf<QListWidget>(list);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return widget->count() == 3; }));
    // visualItemRect() is in the viewport's coordinates, so the clicks go to the viewport and not
    // to the list widget around it.
    QPoint center = widget->visualItemRect(widget->item(1)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, center);
    ASSERT_TRUE(WaitFor(WM_COMMAND, LBN_SELCHANGE));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, center);
    EXPECT_TRUE(WaitFor(WM_COMMAND, LBN_DBLCLK));
}

TEST_F(PeerTest, SliderMovesReportScrollCodesAndEndTrack)
{
    HWND slider = MakeControl(TRACKBAR_CLASSW, L"", TBS_HORZ, 1004, m_parent, 10, 10, 200, 30);
    SendMessageW(slider, TBM_SETRANGEMIN, FALSE, 50);
    SendMessageW(slider, TBM_SETRANGEMAX, TRUE, 690);
    SendMessageW(slider, TBM_SETPOS, TRUE, 50);
    auto* widget = WidgetOf<QSlider>(slider);
    ASSERT_NE(widget, nullptr);
    // The key is sent only when both ends of the range have reached the widget. Qt's default range
    // of 0 to 99 would otherwise limit the move.
    ASSERT_TRUE(PumpUntil([&] { return widget->minimum() == 50 && widget->maximum() == 690; }));
    QTest::keyClick(widget, Qt::Key_Right);
    // One key press reports TB_LINEDOWN and then TB_ENDTRACK. Waiting for the end code means the
    // line code can be counted at once. The position goes from 50 to 51.
    ASSERT_TRUE(WaitFor(WM_HSCROLL, TB_ENDTRACK));
    auto line = Parent().Of(WM_HSCROLL, TB_LINEDOWN);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].from, slider);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 51);
}

TEST_F(PeerTest, TabChangeAsksTheParentAndARefusalKeepsTheTab)
{
    HWND tabs = MakeControl(WC_TABCONTROLW, L"", 0, 1145, m_parent, 10, 10, 300, 200);
    for (const wchar_t* text : {L"Adjust", L"Advanced"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // The structure uses the same pointer for setting and getting text, so it is not const;
        // inserting only reads it.
        item.pszText = const_cast<LPWSTR>(text);
        // An index beyond the last tab appends, so the tabs keep the order of the loop.
        SendMessageW(tabs, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
    }
    QTabBar* bar = nullptr;
    // The lookup is repeated on each pass, because the peer or the tab bar inside it may not exist
    // yet. The pointer stays set for the clicks below.
    ASSERT_TRUE(PumpUntil([&] {
        QWidget* peer = platform::user::PeerWidget(tabs);
        bar = peer ? peer->findChild<QTabBar*>() : nullptr;
        return bar && bar->count() == 2;
    }));
    // A result other than zero for TCN_SELCHANGING forbids the change; every other code gets 0.
    Parent().refuse = [](UINT code, LPARAM) -> LRESULT { return code == TCN_SELCHANGING ? 1 : 0; };
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_TRUE(WaitFor(WM_NOTIFY, TCN_SELCHANGING));
    // The bar has to show the first tab again, whatever Qt did with the click, and TCN_SELCHANGE
    // must not follow a refused change.
    EXPECT_TRUE(PumpUntil([&] { return bar->currentIndex() == 0; }));
    EXPECT_TRUE(Parent().Of(WM_NOTIFY, TCN_SELCHANGE).empty());
    // Repeats the same click without the refusal, which shows that only the parent's answer held
    // the tab back.
    Parent().refuse = nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_TRUE(WaitFor(WM_NOTIFY, TCN_SELCHANGE));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(PeerTest, ListViewClickSelectsWithItemChangedAndClickRecords)
{
    HWND list =
        MakeControl(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL, 100, m_parent, 10, 10, 300, 200);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(L"Object");
    column.cx = 150;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 3; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(L"cell");
        // Gives each row its own value, so that row 2 can be recognised by 502 in the
        // notification.
        item.lParam = 500 + i;
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    QTableView* table = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        QWidget* peer = platform::user::PeerWidget(list);
        table = peer ? peer->findChild<QTableView*>() : nullptr;
        return table && table->model() && table->model()->rowCount() == 3;
    }));
    // Inserting rows may have notified as well; only the click's records are to remain.
    Parent().Clear();
    QPoint cell = table->visualRect(table->model()->index(2, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(WaitFor(WM_NOTIFY, NM_CLICK));
    auto changed = Parent().Of(WM_NOTIFY, LVN_ITEMCHANGED);
    ASSERT_FALSE(changed.empty());
    // One click may bring several LVN_ITEMCHANGED, so the last is the one examined.
    EXPECT_EQ(changed.back().item, 2);
    EXPECT_TRUE(changed.back().newState & LVIS_SELECTED);
    EXPECT_EQ(changed.back().param, 502);
    EXPECT_EQ(Parent().Of(WM_NOTIFY, NM_CLICK).front().item, 2);
    // A start of -1 lets the search include the first item.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    // Three rows do not fill the view, so a point 3 pixels above its bottom edge lies below them
    // all. NM_CLICK is still sent, with item -1.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      QPoint(5, table->viewport()->height() - 3));
    ASSERT_TRUE(WaitFor(WM_NOTIFY, NM_CLICK, 2));
    EXPECT_EQ(Parent().Of(WM_NOTIFY, NM_CLICK).back().item, -1) << "a click beside the items";
}

// The window procedure of a list view gets a right-button press at its client point, so a
// program's handler of it (a context menu) runs.
WNDPROC g_listProc = nullptr;
// Client points of the presses seen. They are kept at namespace scope because a window procedure
// cannot carry captures, and the test clears them before use.
std::vector<POINT> g_rightPresses;

LRESULT CALLBACK RecordRightPress(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only a press with MK_RBUTTON in wParam is kept, as in a real press where the button counts
    // as held down.
    if (msg == WM_RBUTTONDOWN && (wParam & MK_RBUTTON))
        g_rightPresses.push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    // The message is passed on in every case, so the list view keeps working while it is observed.
    return CallWindowProcW(g_listProc, hwnd, msg, wParam, lParam);
}

TEST_F(PeerTest, ListViewRightPressReachesTheWindowProcedure)
{
    HWND list = MakeControl(WC_LISTVIEWW, L"", LVS_ICON, 101, m_parent, 10, 10, 300, 200);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(L"picture");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    g_rightPresses.clear();
    // SetWindowLongPtrW returns the procedure it replaces. RecordRightPress needs it to pass
    // messages on, and the end of the test needs it to put it back.
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordRightPress)));
    QAbstractItemView* view = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        QWidget* peer = platform::user::PeerWidget(list);
        view = peer ? peer->findChild<QAbstractItemView*>() : nullptr;
        return view && view->model() && view->model()->rowCount() == 1;
    }));
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    // A right click on an X display: press, release, then the context-menu event.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menu);
    ASSERT_TRUE(PumpUntil([] { return !g_rightPresses.empty(); }));
    // The first press ended the wait above. Pumping once more gives a wrong second press the time
    // to arrive before the count is checked.
    PumpPending();
    EXPECT_EQ(g_rightPresses.size(), 1u) << "the context-menu event is no second press";
    // The click was placed in the viewport, but lParam is relative to the whole control. mapTo()
    // adds the viewport's offset inside the peer widget.
    const QPoint expected = view->viewport()->mapTo(platform::user::PeerWidget(list), at);
    EXPECT_EQ(g_rightPresses.front().x, expected.x());
    EXPECT_EQ(g_rightPresses.front().y, expected.y());
    // Takes the recorder out again before the window goes away, so that it sees no later messages.
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
}

TEST_F(PeerTest, TreeClickSelectsByMouseAndDoubleClickToggles)
{
    HWND tree = MakeControl(WC_TREEVIEWW, L"", TVS_HASBUTTONS | TVS_LINESATROOT, 2, m_parent, 10,
                            10, 250, 200);
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPWSTR>(L"USB CMOS");
    auto root = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    // The same structure serves for the child; only the parent and the text change. The root needs
    // a child, as an item without one could not expand.
    insert.hParent = root;
    insert.item.pszText = const_cast<LPWSTR>(L"Camera");
    SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    auto* widget = WidgetOf<QTreeWidget>(tree);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return widget->topLevelItemCount() == 1; }));
    QPoint at = widget->visualItemRect(widget->topLevelItem(0)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitFor(WM_NOTIFY, TVN_SELCHANGEDW));
    auto selected = Parent().Of(WM_NOTIFY, TVN_SELCHANGEDW);
    EXPECT_EQ(selected.back().newItem, root);
    EXPECT_EQ(selected.back().action, static_cast<UINT>(TVC_BYMOUSE));
    // The root starts collapsed, so the toggle of the double click expands it.
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitFor(WM_NOTIFY, NM_DBLCLK));
    EXPECT_TRUE(WaitFor(WM_NOTIFY, TVN_ITEMEXPANDEDW));
    EXPECT_TRUE(
        SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_EXPANDED));
    // The context-menu event that follows a right click on an X display is no click.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->viewport()->mapToGlobal(at));
    QApplication::sendEvent(widget->viewport(), &menu);
    // Lets a wrong NM_RCLICK arrive before the list is checked for being empty.
    PumpPending();
    EXPECT_TRUE(Parent().Of(WM_NOTIFY, NM_RCLICK).empty());
}

TEST_F(PeerTest, UpDownButtonStepsWithDeltaPosThenScroll)
{
    HWND edit = MakeControl(WC_EDITW, L"", 0, 1024, m_parent, 10, 10, 60, 22);
    // UDS_AUTOBUDDY takes the window just before this one as its buddy, so the edit has to be
    // created first with nothing in between. UDS_SETBUDDYINT then writes the position into it.
    HWND spin = MakeControl(UPDOWN_CLASSW, L"", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_WRAP, 1025,
                            m_parent, 70, 10, 16, 22);
    // The low word is the upper end and the high word the lower end, so the range is 1 to 10.
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(10, 1));
    SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(10, 0));
    QWidget* peer = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (peer = platform::user::PeerWidget(spin)) != nullptr; }));
    auto buttons = peer->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The order of findChildren() is not relied on; the arrow tells which button counts up.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    // The position is already 10, so one step up leaves the range, and UDS_WRAP continues at 1.
    QTest::mouseClick(up, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(WM_VSCROLL, SB_THUMBPOSITION));
    EXPECT_EQ(Parent().Of(WM_NOTIFY, UDN_DELTAPOS).size(), 1u);
    EXPECT_EQ(TextOf(edit), L"1") << "wraps from 10 to 1";
    EXPECT_EQ(Parent().Of(WM_VSCROLL, SB_THUMBPOSITION).front().position, 1);
}

TEST_F(PeerTest, ScrollBarReportsAndFollowsWhatTheParentSets)
{
    HWND bar = MakeControl(WC_SCROLLBARW, L"", SBS_HORZ, 100, m_parent, 10, 10, 200, 17);
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    Parent().onMessage = [bar](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        // Other codes, such as SB_ENDSCROLL, are left alone. The horizontal bar uses SB_LINEDOWN
        // here because it has the same value as SB_LINERIGHT.
        if (msg != WM_HSCROLL || LOWORD(wParam) != SB_LINEDOWN)
            return false;
        // A scroll bar control only reports; the position changes when its parent sets it. The
        // steps of 10 are this handler's choice.
        SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + 10, TRUE);
        *result = 0;
        return true;
    };
    auto* widget = WidgetOf<QScrollBar>(bar);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return widget->maximum() == 100; }));
    // Does what a click on the bar's arrow does, without depending on where the style draws the
    // arrow.
    widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(PumpUntil([&] { return widget->value() == 10; })) << "the parent moved it by 10";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
    EXPECT_TRUE(WaitFor(WM_HSCROLL, SB_ENDSCROLL));
}

TEST_F(PeerTest, OwnerDrawnButtonPaintsThroughDrawItemAndTakesMouseClicks)
{
    HWND button = MakeControl(WC_BUTTONW, L"", BS_OWNERDRAW, 1064, m_parent, 20, 20, 40, 30);
    std::vector<UINT> states;
    Parent().onMessage = [&states](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        states.push_back(dis->itemState);
        // The colour depends on the pressed state, so the captured pixel shows which state was
        // painted: red released, blue pressed.
        HBRUSH brush =
            CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 0, 0));
        FillRect(dis->hDC, &dis->rcItem, brush);
        // FillRect leaves the brush with its caller, so each paint has to delete its own.
        DeleteObject(brush);
        *result = TRUE;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return !states.empty(); }));
    EXPECT_TRUE(PumpUntil([&] {
        // The button is 40 by 30, so 20,15 is its middle. The image is taken again on each pass,
        // as the first capture may precede the painting.
        QImage image = platform::user::CaptureWindowImage(button);
        return !image.isNull() && image.pixelColor(20, 15) == QColor(255, 0, 0);
    }));
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    // Looks at the last state only, because paints of the released button may still have been
    // recorded before it.
    EXPECT_TRUE(PumpUntil([&] { return !states.empty() && (states.back() & ODS_SELECTED); }));
    // Releases the button, so that the injected click starts from the normal state.
    SendMessageW(button, BM_SETSTATE, FALSE, 0);

    RECT rect{};
    GetWindowRect(button, &rect);
    // InjectMouse gets the centre in screen coordinates, which is what GetWindowRect returns.
    POINT center{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    platform::user::InjectMouse(center, platform::user::MouseAction::LeftDown);
    platform::user::InjectMouse(center, platform::user::MouseAction::LeftUp);
    ASSERT_TRUE(WaitFor(WM_COMMAND, BN_CLICKED));
    EXPECT_EQ(Parent().Of(WM_COMMAND, BN_CLICKED).front().id, 1064);
}

TEST_F(PeerTest, OwnerDrawnListItemsAreDrawnByTheParent)
{
    HWND list = MakeControl(WC_LISTBOXW, L"", LBS_OWNERDRAWFIXED, 7, m_parent, 10, 10, 150, 100);
    int measured = 0;
    std::vector<ULONG_PTR> drawn;
    Parent().onMessage = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
            ++measured;
        } else if (msg == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_LISTBOX));
            drawn.push_back(dis->itemData);
            HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
            FillRect(dis->hDC, &dis->rcItem, brush);
            DeleteObject(brush);
        } else {
            return false;
        }
        *result = TRUE;
        return true;
    };
    // This list is made after the handler is in place, since LBS_OWNERDRAWFIXED asks for the item
    // height once, during creation. The first list is older than the handler and has no items, so
    // it adds nothing to drawn.
    list = MakeControl(WC_LISTBOXW, L"", LBS_OWNERDRAWFIXED, 8, m_parent, 10, 120, 150, 100);
    EXPECT_GE(measured, 1);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 20);
    // The number is stored as it is; in a list with strings it would be read as a pointer to text.
    SendMessageW(list, LB_ADDSTRING, 0, 0x1234);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 0, 0), 0x1234)
        << "without LBS_HASSTRINGS the item is its data";
    auto* widget = WidgetOf<QListWidget>(list);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return widget->count() == 1; }));
    // grab() renders the widget during the call, so the parent must have received WM_DRAWITEM by
    // the time it returns.
    QImage shot = widget->grab().toImage();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 0x1234u);
    // The item's rectangle is relative to the viewport, but the picture shows the whole widget
    // with its frame, so the viewport's position is added before the pixel is read.
    QRect item = widget->visualItemRect(widget->item(0)).translated(widget->viewport()->pos());
    EXPECT_EQ(shot.pixelColor(item.center()), QColor(0, 128, 0));
}

// A control of another window thread: the click on its widget (Qt thread) reaches its parent
// on the parent's own thread.
std::atomic<DWORD> g_clickThread{0};

LRESULT CALLBACK WorkerParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Keeps the thread that runs this procedure at the time of the click. Thread ids are not 0, so
    // 0 in g_clickThread means that no click has come yet.
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == 1158)
        g_clickThread = GetCurrentThreadId();
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(PeerTest, NotificationsReachAParentOnItsOwnThread)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &WorkerParentProc;
    wc.lpszClassName = L"ControlTestWorkerParent";
    // The class is registered on the test's thread but belongs to the process, so the worker can
    // create windows of it.
    RegisterClassExW(&wc);
    std::atomic<HWND> button{nullptr};
    std::atomic<DWORD> workerThread{0};
    std::thread worker([&] {
        HWND parent =
            CreateWindowExW(0, L"ControlTestWorkerParent", L"Loading", WS_POPUP | WS_VISIBLE, 0, 0,
                            200, 100, nullptr, nullptr, nullptr, nullptr);
        HWND made = MakeControl(WC_BUTTONW, L"Load", BS_PUSHBUTTON, 1158, parent);
        // Stored before the button, on purpose: the test waits for the button alone, and once it
        // sees one the thread id is sure to be there.
        workerThread = GetCurrentThreadId();
        button = made;
        MSG msg{};
        // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // A window can be destroyed only by the thread that created it, so this belongs to the
        // worker and not to the test.
        DestroyWindow(parent);
    });
    ASSERT_TRUE(PumpUntil([&] { return button.load() != nullptr; }));
    auto* widget = WidgetOf<QPushButton>(button.load());
    ASSERT_NE(widget, nullptr);
    // The widget can be made before the worker ran the creation messages; it still shows them.
    EXPECT_TRUE(PumpUntil([&] { return widget->text() == QStringLiteral("Load"); }));
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return g_clickThread.load() != 0; }));
    // The widget was clicked on this thread, yet the parent's procedure must have run on the
    // worker, as Windows does for a message sent to another thread's window.
    EXPECT_EQ(g_clickThread.load(), workerThread.load());
    EXPECT_NE(g_clickThread.load(), GetCurrentThreadId());
    // Ends the worker's loop. Without it join() would wait for ever.
    PostThreadMessageW(workerThread, WM_QUIT, 0, 0);
    worker.join();
    PumpPending();
}

TEST_F(PeerTest, TabInAWidgetMovesTheDialogFocus)
{
    platform::user::DialogTemplate t;
    // DS_SETFONT is what makes the font face and size below part of the template.
    t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 120;
    t.cy = 60;
    t.fontFace = L"MS Sans Serif";
    t.pointSize = 8;
    for (int i = 0; i < 2; ++i) {
        platform::user::DialogItemTemplate item;
        item.className = L"EDIT";
        item.id = 100 + i;
        // Both edits need WS_TABSTOP, or Tab would find no second control to go to.
        item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        item.x = 7;
        item.y = static_cast<short>(7 + 20 * i);
        item.cx = 80;
        item.cy = 14;
        t.items.push_back(item);
    }
    HWND dialog = CreateDialogIndirectParamW(nullptr, &t, m_parent, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    HWND first = GetDlgItem(dialog, 100), second = GetDlgItem(dialog, 101);
    auto* line = WidgetOf<QLineEdit>(first);
    ASSERT_NE(line, nullptr);
    SetFocus(first);
    QTest::keyClick(line, Qt::Key_Tab);
    // A dialog's message loop: every message goes to the dialog manager first.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool moved = false;
    while (!moved && std::chrono::steady_clock::now() < deadline) {
        MSG msg{};
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // When the dialog manager has used a message, as it does with Tab, the message must
            // not be dispatched again, or the edit would receive the key as well.
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        } else {
            // With no message waiting, Qt's events are handled for a moment, since the key reaches
            // the message queue through them. The 10 milliseconds keep the loop from spinning and
            // let it see the deadline.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        moved = GetFocus() == second;
    }
    EXPECT_TRUE(moved) << "Tab goes through the message loop to the dialog manager";
    // The focus window and the focus widget are two states; the widget may follow later, so it
    // gets a wait of its own.
    EXPECT_TRUE(PumpUntil([&] { return WidgetOf<QLineEdit>(second)->hasFocus(); }))
        << "and the widget of the new focus follows";
    DestroyWindow(dialog);
}

// Keys held with Ctrl go through the message loop whatever control has the focus, so the
// accelerators of the window's frame see them first; a key that is no accelerator still
// reaches the control, which does its own Ctrl work (select all, cut) on its messages.
TEST_F(PeerTest, CtrlKeysOnAControlGoThroughTheAcceleratorsFirst)
{
    constexpr WORD kCommand = 40123;
    HWND edit = MakeControl(WC_EDITW, L"abc", ES_AUTOHSCROLL, 1116, m_parent);
    auto* line = WidgetOf<QLineEdit>(edit);
    ASSERT_NE(line, nullptr);
    SetFocus(edit);
    // Ctrl+Z, which the edit's widget would take for its own undo.
    ACCEL accel{FCONTROL | FVIRTKEY, 'Z', kCommand};
    // The table holds Ctrl+Z only, so Ctrl+A and Ctrl+X further down pass through it untouched.
    HACCEL table = CreateAcceleratorTableW(&accel, 1);
    ASSERT_NE(table, nullptr);
    // A frame's message loop: the accelerators first, then the usual dispatch.
    auto pumpUntil = [&](const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            MSG msg{};
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // A match sends WM_COMMAND to the parent and returns nonzero. The message is then
                // finished; dispatching it too would let the edit act on the key.
                if (!TranslateAcceleratorW(m_parent, table, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
            } else {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            }
        }
        // Asks once more, so that a condition met just as the time ran out still counts.
        return done();
    };
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(pumpUntil([&] {
        // For an accelerator the high word of WM_COMMAND is 1, where a control would put its
        // notification code, and the low word is the command.
        for (const auto& entry : Parent().Of(WM_COMMAND, 1))
            if (entry.id == kCommand)
                return true;
        return false;
    })) << "Ctrl+Z on the edit reaches the accelerator table";
    EXPECT_EQ(TextOf(edit), L"abc") << "an accelerator types nothing";

    // The text becomes empty only if both keys work and in this order: a cut without a selection
    // would remove nothing, and selecting alone would leave "abc".
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(pumpUntil([&] { return TextOf(edit).empty(); }))
        << "Ctrl+A and Ctrl+X still select and cut in the edit";
    DestroyAcceleratorTable(table);
}

} // namespace
