// The header window of a report-view list view: its handle and styles, clicks on column
// headers, columns reordered by dragging their headers, and the column order messages.
#include "ControlTestSupport.h"

#include <QHeaderView>
#include <QTableView>

#include <array>
#include <cwchar>
#include <vector>

using namespace controltest;

namespace {

class ListHeaderTest : public ControlTest {
protected:
    // A report view of three columns 100 wide, with two rows.
    HWND MakeReport(DWORD style = 0)
    {
        HWND list = MakeReportList(m_parent, style);
        for (int i = 0; i < 2; ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(L"row");
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        // wParam is the mask of bits to change and lParam their new values, so other extended
        // styles stay as they are.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                     LVS_EX_FULLROWSELECT);
        return list;
    }
    static HWND HeaderOf(HWND list)
    {
        return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    }
    static void SetHeaderStyle(HWND header, DWORD remove, DWORD add)
    {
        DWORD style = static_cast<DWORD>(GetWindowLongW(header, GWL_STYLE));
        // Bits are removed before others are added, so one named in both ends up set. Bits in
        // neither, such as WS_CHILD, are kept.
        SetWindowLongW(header, GWL_STYLE, static_cast<LONG>((style & ~remove) | add));
    }
    // A left-button press at x on the header, moves to each of the points, and the release at
    // the last one.
    static void Drag(HWND header, int from, const std::vector<int>& through)
    {
        // The messages are sent, not posted, so each is handled before the next and the result can
        // be checked as soon as Drag returns. The y of 5 stays inside the header throughout.
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 5));
        int at = from;
        for (int x : through) {
            at = x;
            SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(x), 5));
        }
        // With no points in between, the release is where the press was. wParam is 0 because the
        // button is no longer down.
        SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(at), 5));
    }
    static std::array<int, 3> Order(HWND list)
    {
        // Filled with -1, which is no column, so entries the control did not write stand out.
        // Element i of the result is the column shown at place i, counted from the left.
        std::array<int, 3> order{-1, -1, -1};
        EXPECT_TRUE(
            SendMessageW(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order.data())));
        return order;
    }
    static int SubItemLeft(HWND list, int subItem)
    {
        // The rectangle carries the request in: left says which part is wanted and top which
        // subitem. The answer overwrites it. The row asked for is 0, so the list needs at least
        // one row.
        RECT rect{LVIR_BOUNDS, subItem, 0, 0};
        EXPECT_TRUE(SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&rect)));
        return rect.left;
    }
};

TEST_F(ListHeaderTest, ReportViewHasOneHeaderChildWhoseStyleRoundTrips)
{
    HWND list = MakeReport();
    HWND header = HeaderOf(list);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(HeaderOf(list), header) << "the same window on every request";
    EXPECT_EQ(GetParent(header), list);
    wchar_t name[32] = {};
    GetClassNameW(header, name, 32);
    EXPECT_STREQ(name, WC_HEADERW);
    DWORD style = static_cast<DWORD>(GetWindowLongW(header, GWL_STYLE));
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & HDS_BUTTONS);
    EXPECT_FALSE(style & HDS_DRAGDROP);
    SetHeaderStyle(header, HDS_BUTTONS, HDS_DRAGDROP);
    style = static_cast<DWORD>(GetWindowLongW(header, GWL_STYLE));
    EXPECT_FALSE(style & HDS_BUTTONS);
    EXPECT_TRUE(style & HDS_DRAGDROP);

    // The list's own style decides the header's first style; no call on the header is needed.
    EXPECT_FALSE(GetWindowLongW(HeaderOf(MakeReport(LVS_NOSORTHEADER)), GWL_STYLE) & HDS_BUTTONS)
        << "a list without sort headers has a header without buttons";
    HWND icons = MakeControl(WC_LISTVIEWW, L"", LVS_ICON, 101, m_parent, 10, 10, 200, 200);
    EXPECT_EQ(HeaderOf(icons), nullptr) << "only the report view has a header";
}

