// Tab controls, list views, tree views and image lists through their messages, with the
// WM_NOTIFY records they send.
#include "ControlTestSupport.h"

#include <QImage>

#include <cstring>
#include <cwchar>

using namespace controltest;

namespace {

class TabTest : public ControlTest {
protected:
    // Both tabs carry the parameter 7, and the control has the id 1145, which the keyboard test
    // expects to find in the notification it reads back.
    HWND MakeTabs()
    {
        HWND tabs = MakeControl(WC_TABCONTROLW, L"", 0, 1145, m_parent, 10, 10, 300, 200);
        for (const wchar_t* text : {L"Adjust", L"Advanced"}) {
            TCITEMW item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<LPWSTR>(text);
            item.lParam = 7;
            // Index 9 lies past the end on both passes, so each tab is appended and the array
            // order becomes the tab order: Adjust is 0, Advanced is 1.
            SendMessageW(tabs, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
        }
        return tabs;
    }
};

TEST_F(TabTest, InsertSelectAndGeometry)
{
    HWND tabs = MakeTabs();
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab is selected";
    // The message returns the previous selection, so 0 here means that the first tab was selected
    // until now. An index outside the tabs, such as 5, gives -1 instead.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 1, 0), 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 5, 0), -1);
    EXPECT_TRUE(Parent().Notes().empty()) << "TCM_SETCURSEL does not notify";

    RECT first{}, second{};
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    EXPECT_EQ(first.right, second.left);
    EXPECT_GT(first.bottom, first.top);
    // The point lies two pixels inside the second tab. The shared edge, where first.right equals
    // second.left, would leave it open which tab is meant.
    TCHITTESTINFO hit{{second.left + 2, second.top + 2}, 0};
    EXPECT_EQ(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    RECT page{0, 0, 300, 200};
    // FALSE turns a window rectangle into the page area below the tabs, and TRUE does the reverse.
    // Both calls work on the same RECT, so the second must start from the result of the first to
    // bring the top back to 0.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    EXPECT_GE(page.top, first.bottom) << "pages go below the tab row";
    SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&page));
    EXPECT_EQ(page.top, 0);

    wchar_t text[16] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    // The size counts the terminating null, so 16 leaves room for 15 characters; "Advanced" needs
    // 9 with its null.
    item.cchTextMax = 16;
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, L"Advanced");
    EXPECT_EQ(item.lParam, 7);
}

TEST_F(TabTest, KeyboardSelectionAsksTheParentFirst)
{
    HWND tabs = MakeTabs();
    // A nonzero answer to TCN_SELCHANGING vetoes the move, so the selection stays at 0 and no
    // TCN_SELCHANGE may follow.
    Parent().refuse = [](UINT code, LPARAM) -> LRESULT { return code == TCN_SELCHANGING ? 1 : 0; };
    SendMessageW(tabs, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Parent().Of(WM_NOTIFY, TCN_SELCHANGE).empty());
    // The veto has to go before the second key press. Since the refused press recorded no
    // TCN_SELCHANGE, the single record expected below can come only from this one.
    Parent().refuse = nullptr;
    SendMessageW(tabs, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    ASSERT_EQ(Parent().Of(WM_NOTIFY, TCN_SELCHANGE).size(), 1u);
    EXPECT_EQ(Parent().Of(WM_NOTIFY, TCN_SELCHANGE).front().id, 1145);
}

class ListViewTest : public ControlTest {
protected:
    HWND MakeReport(DWORD style = LVS_SINGLESEL) { return MakeReportList(m_parent, style); }
    // Returns the index the control really used, or -1 on failure. It can differ from the
    // requested position: asking for 9 in a list of one row gives 1.
    int Insert(HWND list, int at, const wchar_t* text, LPARAM param)
    {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = const_cast<LPWSTR>(text);
        item.lParam = param;
        return static_cast<int>(
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // The row travels in wParam, so the item needs no iItem or mask. Only the bits in stateMask
    // change; a bit set in state but absent from the mask has no effect.
    void SetState(HWND list, int index, UINT state, UINT mask)
    {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
    }
    // Column 0 is the item's own text and higher numbers are its subitems. The buffer starts
    // zeroed, so a cell without text comes back as an empty string, and text longer than 63
    // characters would be cut.
    std::wstring SubText(HWND list, int index, int subItem)
    {
        wchar_t text[64] = {};
        LVITEMW item{};
        item.iSubItem = subItem;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
        return text;
    }
};

TEST_F(ListViewTest, ItemsSubItemsAndInsertNotifications)
{
    HWND list = MakeReport();
    EXPECT_EQ(Insert(list, 0, L"Length", 11), 0);
    EXPECT_EQ(Insert(list, 9, L"Area", 12), 1) << "past the end appends";
    // Inserting at 0 pushes the others down, leaving Angle 0, Length 1 and Area 2. The row numbers
    // in the rest of the test rely on this order.
    EXPECT_EQ(Insert(list, 0, L"Angle", 13), 0);
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(L"3.5");
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(SubText(list, 1, 0), L"Length");
    EXPECT_EQ(SubText(list, 1, 1), L"3.5");
    EXPECT_EQ(SubText(list, 1, 2), L"");
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    auto inserts = Parent().Of(WM_NOTIFY, LVN_INSERTITEM);
    ASSERT_EQ(inserts.size(), 3u);
    // The notification carries the final index and the parameter, so the third record is Angle at
    // row 0 with 13.
    EXPECT_EQ(inserts[2].item, 0);
    EXPECT_EQ(inserts[2].param, 13);
    LVITEMW bad{};
    // An insert may create only whole rows, so a nonzero iSubItem makes it fail with -1.
    bad.iSubItem = 1;
    EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&bad)), -1);
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = 12;
    // A start of -1 searches from the first row, since the search begins after the given index.
    // Parameter 12 belongs to Area, now in row 2.
    EXPECT_EQ(
        SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)),
        2);
    // The partial match compares the beginning of the text and ignores case. "le" therefore finds
    // Length in row 1 and passes over Angle in row 0, which only ends with those letters.
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = L"le";
    EXPECT_EQ(
        SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)),
        1);
}

TEST_F(ListViewTest, StateChangesNotifyAndSingleSelectionIsExclusive)
{
    HWND list = MakeReport();
    for (int i = 0; i < 3; ++i)
        Insert(list, i, L"row", 100 + i);
    SetState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Drops the records of the three inserts and of the first selection, so that what follows
    // counts only the move from row 0 to row 2.
    Parent().Clear();
    SetState(list, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // One request yields two records in a fixed order: row 0 first loses selection and focus, then
    // row 2 gains them. Code that follows the selection must therefore expect a moment with no row
    // selected.
    auto changed = Parent().Of(WM_NOTIFY, LVN_ITEMCHANGED);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].item, 0);
    EXPECT_EQ(changed[0].oldState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(changed[0].newState, 0u);
    EXPECT_EQ(changed[1].item, 2);
    EXPECT_EQ(changed[1].newState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(changed[1].changed, static_cast<UINT>(LVIF_STATE));
    EXPECT_EQ(changed[1].param, 102);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    // The search starts after row 2, so the selected row itself is not found again and the result
    // is -1.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);

    // Answering LVN_ITEMCHANGING with a nonzero value blocks the change before it is made, unlike
    // LVN_ITEMCHANGED, which only reports it.
    Parent().refuse = [](UINT code, LPARAM) -> LRESULT { return code == LVN_ITEMCHANGING ? 1 : 0; };
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED), 0)
        << "a refused change is not made";
}