struct ClickCase {
    const char* name;
    // Taken away from, and below it added to, the header's initial style, which has HDS_BUTTONS
    // but not HDS_DRAGDROP. Zero in both tests the header as it was made.
    DWORD remove;
    DWORD add;
    int releaseX; // pressed at 150, over column 1
    int expectedClicks;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. Failures then show the case name instead of raw bytes.
void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

class ListHeaderClickTest : public ListHeaderTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ListHeaderClickTest, ColumnClickOnlyWithButtons)
{
    const ClickCase& c = GetParam();
    HWND list = MakeReport();
    HWND header = HeaderOf(list);
    SetHeaderStyle(header, c.remove, c.add);
    // Drops what building the list sent to the parent, so that only notifications caused by the
    // mouse are counted.
    Parent().Clear();
    Drag(header, 150, {c.releaseX});
    auto clicks = Parent().Of(WM_NOTIFY, LVN_COLUMNCLICK);
    // Stops the test on a wrong count, before front() is looked at.
    ASSERT_EQ(static_cast<int>(clicks.size()), c.expectedClicks);
    if (!clicks.empty()) {
        EXPECT_EQ(clicks.front().subItem, 1);
        // A header click belongs to a column and to no row, hence -1 for the item.
        EXPECT_EQ(clicks.front().item, -1);
    }
    EXPECT_EQ(Order(list), (std::array<int, 3>{0, 1, 2})) << "a click moves no column";
}

// Column 1 covers x from 100 up to 200. A release at 250 is over column 2 and gives no click,
// while 151 is a move of one pixel, too small to become a drag even with HDS_DRAGDROP.
INSTANTIATE_TEST_SUITE_P(
    Styles, ListHeaderClickTest,
    testing::Values(ClickCase{"Buttons", 0, 0, 150, 1},
                    ClickCase{"NoButtons", HDS_BUTTONS, 0, 150, 0},
                    ClickCase{"ReleasedOnAnotherColumn", 0, 0, 250, 0},
                    ClickCase{"ButtonsAndDragDropSmallMove", 0, HDS_DRAGDROP, 151, 1},
                    ClickCase{"DragDropWithoutButtons", HDS_BUTTONS, HDS_DRAGDROP, 150, 0}),
    [](const testing::TestParamInfo<ClickCase>& param) { return std::string(param.param.name); });

struct DragCase {
    const char* name;
    DWORD remove;
    DWORD add;
    int from;
    std::vector<int> through;
    // Columns by place from the left: {1, 2, 0} means column 1 comes first and column 0 last.
    std::array<int, 3> order;
};

void PrintTo(const DragCase& c, std::ostream* out)
{
    *out << c.name;
}

class ListHeaderDragTest : public ListHeaderTest, public testing::WithParamInterface<DragCase> {};

TEST_P(ListHeaderDragTest, DraggingAHeaderReordersOnlyWithDragDrop)
{
    const DragCase& c = GetParam();
    HWND list = MakeReport();
    HWND header = HeaderOf(list);
    SetHeaderStyle(header, c.remove, c.add);
    Parent().Clear();
    Drag(header, c.from, c.through);
    // Holds for each case: WithoutDragDrop keeps its buttons, but its release is over another
    // column than its press.
    EXPECT_TRUE(Parent().Of(WM_NOTIFY, LVN_COLUMNCLICK).empty()) << "a drag is no click";
    std::array<int, 3> order = Order(list);
    EXPECT_EQ(order, c.order);
    // The cells follow: each column starts where its place is, and hit-testing agrees.
    int left = 0;
    // For the order {2, 0, 1}, column 2 must start at 0, column 0 at 100 and column 1 at 200.
    for (int column : order) {
        EXPECT_EQ(SubItemLeft(list, column), left) << "column " << column;
        // The top of row 0 gives a y below the header, and 10 pixels right of the column's start
        // is well inside its width of 100. The hit test returns the row, so 0 is expected.
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        LVHITTESTINFO hit{{left + 10, row.top + 2}, 0, 0, 0};
        EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
        EXPECT_EQ(hit.iSubItem, column);
        left += 100;
    }
    // LVCF_ORDER asks the reverse question, the place of a given column. For {1, 2, 0}, column 0
    // reports place 2, and order[2] is 0 again.
    LVCOLUMNW column{};
    column.mask = LVCF_ORDER;
    SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    EXPECT_EQ(order[static_cast<size_t>(column.iOrder)], 0);
}

// The three headers end at x = 300, so 340 lies past them and puts column 1 in the last place. The
// last two cases drag just as far without HDS_DRAGDROP and must leave the order alone.
INSTANTIATE_TEST_SUITE_P(
    Styles, ListHeaderDragTest,
    testing::Values(DragCase{"FirstToLast", HDS_BUTTONS, HDS_DRAGDROP, 50, {120, 250}, {1, 2, 0}},
                    DragCase{"LastToFirst", 0, HDS_DRAGDROP, 250, {180, 20}, {2, 0, 1}},
                    DragCase{
                        "BeyondTheLastHeader", HDS_BUTTONS, HDS_DRAGDROP, 150, {340}, {0, 2, 1}},
                    DragCase{"WithoutDragDrop", 0, 0, 50, {120, 250}, {0, 1, 2}},
                    DragCase{"NeitherStyle", HDS_BUTTONS, 0, 50, {250}, {0, 1, 2}}),
    [](const testing::TestParamInfo<DragCase>& param) { return std::string(param.param.name); });