TEST_F(ListViewTest, SortDeleteAndExtendedStyles)
{
    HWND list = MakeReport();
    Insert(list, 0, L"b", 2);
    Insert(list, 1, L"c", 3);
    Insert(list, 2, L"a", 1);
    // The control passes the parameters of two rows, not their indexes, followed by the wParam of
    // LVM_SORTITEMS as the third argument. Here that is 0, so the order is ascending: 1, 2, 3,
    // which reads a, b, c.
    auto byParam = [](LPARAM a, LPARAM b, LPARAM descending) -> int {
        return descending ? static_cast<int>(b - a) : static_cast<int>(a - b);
    };
    // The unary plus turns the lambda without captures into a plain function pointer, which the
    // cast to LPARAM needs.
    EXPECT_TRUE(SendMessageW(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+byParam)));
    EXPECT_EQ(SubText(list, 0, 0), L"a");
    EXPECT_EQ(SubText(list, 2, 0), L"c");
    Parent().Clear();
    // After the sort, row 1 is "b", so the deletion reports parameter 2. Before the sort the same
    // index held "c" with 3.
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
    ASSERT_EQ(Parent().Of(WM_NOTIFY, LVN_DELETEITEM).size(), 1u);
    EXPECT_EQ(Parent().Of(WM_NOTIFY, LVN_DELETEITEM).front().param, 2);
    // The records are not cleared in between, so the total of 3 is the one row deleted above plus
    // the two that were left.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(Parent().Of(WM_NOTIFY, LVN_DELETEITEM).size(), 3u)
        << "each item, after LVN_DELETEALLITEMS said 0";

    // A mask of 0 means that the whole style set is replaced. The return value is the previous
    // set, here still 0.
    EXPECT_EQ(
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES),
        0);
    // With a mask, only the named bits are touched. Checkboxes are in the mask but not in the
    // value and are cleared, full-row selection is in both and is set, and grid lines are outside
    // the mask and stay.
    EXPECT_EQ(SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE,
                           LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT),
              LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
              LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

TEST_F(ListViewTest, HitTestAndItemRectsAgree)
{
    HWND list = MakeReport();
    for (int i = 0; i < 5; ++i)
        Insert(list, i, L"row", i);
    RECT rect{};
    // The message reads the wanted part of the row from rect.left and then overwrites the whole
    // structure, so the code must be set before each request.
    rect.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rect)));
    EXPECT_EQ(rect.right - rect.left, 300);
    LVHITTESTINFO hit{{20, rect.top + 2}, 0, 0, 0};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 3);
    EXPECT_TRUE(hit.flags & LVHT_ONITEM);
    // x = 150 lies beyond the first column but within the 300-pixel row. The same point is used
    // again after the style change, so only the style can explain the different result.
    hit.pt = {150, rect.top + 2};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1)
        << "without full-row selection a row is hit on its first column";
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 3);
    EXPECT_EQ(hit.iSubItem, 1);
    // 200 pixels below the top of row 3 is past the last of the five rows, so no item is hit and
    // the flags say LVHT_NOWHERE alone.
    hit.pt = {20, rect.top + 200};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_NOWHERE));
}

TEST_F(ListViewTest, IconViewKeepsItsImageListUnlessShared)
{
    HIMAGELIST images = ImageList_Create(40, 40, ILC_COLOR24, 0, 4);
    // The style leaves out LVS_SHAREIMAGELISTS, which makes the control the owner of the image
    // list once it is set.
    HWND list = MakeControl(WC_LISTVIEWW, L"", LVS_ICON | LVS_AUTOARRANGE | LVS_SINGLESEL, 101,
                            m_parent, 10, 10, 300, 200);
    // The message returns the image list that was set before; 0 means there was none.
    EXPECT_EQ(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images)),
              0);
    EXPECT_EQ(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0),
              reinterpret_cast<LRESULT>(images));
    Insert(list, 0, L"a.doc", 0);
    Insert(list, 1, L"b.xls", 0);
    RECT first{}, second{};
    first.left = second.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(first.top, second.top) << "icons are laid out in a row";
    EXPECT_EQ(first.right, second.left);
    // A cell must be at least as high as the 40-pixel image, with the label coming on top of that.
    EXPECT_GE(first.bottom - first.top, 40);
    // Destroying the window is what frees the images, so it must come before the last two checks.
    // From here on the handle names no list, and the calls are expected to answer 0 and FALSE.
    DestroyWindow(list);
    EXPECT_EQ(ImageList_GetImageCount(images), 0);
    EXPECT_FALSE(ImageList_Destroy(images)) << "the list view destroyed its image list";
}