TEST_F(ListHeaderTest, OrderArrayIsCheckedAndFollowsInsertAndDelete)
{
    HWND list = MakeReport();
    std::array<int, 3> order{2, 0, 1};
    EXPECT_FALSE(
        SendMessageW(list, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order.data())))
        << "the count must be the number of columns";
    // The right count is not enough: the array must name each column once. Here column 1 appears
    // but 2 is missing; the next array names a column 3 that does not exist.
    std::array<int, 3> repeated{0, 0, 1};
    EXPECT_FALSE(
        SendMessageW(list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(repeated.data())));
    std::array<int, 3> outside{0, 1, 3};
    EXPECT_FALSE(
        SendMessageW(list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(outside.data())));
    EXPECT_FALSE(SendMessageW(list, LVM_SETCOLUMNORDERARRAY, 3, 0));
    EXPECT_EQ(Order(list), (std::array<int, 3>{0, 1, 2})) << "refused orders change nothing";
    ASSERT_TRUE(
        SendMessageW(list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order.data())));
    EXPECT_EQ(Order(list), order);
    // With {2, 0, 1}, column 2 is leftmost and column 1 comes after two columns of 100.
    EXPECT_EQ(SubItemLeft(list, 2), 0);
    EXPECT_EQ(SubItemLeft(list, 1), 200);

    // Deleting column 0 renumbers the others; inserting at 1 places the new column there.
    ASSERT_TRUE(SendMessageW(list, LVM_DELETECOLUMN, 0, 0));
    std::array<int, 2> two{};
    ASSERT_TRUE(
        SendMessageW(list, LVM_GETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(two.data())));
    EXPECT_EQ(two, (std::array<int, 2>{1, 0}));
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 50;
    // Existing column 1 becomes 2, turning {1, 0} into {2, 0}; the new column 1 then goes in at
    // place 1, which gives {2, 1, 0}. The mask has no LVCF_ORDER, so the index alone decides the
    // place.
    ASSERT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column)), 1);
    EXPECT_EQ(Order(list), (std::array<int, 3>{2, 1, 0}));
}

// The table shows the columns in the control's order and lets the user move them only with
// HDS_DRAGDROP; a section the user moves gives the control the new order.
TEST_F(ListHeaderTest, TableFollowsTheHeaderStylesAndTheOrder)
{
    HWND list = MakeReport();
    HWND header = HeaderOf(list);
    QTableView* table = nullptr;
    // Looks the table up afresh on each call and gives null until the widget exists and its model
    // has three columns. The waits below therefore test for null before they ask about a section.
    auto sections = [&]() -> QHeaderView* {
        QWidget* peer = platform::user::PeerWidget(list);
        table = peer ? peer->findChild<QTableView*>() : nullptr;
        return table && table->model() && table->model()->columnCount() == 3
                   ? table->horizontalHeader()
                   : nullptr;
    };
    // The widget follows the control only while events are pumped, so its state is waited for.
    // HDS_BUTTONS shows up as clickable sections, HDS_DRAGDROP as movable ones.
    ASSERT_TRUE(PumpUntil([&] { return sections() && sections()->sectionsClickable(); }));
    EXPECT_FALSE(sections()->sectionsMovable());
    SetHeaderStyle(header, HDS_BUTTONS, HDS_DRAGDROP);
    ASSERT_TRUE(PumpUntil([&] {
        return sections() && sections()->sectionsMovable() && !sections()->sectionsClickable();
    }));
    Drag(header, 50, {250});
    // logicalIndex takes a place and returns the column there, so places 0 and 2 holding columns 1
    // and 0 mean the order {1, 2, 0}.
    ASSERT_TRUE(PumpUntil([&] {
        QHeaderView* view = sections();
        return view && view->logicalIndex(0) == 1 && view->logicalIndex(2) == 0;
    })) << "cells are drawn in the dragged order";
    // Both arguments are places, not columns. Moving place 0 of {1, 2, 0} to place 2 gives {2, 0,
    // 1}, which the control must then report.
    sections()->moveSection(0, 2); // the user drags column 1 from the left to the right end
    ASSERT_TRUE(PumpUntil([&] { return Order(list) == std::array<int, 3>{2, 0, 1}; }));
}

} // namespace