class TreeViewTest : public ControlTest {
protected:
    // Returns the new item's handle, or null when the tree refuses the insert. The after argument
    // takes a sibling or one of the special values TVI_FIRST, TVI_LAST and TVI_SORT.
    HTREEITEM Insert(HWND tree, HTREEITEM parent, HTREEITEM after, const wchar_t* text,
                     LPARAM param = 0)
    {
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<LPWSTR>(text);
        insert.item.lParam = param;
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // The code chooses the relation to follow. TVGN_ROOT and TVGN_CARET ask about the tree as a
    // whole, which is why the tests pass a null item with them.
    HTREEITEM Next(HWND tree, HTREEITEM item, UINT code)
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    std::wstring Text(HWND tree, HTREEITEM item)
    {
        wchar_t text[64] = {};
        TVITEMW get{};
        get.mask = TVIF_TEXT;
        get.hItem = item;
        get.pszText = text;
        get.cchTextMax = 64;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get));
        return text;
    }
    HWND MakeTree()
    {
        return MakeControl(WC_TREEVIEWW, L"", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 2,
                           m_parent, 10, 10, 250, 250);
    }
};

TEST_F(TreeViewTest, InsertOrderAndWalking)
{
    HWND tree = MakeTree();
    HTREEITEM usb = Insert(tree, TVI_ROOT, TVI_LAST, L"USB CMOS");
    HTREEITEM gige = Insert(tree, TVI_ROOT, TVI_LAST, L"GigE");
    // TVI_FIRST puts this item ahead of the two already there, so the top level reads DirectShow,
    // USB CMOS, GigE.
    HTREEITEM first = Insert(tree, TVI_ROOT, TVI_FIRST, L"DirectShow");
    Insert(tree, usb, TVI_SORT, L"Cam B", 2);
    // The texts differ in case on purpose: a comparison by character code would put the capital C
    // of "Cam B" before "cam a" and make the wrong child come first.
    HTREEITEM camA = Insert(tree, usb, TVI_SORT, L"cam a", 1);
    EXPECT_EQ(Next(tree, nullptr, TVGN_ROOT), first);
    EXPECT_EQ(Next(tree, first, TVGN_NEXT), usb);
    EXPECT_EQ(Next(tree, usb, TVGN_CHILD), camA) << "TVI_SORT ignores case";
    EXPECT_EQ(Next(tree, camA, TVGN_PARENT), usb);
    EXPECT_EQ(Next(tree, gige, TVGN_NEXT), nullptr);
    EXPECT_EQ(Next(tree, usb, TVGN_NEXTVISIBLE), gige) << "collapsed children are not visible";
    // The count covers collapsed children too: three top-level items plus two cameras.
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(Text(tree, camA), L"cam a");
    TVINSERTSTRUCTW orphan{};
    // This value never came from the tree. The insert must fail with 0 and not treat the number as
    // an item.
    orphan.hParent = reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(12345));
    EXPECT_EQ(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&orphan)), 0);
}

TEST_F(TreeViewTest, SelectionNotifiesAndCanBeRefused)
{
    HWND tree = MakeTree();
    HTREEITEM root = Insert(tree, TVI_ROOT, TVI_LAST, L"CCD");
    HTREEITEM camera = Insert(tree, root, TVI_LAST, L"Camera", 42);
    // Nothing was selected before, so the record has a null oldItem, and a selection made by
    // message and not by mouse or key has the action TVC_UNKNOWN.
    EXPECT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(camera)));
    auto changed = Parent().Of(WM_NOTIFY, TVN_SELCHANGEDW);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].newItem, camera);
    EXPECT_EQ(changed[0].oldItem, nullptr);
    EXPECT_EQ(changed[0].param, 42);
    EXPECT_EQ(changed[0].action, static_cast<UINT>(TVC_UNKNOWN));
    // The camera sits under a root that was never expanded by the test; selecting it has to open
    // the parent.
    EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_EXPANDED))
        << "the selection is made visible";
    // A nonzero answer to TVN_SELCHANGING makes the message return FALSE and leaves the caret on
    // the camera.
    Parent().refuse = [](UINT code, LPARAM) -> LRESULT { return code == TVN_SELCHANGINGW ? 1 : 0; };
    EXPECT_FALSE(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root)));
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), camera);
}

TEST_F(TreeViewTest, FirstExpandNotifiesAndDeleteMovesTheSelection)
{
    HWND tree = MakeTree();
    HTREEITEM root = Insert(tree, TVI_ROOT, TVI_LAST, L"USB");
    HTREEITEM one = Insert(tree, root, TVI_LAST, L"one", 1);
    HTREEITEM two = Insert(tree, root, TVI_LAST, L"two", 2);
    // Three messages follow, expand, collapse and expand, yet one pair of notifications is
    // expected. A parent that fills in children on TVN_ITEMEXPANDING is thus asked a single time.
    EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root)));
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(Parent().Of(WM_NOTIFY, TVN_ITEMEXPANDINGW).size(), 1u)
        << "only the first TVM_EXPAND tells";
    EXPECT_EQ(Parent().Of(WM_NOTIFY, TVN_ITEMEXPANDEDW).size(), 1u);
    EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(one)))
        << "no children";

    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(one));
    Parent().Clear();
    // The deleted item holds the selection, which moves to its next sibling, so the caret never
    // refers to an item that is gone. The notification names the deleted item in oldItem.
    EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(one)));
    EXPECT_EQ(Next(tree, nullptr, TVGN_CARET), two);
    ASSERT_EQ(Parent().Of(WM_NOTIFY, TVN_DELETEITEMW).size(), 1u);
    EXPECT_EQ(Parent().Of(WM_NOTIFY, TVN_DELETEITEMW).front().oldItem, one);
    // TVI_ROOT empties the tree. Its two remaining items, the root and "two", add to the earlier
    // record of "one" and make 3.
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Parent().Of(WM_NOTIFY, TVN_DELETEITEMW).size(), 3u);
    TVITEMW stale{};
    stale.mask = TVIF_PARAM;
    // The handle still has its old value, but its item was deleted with the root. Asking for it
    // must fail.
    stale.hItem = two;
    EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&stale)))
        << "handles are not reused";
}

TEST_F(TreeViewTest, HitTestFindsTheVisibleRow)
{
    HWND tree = MakeTree();
    HTREEITEM root = Insert(tree, TVI_ROOT, TVI_LAST, L"GigE");
    HTREEITEM camera = Insert(tree, root, TVI_LAST, L"Camera 1");
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    RECT rect{};
    std::memcpy(&rect, &camera, sizeof camera); // the item goes in, its rectangle comes out
    // TRUE asks for the rectangle of the label alone, so a point two pixels inside it must report
    // TVHT_ONITEMLABEL and not the button or the indent.
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
    TVHITTESTINFO hit{{rect.left + 2, rect.top + 2}, 0, nullptr};
    EXPECT_EQ(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)),
              reinterpret_cast<LRESULT>(camera));
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMLABEL));
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    // The first request overwrote the handle with coordinates, so it has to be copied in again.
    // This time the call fails, because an item under a collapsed parent has no row on screen.
    std::memcpy(&rect, &camera, sizeof camera); // the item goes in, its rectangle comes out
    EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
}

class TooltipTest : public ControlTest {};

TEST_F(TooltipTest, ToolsHitTestTextsAndTheTipAfterTheDelay)
{
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0,
                               0, 0, 0, m_parent, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    const wchar_t* names[] = {L"Black", L"Brown"};
    for (UINT i = 0; i < 2; ++i) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = m_parent;
        tool.uId = i + 1;
        // The tools lie side by side, 20 pixels wide: tool 1 covers x from 0 to 20, tool 2 from 20
        // to 40, and the callback tool added below takes 40 to 60.
        tool.rect = RECT{static_cast<LONG>(20 * i), 0, static_cast<LONG>(20 * i + 20), 20};
        tool.lpszText = const_cast<LPWSTR>(names[i]);
        EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    }
    TTTOOLINFOW callback{};
    callback.cbSize = sizeof(callback);
    callback.hwnd = m_parent;
    callback.uId = 3;
    callback.rect = RECT{40, 0, 60, 20};
    callback.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&callback));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 3);

    TTHITTESTINFOW hit{};
    hit.hwnd = m_parent;
    // x = 25 falls into the second tool's range, so the id found is 2.
    hit.pt = POINT{25, 5};
    ASSERT_TRUE(SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(hit.ti.uId, 2u);

    // Returning true marks the message as handled with the given result; false leaves it to the
    // normal path. The message must be tested before the code is read, because lParam is a pointer
    // to a notification header only for WM_NOTIFY.
    Parent().onMessage = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (msg != WM_NOTIFY || header->code != TTN_GETDISPINFOW)
            return false;
        std::wcscpy(reinterpret_cast<NMTTDISPINFOW*>(lParam)->szText, L"Custom");
        *result = 0;
        return true;
    };
    wchar_t text[80] = {};
    TTTOOLINFOW query{};
    query.cbSize = sizeof(query);
    query.hwnd = m_parent;
    query.uId = 3;
    query.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(text, L"Custom") << "a callback tool asks its window";

    // Ten milliseconds keep the wait below short.
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
    MSG move{m_parent, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
    // The tooltip learns of the mouse only through relayed messages. This move at (5, 5) enters
    // tool 1 and starts the delay.
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    TTTOOLINFOW current{};
    current.cbSize = sizeof(current);
    // The tip appears only after the delay has passed, so messages must be pumped until a current
    // tool is reported; asking right after the move would be too early.
    EXPECT_TRUE(PumpUntil([&] {
        return SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current)) != 0;
    }));
    EXPECT_EQ(current.uId, 1u);
    MSG press{m_parent, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5), 0, {}};
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&press));
    EXPECT_FALSE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, 0)) << "a click takes the tip away";
    DestroyWindow(tip);
}

class ImageListTest : public ControlTest {};

// The two halves become separate images when the strip is cut, and a 2 by 2 magenta dot at pixels
// 1 and 2 of the left half serves as the part to be masked out. The caller owns the bitmap and
// must delete it.
HBITMAP StripBitmap(int width, int height, COLORREF left, COLORREF right)
{
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(screen, bitmap);
    RECT a{0, 0, width / 2, height}, b{width / 2, 0, width, height};
    HBRUSH first = CreateSolidBrush(left), second = CreateSolidBrush(right);
    FillRect(screen, &a, first);
    FillRect(screen, &b, second);
    RECT dot{1, 1, 3, 3};
    HBRUSH mark = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(screen, &dot, mark);
    // The bitmap has to leave the device context before that is deleted, so the caller receives
    // one that can be selected elsewhere.
    SelectObject(screen, old);
    DeleteObject(first);
    DeleteObject(second);
    DeleteObject(mark);
    DeleteDC(screen);
    return bitmap;
}

TEST_F(ImageListTest, StripsMaskColourAndDrawing)
{
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 0, 4);
    ASSERT_NE(list, nullptr);
    HBITMAP strip = StripBitmap(16, 8, RGB(200, 0, 0), RGB(0, 0, 200));
    // The return value is the index of the first image added, 0 in an empty list, not the number
    // of images. Magenta is the colour that becomes transparent.
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2) << "a 16-pixel strip holds two 8-pixel images";
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 8);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, 8, 8);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 8, 8};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // A background unlike every colour in the strip shows which pixels were drawn: (1, 1) lies in
    // the magenta dot and stays green, (5, 5) takes the red of the left half.
    FillRect(dc, &all, green);
    ASSERT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0)) << "masked pixels leave the background";
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(200, 0, 0));
    SelectObject(dc, old);
    DeleteObject(green);
    DeleteObject(target);
    DeleteDC(dc);

    HICON icon = ImageList_GetIcon(list, 1, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    // Index -1 appends, so with two images present the icon becomes number 2.
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 2);
    // Removing image 0 leaves two of the three, which then move down. An index outside the list,
    // such as 5, is refused, and -1 removes all of them.
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_FALSE(ImageList_Remove(list, 5));
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    // The list keeps its own copies, so the icon and the strip still belong to the test and are
    // released here.
    DestroyIcon(icon);
    DeleteObject(strip);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A second destroy must report failure and not free the list twice.
    EXPECT_FALSE(ImageList_Destroy(list));
}

} // namespace
