// Tree views. Items (handles never reused in a process), their texts, images, states and
// lParam, the selection and the expansion are kept here, with the geometry of the visible rows
// (TVM_GETITEMRECT, TVM_HITTEST). Selecting sends TVN_SELCHANGING (a nonzero answer keeps the
// selection) and TVN_SELCHANGED; expanding by the user, and the first TVM_EXPAND of an item,
// send TVN_ITEMEXPANDING (a nonzero answer refuses) and TVN_ITEMEXPANDED, as on Windows; a
// double click toggles the item unless the parent answers NM_DBLCLK with nonzero.
#include "controls/ControlRegistry.h"
#include "controls/ImageListInternal.h"
#include "controls/StringList.h"

#include "win32/dialog.h"
#include "win32/input.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <atomic>
#include <map>
#include <vector>

namespace platform::user {

namespace {

// These bits start at kDirtyFirstOwn so that they cannot collide with the base class's bits, such
// as kDirtyStyle. kDirtyTree makes Apply rebuild every widget item from the nodes, and the other
// three ask only for the current item, a scroll or the palette.
constexpr unsigned kDirtyTree = kDirtyFirstOwn << 0;
constexpr unsigned kDirtySelection = kDirtyFirstOwn << 1;
constexpr unsigned kDirtyEnsure = kDirtyFirstOwn << 2;
constexpr unsigned kDirtyColors = kDirtyFirstOwn << 3;
// Data role under which each widget item carries its HTREEITEM. Apply writes it and HandleOf reads
// it back.
constexpr int kHandleRole = Qt::UserRole + 7;

// The counter is shared by all tree views in the process and is atomic because each control locks
// only its own mutex. The first handle is 0x00100000, the next 0x00100002, so a handle from one
// tree is not found in another tree's map.
std::atomic<uintptr_t> g_nextHandle{0x00100000};

// One item of the tree. Its own handle is not stored here because it is the key in m_nodes. A null
// parent means a top-level item.
struct TvNode {
    HTREEITEM parent = nullptr;
    std::vector<HTREEITEM> children;
    std::wstring text;
    int image = 0;
    int selectedImage = 0;
    // TVIS_ bits. TVIS_EXPANDED decides which rows VisibleItems lists. TVIS_SELECTED follows
    // m_selected and is masked out of whatever callers pass to Insert and SetItem.
    UINT state = 0;
    LPARAM param = 0;
    int childrenHint = 0; // cChildren: nonzero shows a button before children exist
};

uintptr_t Key(HTREEITEM item)
{
    return reinterpret_cast<uintptr_t>(item);
}

class TreeViewControl : public Control {
public:
    TreeViewControl(HWND hwnd, const CREATESTRUCTW* /*create*/)
        : Control(hwnd), m_background(CLR_NONE), m_textColor(CLR_NONE)
    {}

    // The User methods carry out what the user did. Widget signals reach them through Post, while
    // UserKey is called for WM_KEYDOWN.
    void UserSelect(HTREEITEM item);
    void UserExpand(HTREEITEM item, bool expand);
    void UserCheck(HTREEITEM item, bool checked);
    void UserClick(UINT code, HTREEITEM item);
    void UserKey(UINT vk);
    void UserScrolled(int top);
    bool PeerEvent(QWidget* target, QEvent* event) override;

protected:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget() override;
    void Apply(QWidget* widget, unsigned dirty) override;

private:
    // Tree walking (lock held).
    TvNode* Node(HTREEITEM item);
    const TvNode* Node(HTREEITEM item) const;
    std::vector<HTREEITEM>& SiblingsOf(HTREEITEM item);
    const std::vector<HTREEITEM>* ChildrenOf(HTREEITEM parent) const;
    std::vector<HTREEITEM> VisibleItems() const;
    int Level(HTREEITEM item) const;
    HTREEITEM Next(HTREEITEM item, UINT code) const;
    int ItemHeight() const;
    bool HasChildren(const TvNode& node) const
    {
        return !node.children.empty() || node.childrenHint;
    }

    HTREEITEM Insert(const TVINSERTSTRUCTW* insert);
    BOOL Delete(HTREEITEM item);
    void DeleteSubtree(HTREEITEM item, std::vector<std::pair<HTREEITEM, LPARAM>>* removed);
    BOOL Expand(HTREEITEM item, UINT code, bool user);
    BOOL Select(HTREEITEM item, UINT action);
    BOOL GetItem(TVITEMW* item) const;
    BOOL SetItem(const TVITEMW* item);
    BOOL ItemRect(bool textOnly, RECT* rect) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    BOOL SortChildren(HTREEITEM parent, bool recurse, PFNTVCOMPARE compare, LPARAM param);
    void FillItem(HTREEITEM item, TVITEMW* out) const;
    // Takes the lock itself only to copy the items and sends after releasing it, so the parent's
    // handler can change the tree. Callers must look nodes up again afterwards.
    LRESULT NotifyTree(UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem);

    // Owns every item. Each handle listed in m_roots or in a children vector has an entry here, so
    // inserting and deleting must change both together. Adding entries to a std::map does not move
    // the existing ones, so a TvNode pointer holds until that entry is erased.
    std::map<uintptr_t, TvNode> m_nodes;
    std::vector<HTREEITEM> m_roots;
    HTREEITEM m_selected = nullptr;
    HTREEITEM m_dropHilite = nullptr;
    // Item that Apply scrolls to when kDirtyEnsure is set. It may outlive its node, in which case
    // no widget item matches and nothing scrolls.
    HTREEITEM m_ensure = nullptr;
    // An index into VisibleItems, not a pixel offset. It can lie past the last row after items
    // collapse, so readers check the range.
    int m_top = 0; // first visible row
    int m_indent = 19;
    // Zero means that ItemHeight derives the height from the font and the image list.
    int m_itemHeight = 0;
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_stateImages = nullptr;
    // CLR_NONE in either colour means that none was set, and Apply then leaves the palette entry
    // alone.
    COLORREF m_background;
    COLORREF m_textColor;
};

TvNode* TreeViewControl::Node(HTREEITEM item)
{
    // Uses find rather than operator[] so that a null, stale or foreign handle gives nullptr
    // instead of creating an empty node. Callers rely on this to validate handles and to end walks
    // at a null parent.
    auto it = m_nodes.find(Key(item));
    return it == m_nodes.end() ? nullptr : &it->second;
}

const TvNode* TreeViewControl::Node(HTREEITEM item) const
{
    auto it = m_nodes.find(Key(item));
    return it == m_nodes.end() ? nullptr : &it->second;
}

// A top-level item has a null parent, which Node does not find, so the answer is m_roots. An
// unknown item also gets m_roots, so the item must still have its node when this is called.
std::vector<HTREEITEM>& TreeViewControl::SiblingsOf(HTREEITEM item)
{
    TvNode* node = Node(item);
    TvNode* parent = node ? Node(node->parent) : nullptr;
    return parent ? parent->children : m_roots;
}

// Null and TVI_ROOT both mean the top level. A nullptr result means that the parent is unknown,
// which differs from an empty list for an item without children.
const std::vector<HTREEITEM>* TreeViewControl::ChildrenOf(HTREEITEM parent) const
{
    if (!parent || parent == TVI_ROOT)
        return &m_roots;
    const TvNode* node = Node(parent);
    return node ? &node->children : nullptr;
}

// Lists the rows from top to bottom by a depth-first walk with an explicit stack. Children are
// pushed in reverse so that the first one is popped first. With roots A and B and A expanded to A1
// and A2, the stack goes from B, A to B, A2, A1, and the result is A, A1, A2, B.
std::vector<HTREEITEM> TreeViewControl::VisibleItems() const
{
    std::vector<HTREEITEM> visible;
    std::vector<HTREEITEM> stack(m_roots.rbegin(), m_roots.rend());
    while (!stack.empty()) {
        HTREEITEM item = stack.back();
        stack.pop_back();
        visible.push_back(item);
        const TvNode* node = Node(item);
        // Descendants of a collapsed item are skipped even if their own expanded bit is set. That
        // bit stays, so they reappear as they were when the ancestor opens again.
        if (node && (node->state & TVIS_EXPANDED))
            stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
    }
    return visible;
}

// Counts the ancestors, so a top-level item is at level 0 and its child at level 1. An unknown
// item also gives 0.
int TreeViewControl::Level(HTREEITEM item) const
{
    int level = 0;
    for (const TvNode* node = Node(item); node && node->parent; node = Node(node->parent))
        ++level;
    return level;
}

int TreeViewControl::ItemHeight() const
{
    if (m_itemHeight > 0)
        return m_itemHeight;
    QSize image = ImageListSize(m_images);
    // The taller of text and image sets the row height. With a font height of 13 and 16-pixel
    // images this is max(16, 17), so 17.
    return std::max(FontHeight(Font()) + 3, image.height() + 1);
}

// Answers the TVM_GETNEXTITEM relations and also serves Delete and UserKey. It takes no lock
// itself, so the caller must hold it. Codes that do not depend on the item ignore the argument.
HTREEITEM TreeViewControl::Next(HTREEITEM item, UINT code) const
{
    const TvNode* node = Node(item);
    auto siblingAt = [&](int step) -> HTREEITEM {
        if (!node)
            return nullptr;
        const TvNode* parent = Node(node->parent);
        const std::vector<HTREEITEM>& siblings = parent ? parent->children : m_roots;
        auto it = std::find(siblings.begin(), siblings.end(), item);
        if (it == siblings.end())
            return nullptr;
        // The index is kept signed so that stepping back from the first sibling gives -1, which
        // the range check turns into nullptr instead of wrapping round.
        auto index = (it - siblings.begin()) + step;
        return index >= 0 && index < static_cast<std::ptrdiff_t>(siblings.size())
                   ? siblings[static_cast<size_t>(index)]
                   : nullptr;
    };
    switch (code) {
    case TVGN_ROOT:
    case TVGN_FIRSTVISIBLE:
        if (code == TVGN_FIRSTVISIBLE) {
            auto visible = VisibleItems();
            return m_top < static_cast<int>(visible.size()) ? visible[static_cast<size_t>(m_top)]
                                                            : nullptr;
        }
        return m_roots.empty() ? nullptr : m_roots.front();
    case TVGN_NEXT:
        return siblingAt(1);
    case TVGN_PREVIOUS:
        return siblingAt(-1);
    case TVGN_PARENT:
        return node ? node->parent : nullptr;
    case TVGN_CHILD: {
        // Null or TVI_ROOT has no node but stands for the invisible root, whose first child is the
        // first top-level item.
        if (!item || item == TVI_ROOT)
            return m_roots.empty() ? nullptr : m_roots.front();
        return node && !node->children.empty() ? node->children.front() : nullptr;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        // Neighbours are taken from the list of rows, so they may have another parent or level. An
        // item hidden under a collapsed ancestor is not in the list and gives nullptr.
        auto visible = VisibleItems();
        auto it = std::find(visible.begin(), visible.end(), item);
        if (it == visible.end())
            return nullptr;
        if (code == TVGN_NEXTVISIBLE)
            return it + 1 == visible.end() ? nullptr : *(it + 1);
        return it == visible.begin() ? nullptr : *(it - 1);
    }
    // The last row of the expanded tree, even if it is scrolled out of the window.
    case TVGN_LASTVISIBLE: {
        auto visible = VisibleItems();
        return visible.empty() ? nullptr : visible.back();
    }
    case TVGN_CARET:
        return m_selected;
    case TVGN_DROPHILITE:
        return m_dropHilite;
    default:
        return nullptr;
    }
}

// A null or unknown item leaves state and lParam at zero, as happens for the old item when nothing
// was selected. The text is not passed on.
void TreeViewControl::FillItem(HTREEITEM item, TVITEMW* out) const
{
    *out = TVITEMW{};
    out->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    out->hItem = item;
    if (const TvNode* node = Node(item)) {
        out->state = node->state;
        out->lParam = node->param;
    }
}

// Returns the parent's answer, which Expand and Select read as a refusal when it is nonzero for
// the "ING" codes. The structure lives on this stack frame, so its address holds only during the
// call.
LRESULT TreeViewControl::NotifyTree(UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem)
{
    NMTREEVIEWW notify{};
    notify.action = action;
    {
        std::lock_guard guard(Mutex());
        FillItem(oldItem, &notify.itemOld);
        FillItem(newItem, &notify.itemNew);
    }
    return NotifyHeader(code, &notify.hdr);
}

// Builds the node from the fields named in the mask before locking, then links it into the sibling
// list and the map under one lock. Returns null for a null structure or an unknown parent.
HTREEITEM TreeViewControl::Insert(const TVINSERTSTRUCTW* insert)
{
    if (!insert)
        return nullptr;
    TvNode node;
    const TVITEMW& item = insert->item;
    // LPSTR_TEXTCALLBACKW is a marker value and not a readable string, so it must be ruled out
    // before the copy.
    if ((item.mask & TVIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACKW)
        node.text = item.pszText;
    if (item.mask & TVIF_IMAGE)
        node.image = item.iImage;
    // Without an image of its own for the selected state, the item keeps its normal image when
    // selected. This must follow the reading of iImage.
    node.selectedImage = (item.mask & TVIF_SELECTEDIMAGE) ? item.iSelectedImage : node.image;
    if (item.mask & TVIF_PARAM)
        node.param = item.lParam;
    // TVIS_SELECTED is dropped because only Select may set it, together with m_selected and the
    // notifications.
    if (item.mask & TVIF_STATE)
        node.state = item.state & item.stateMask & ~TVIS_SELECTED;
    if (item.mask & TVIF_CHILDREN)
        node.childrenHint = item.cChildren;
    HTREEITEM handle = nullptr;
    {
        std::lock_guard guard(Mutex());
        // TVI_ROOT is stored as null so that walks up the parents end there.
        HTREEITEM parent = insert->hParent == TVI_ROOT ? nullptr : insert->hParent;
        if (parent && !Node(parent))
            return nullptr;
        node.parent = parent;
        std::vector<HTREEITEM>& siblings = parent ? Node(parent)->children : m_roots;
        handle = reinterpret_cast<HTREEITEM>(g_nextHandle.fetch_add(2));
        // The default is to append. It also covers a null hInsertAfter, TVI_LAST and a handle that
        // is not among these siblings.
        size_t position = siblings.size();
        HTREEITEM after = insert->hInsertAfter;
        if (after == TVI_FIRST) {
            position = 0;
        } else if (after == TVI_SORT) {
            // Goes past the siblings that compare lower or equal and stops at the first greater
            // one, so equal texts keep their order of insertion. Inserting "fig" between "apple"
            // and "pear" gives position 1. The place is right only if the siblings are already in
            // order.
            position = 0;
            while (position < siblings.size() &&
                   StringList::CompareNoCase(Node(siblings[position])->text, node.text) <= 0)
                ++position;
        } else if (after && after != TVI_LAST) {
            auto it = std::find(siblings.begin(), siblings.end(), after);
            if (it != siblings.end())
                position = static_cast<size_t>(it - siblings.begin()) + 1;
        }
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(position), handle);
        // The move must come last because the sorted insertion above still reads node.text.
        m_nodes[Key(handle)] = std::move(node);
    }
    MarkDirty(kDirtyTree);
    return handle;
}

// Erases an item and all its descendants, children first, and records each handle with its lParam
// so that the caller can notify after unlocking. It does not take the item out of its parent's
// list; the caller must do that. The lock must be held.
void TreeViewControl::DeleteSubtree(HTREEITEM item,
                                    std::vector<std::pair<HTREEITEM, LPARAM>>* removed)
{
    TvNode* node = Node(item);
    if (!node)
        return;
    std::vector<HTREEITEM> children = node->children;
    for (HTREEITEM child : children)
        DeleteSubtree(child, removed);
    node = Node(item);
    removed->emplace_back(item, node->param);
    // The drop highlight must not keep naming an erased item.
    if (m_dropHilite == item)
        m_dropHilite = nullptr;
    m_nodes.erase(Key(item));
}

// Works in steps: pick a new selection under the lock, select it unlocked, unlink and erase under
// the lock, then notify unlocked. The parent's handlers can run in between, so the item is looked
// up again.
BOOL TreeViewControl::Delete(HTREEITEM item)
{
    // Null and TVI_ROOT both empty the whole tree, which always succeeds and sends no selection
    // notifications.
    bool all = !item || item == TVI_ROOT;
    HTREEITEM replacement = nullptr;
    bool moveSelection = false;
    {
        std::lock_guard guard(Mutex());
        if (!all && !Node(item))
            return FALSE;
        if (!all && m_selected) {
            // Walks from the selected item up to the root. Meeting the doomed item means that the
            // selection is that item or lies below it and has to move.
            for (HTREEITEM walk = m_selected; walk;
                 walk = Node(walk) ? Node(walk)->parent : nullptr) {
                if (walk == item) {
                    moveSelection = true;
                    break;
                }
            }
            if (moveSelection) {
                // The next sibling is preferred, then the previous one, then the parent. For a
                // lone top-level item all three are null, and the selection is cleared.
                replacement = Next(item, TVGN_NEXT);
                if (!replacement)
                    replacement = Next(item, TVGN_PREVIOUS);
                if (!replacement)
                    replacement = Node(item)->parent;
            }
        }
    }
    // The selection moves while the old item still exists, so the selection notifications can
    // carry its state and lParam.
    if (moveSelection)
        Select(replacement, TVC_UNKNOWN);
    std::vector<std::pair<HTREEITEM, LPARAM>> removed;
    {
        std::lock_guard guard(Mutex());
        if (all) {
            std::vector<HTREEITEM> roots = m_roots;
            for (HTREEITEM root : roots)
                DeleteSubtree(root, &removed);
            m_roots.clear();
            m_selected = nullptr;
            m_top = 0;
        } else if (Node(item)) {
            std::vector<HTREEITEM>& siblings = SiblingsOf(item);
            // The unlinking must come before DeleteSubtree, because SiblingsOf finds the parent
            // through the item's node and would fall back to m_roots once the node is gone.
            siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
            DeleteSubtree(item, &removed);
            // Reached when the parent refused the selection change: the selected item is gone all
            // the same, so the selection is dropped without a further notification.
            if (m_selected && !Node(m_selected))
                m_selected = nullptr;
        }
    }
    // Sent after the nodes are erased, so the handle and lParam come from the recorded list.
    // Deleting P with children C1 and C2 reports C1, C2, then P.
    for (auto& [handle, param] : removed) {
        NMTREEVIEWW notify{};
        notify.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        notify.itemOld.hItem = handle;
        notify.itemOld.lParam = param;
        NotifyHeader(TVN_DELETEITEMW, &notify.hdr);
    }
    MarkDirty(kDirtyTree);
    return TRUE;
}

// Decides under the lock what would change, asks the parent unlocked, then applies the change
// under the lock. The user flag forces the notifications. Returns FALSE for an unknown item, a
// missing action, an item with nothing to expand or a refusal.
BOOL TreeViewControl::Expand(HTREEITEM item, UINT code, bool user)
{
    // The low two bits hold collapse (1), expand (2) or toggle (3), and TVE_COLLAPSERESET (0x8000)
    // is a separate flag. So 0x8001 gives action 1, a collapse with reset.
    UINT action = code & 3;
    bool expand = false;
    bool notify = user;
    {
        std::lock_guard guard(Mutex());
        TvNode* node = Node(item);
        if (!node || !action)
            return FALSE;
        bool expanded = (node->state & TVIS_EXPANDED) != 0;
        expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
        // An item with only a children hint may expand, which lets the parent insert the real
        // children while it handles TVN_ITEMEXPANDING.
        if (expand && !HasChildren(*node))
            return FALSE;
        // An item already in the wanted state succeeds silently. A collapse with reset goes on
        // even for a collapsed item, because its children still have to be dropped.
        if (expand == expanded && !(code & TVE_COLLAPSERESET))
            return TRUE;
        // Only the first TVM_EXPAND of an item tells the parent, as on Windows.
        notify = user || !(node->state & TVIS_EXPANDEDONCE);
    }
    UINT notifyAction = expand ? TVE_EXPAND : TVE_COLLAPSE;
    // The user may already have opened or closed the row in the widget. After a refusal the
    // rebuild puts the widget back to the node's state.
    if (notify && NotifyTree(TVN_ITEMEXPANDINGW, notifyAction, nullptr, item)) {
        MarkDirty(kDirtyTree);
        return FALSE;
    }
    std::vector<std::pair<HTREEITEM, LPARAM>> removed;
    {
        std::lock_guard guard(Mutex());
        // The handler may have deleted the item or added children, so the pointer from the first
        // block must not be reused.
        TvNode* node = Node(item);
        if (!node)
            return FALSE;
        if (expand) {
            node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        } else {
            node->state &= ~TVIS_EXPANDED;
            if (code & TVE_COLLAPSERESET) {
                // Clearing this bit makes the next TVM_EXPAND notify the parent again, so it can
                // refill the item.
                node->state &= ~TVIS_EXPANDEDONCE;
                std::vector<HTREEITEM> children = node->children;
                for (HTREEITEM child : children)
                    DeleteSubtree(child, &removed);
                // DeleteSubtree erases only the nodes, so the list of their handles has to be
                // emptied here.
                if (TvNode* again = Node(item))
                    again->children.clear();
            }
        }
    }
    MarkDirty(kDirtyTree);
    if (notify)
        NotifyTree(TVN_ITEMEXPANDEDW, notifyAction, nullptr, item);
    return TRUE;
}

// A null item clears the selection. The checks run twice because the parent's TVN_SELCHANGING
// handler runs between them without the lock and may delete the item.
BOOL TreeViewControl::Select(HTREEITEM item, UINT action)
{
    HTREEITEM old = nullptr;
    {
        std::lock_guard guard(Mutex());
        if (item && !Node(item))
            return FALSE;
        old = m_selected;
        // Selecting the current item again succeeds without notifying. This also ends the round
        // trip when the widget reports a selection that the control already has.
        if (old == item)
            return TRUE;
    }
    // After a refusal m_selected is unchanged, but the widget may already show the new row.
    // Marking the selection dirty makes Apply set it back.
    if (NotifyTree(TVN_SELCHANGINGW, action, old, item)) {
        MarkDirty(kDirtySelection);
        return FALSE;
    }
    {
        std::lock_guard guard(Mutex());
        if (item && !Node(item))
            return FALSE;
        // Node gives nullptr if nothing was selected or if the handler deleted the old item, so
        // both cases need no special treatment.
        if (TvNode* previous = Node(old))
            previous->state &= ~TVIS_SELECTED;
        m_selected = item;
        if (TvNode* node = Node(item)) {
            node->state |= TVIS_SELECTED;
            // The new selection is made visible: its ancestors open.
            for (TvNode* up = Node(node->parent); up; up = Node(up->parent))
                up->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        }
        m_ensure = item;
    }
    // The tree is rebuilt as well because ancestors may have opened and because the selected item
    // shows a different image, which is chosen when the widget items are built.
    MarkDirty(kDirtySelection | kDirtyTree | kDirtyEnsure);
    NotifyTree(TVN_SELCHANGEDW, action, old, item);
    return TRUE;
}

BOOL TreeViewControl::GetItem(TVITEMW* item) const
{
    std::lock_guard guard(Mutex());
    const TvNode* node = item ? Node(item->hItem) : nullptr;
    if (!node)
        return FALSE;
    if (item->mask & TVIF_TEXT)
        CopyTextOut(node->text, item->pszText, item->cchTextMax);
    if (item->mask & TVIF_IMAGE)
        item->iImage = node->image;
    if (item->mask & TVIF_SELECTEDIMAGE)
        item->iSelectedImage = node->selectedImage;
    if (item->mask & TVIF_PARAM)
        item->lParam = node->param;
    // Only the bits asked for are returned, so a caller that leaves stateMask at zero gets zero.
    if (item->mask & TVIF_STATE)
        item->state = node->state & item->stateMask;
    // The answer is 1 for real children and for any nonzero hint, otherwise 0.
    if (item->mask & TVIF_CHILDREN)
        item->cChildren = node->children.empty() ? (node->childrenHint ? 1 : 0) : 1;
    return TRUE;
}

BOOL TreeViewControl::SetItem(const TVITEMW* item)
{
    {
        std::lock_guard guard(Mutex());
        TvNode* node = item ? Node(item->hItem) : nullptr;
        if (!node)
            return FALSE;
        // The marker for callback text is not a string, so the stored text stays as it is.
        if ((item->mask & TVIF_TEXT) && item->pszText != LPSTR_TEXTCALLBACKW)
            node->text = TextIn(item->pszText);
        if (item->mask & TVIF_IMAGE)
            node->image = item->iImage;
        if (item->mask & TVIF_SELECTEDIMAGE)
            node->selectedImage = item->iSelectedImage;
        if (item->mask & TVIF_PARAM)
            node->param = item->lParam;
        if (item->mask & TVIF_STATE) {
            // The selected bit can be changed only through Select. Other masked bits,
            // TVIS_EXPANDED included, change here without any notification.
            UINT mask = item->stateMask & ~TVIS_SELECTED;
            // Bits outside the mask survive. State 0x1020 with mask 0xF000 and new value 0x2000
            // becomes 0x2020, so the state image changes and the expanded bit stays.
            node->state = (node->state & ~mask) | (item->state & mask);
        }
        if (item->mask & TVIF_CHILDREN)
            node->childrenHint = item->cChildren;
    }
    MarkDirty(kDirtyTree);
    return TRUE;
}

BOOL TreeViewControl::ItemRect(bool textOnly, RECT* rect) const
{
    if (!rect)
        return FALSE;
    // TVM_GETITEMRECT passes the item handle in the first bytes of the rectangle that receives the
    // answer, so it must be read before anything is written there.
    HTREEITEM item = *reinterpret_cast<const HTREEITEM*>(rect);
    std::lock_guard guard(Mutex());
    if (!Node(item))
        return FALSE;
    auto visible = VisibleItems();
    auto it = std::find(visible.begin(), visible.end(), item);
    if (it == visible.end())
        return FALSE;
    // Counted from the top row, so items scrolled off above get negative coordinates. Row 5 with
    // m_top 3 and a height of 17 gives row 2, which spans 34 to 51.
    int row = static_cast<int>(it - visible.begin()) - m_top;
    int height = ItemHeight();
    RECT client{};
    GetClientRect(Hwnd(), &client);
    if (!textOnly) {
        *rect = RECT{0, row * height, client.right, (row + 1) * height};
        return TRUE;
    }
    bool rootLines = (Style() & TVS_LINESATROOT) != 0;
    // Each level takes one indent, plus one more if lines at the root need a column. A level 1
    // item with root lines and an indent of 19 starts at 38, and its text at 57 beside 16-pixel
    // images. HitTest repeats this sum, so the two must change together.
    int left = (Level(item) + (rootLines ? 1 : 0)) * m_indent;
    QSize image = ImageListSize(m_images);
    if (!image.isEmpty())
        left += image.width() + 3;
    int width = MeasureText(Font(), Node(item)->text).cx + 4;
    *rect = RECT{left, row * height, left + width, (row + 1) * height};
    return TRUE;
}

// The reverse of ItemRect: the row comes from y and the part of the item from x. Returns the same
// handle that it stores in info, or null when no row is hit.
HTREEITEM TreeViewControl::HitTest(TVHITTESTINFO* info) const
{
    if (!info)
        return nullptr;
    std::lock_guard guard(Mutex());
    info->flags = TVHT_NOWHERE;
    info->hItem = nullptr;
    int height = ItemHeight();
    auto visible = VisibleItems();
    // Negative y is handled apart because integer division rounds toward zero, so -5 / 17 would
    // wrongly hit the top row. With a height of 17 and m_top 3, y = 40 gives 2 + 3, row 5.
    int row = info->pt.y >= 0 ? info->pt.y / std::max(1, height) + m_top : -1;
    if (row < 0 || row >= static_cast<int>(visible.size()))
        return nullptr;
    HTREEITEM item = visible[static_cast<size_t>(row)];
    bool rootLines = (Style() & TVS_LINESATROOT) != 0;
    int indent = (Level(item) + (rootLines ? 1 : 0)) * m_indent;
    QSize image = ImageListSize(m_images);
    int imageRight = indent + (image.isEmpty() ? 0 : image.width() + 3);
    int textRight = imageRight + MeasureText(Font(), Node(item)->text).cx + 4;
    // The button is the last indent-wide column before the item. With an indent edge of 38 and a
    // step of 19 it covers x from 19 to 37, and only for items that have or announce children.
    if (info->pt.x < indent)
        info->flags = (info->pt.x >= indent - m_indent && HasChildren(*Node(item)))
                          ? TVHT_ONITEMBUTTON
                          : TVHT_ONITEMINDENT;
    else if (info->pt.x < imageRight)
        info->flags = TVHT_ONITEMICON;
    else if (info->pt.x < textRight)
        info->flags = TVHT_ONITEMLABEL;
    else
        info->flags = TVHT_ONITEMRIGHT;
    info->hItem = item;
    return item;
}

BOOL TreeViewControl::SortChildren(HTREEITEM parent, bool recurse, PFNTVCOMPARE compare,
                                   LPARAM param)
{
    std::vector<HTREEITEM> children;
    // A copy of the texts and lParams, so that the sort never touches the nodes while the lock is
    // free.
    std::map<HTREEITEM, std::pair<std::wstring, LPARAM>> keys;
    {
        std::lock_guard guard(Mutex());
        const std::vector<HTREEITEM>* list = ChildrenOf(parent);
        if (!list)
            return FALSE;
        children = *list;
        for (HTREEITEM child : children)
            keys[child] = {Node(child)->text, Node(child)->param};
    }
    // A caller's comparison runs without the control's lock.
    std::stable_sort(children.begin(), children.end(), [&](HTREEITEM a, HTREEITEM b) {
        // The callback gets the two items' lParams and the caller's own value, not the handles.
        // Only a negative answer means "before", and the stable sort keeps equal items in their
        // order.
        if (compare)
            return compare(keys[a].second, keys[b].second, param) < 0;
        return StringList::CompareNoCase(keys[a].first, keys[b].first) < 0;
    });
    {
        std::lock_guard guard(Mutex());
        std::vector<HTREEITEM>* list = const_cast<std::vector<HTREEITEM>*>(ChildrenOf(parent));
        // A different count means that children came or went while the comparison ran, so the
        // outdated order is not written back.
        if (!list || list->size() != children.size())
            return FALSE;
        *list = children;
    }
    if (recurse) {
        // Each level is locked, sorted and stored by itself. A child without children just sorts
        // an empty list.
        for (HTREEITEM child : children)
            SortChildren(child, true, compare, param);
    }
    MarkDirty(kDirtyTree);
    return TRUE;
}

LRESULT TreeViewControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Meaningful only for messages that carry an item handle in lParam; the others cast lParam or
    // wParam themselves.
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    switch (msg) {
    case TVM_INSERTITEMW:
        return reinterpret_cast<LRESULT>(Insert(reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
    case TVM_DELETEITEM:
        return Delete(item);
    case TVM_EXPAND:
        return Expand(item, static_cast<UINT>(wParam), false);
    case TVM_GETNEXTITEM: {
        std::lock_guard guard(Mutex());
        return reinterpret_cast<LRESULT>(Next(item, static_cast<UINT>(wParam)));
    }
    case TVM_SELECTITEM:
        if (wParam == TVGN_CARET)
            return Select(item, TVC_UNKNOWN);
        if (wParam == TVGN_DROPHILITE) {
            {
                std::lock_guard guard(Mutex());
                if (TvNode* old = Node(m_dropHilite))
                    old->state &= ~TVIS_DROPHILITED;
                // A null or unknown handle removes the highlight. The old item's bit is cleared
                // first, so moving the highlight leaves nothing behind.
                m_dropHilite = Node(item) ? item : nullptr;
                if (TvNode* node = Node(m_dropHilite))
                    node->state |= TVIS_DROPHILITED;
            }
            MarkDirty(kDirtyTree);
            return TRUE;
        }
        if (wParam == TVGN_FIRSTVISIBLE) {
            std::lock_guard guard(Mutex());
            auto visible = VisibleItems();
            auto it = std::find(visible.begin(), visible.end(), item);
            if (it == visible.end())
                return FALSE;
            m_top = static_cast<int>(it - visible.begin());
            m_ensure = item;
            return TRUE;
        }
        return FALSE;
    case TVM_GETITEMW:
        return GetItem(reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW:
        return SetItem(reinterpret_cast<const TVITEMW*>(lParam));
    case TVM_GETCOUNT: {
        std::lock_guard guard(Mutex());
        return static_cast<LRESULT>(m_nodes.size());
    }
    case TVM_GETINDENT: {
        std::lock_guard guard(Mutex());
        return m_indent;
    }
    case TVM_SETINDENT: {
        {
            std::lock_guard guard(Mutex());
            m_indent = std::max(1, static_cast<int>(wParam));
        }
        MarkDirty(kDirtyTree);
        return 0;
    }
    case TVM_SETIMAGELIST: {
        HIMAGELIST old = nullptr;
        {
            std::lock_guard guard(Mutex());
            // Only TVSIL_STATE picks the state list; any other value means the normal one. The
            // control just stores the handle and gives the previous one back to the caller.
            HIMAGELIST& slot = wParam == TVSIL_STATE ? m_stateImages : m_images;
            old = std::exchange(slot, reinterpret_cast<HIMAGELIST>(lParam));
        }
        MarkDirty(kDirtyTree);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST: {
        std::lock_guard guard(Mutex());
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? m_stateImages : m_images);
    }
    case TVM_GETITEMRECT:
        return ItemRect(wParam != 0, reinterpret_cast<RECT*>(lParam));
    case TVM_GETVISIBLECOUNT: {
        RECT client{};
        GetClientRect(Hwnd(), &client);
        std::lock_guard guard(Mutex());
        // Counts only rows that fit completely: 100 pixels with a height of 17 give 5.
        return client.bottom / std::max(1, ItemHeight());
    }
    case TVM_HITTEST:
        return reinterpret_cast<LRESULT>(HitTest(reinterpret_cast<TVHITTESTINFO*>(lParam)));
    case TVM_SORTCHILDREN:
        return SortChildren(item, wParam != 0, nullptr, 0);
    case TVM_SORTCHILDRENCB: {
        auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
        return sort ? SortChildren(sort->hParent, wParam != 0, sort->lpfnCompare, sort->lParam)
                    : FALSE;
    }
    case TVM_ENSUREVISIBLE: {
        {
            std::lock_guard guard(Mutex());
            TvNode* node = Node(item);
            if (!node)
                return FALSE;
            // Opens the ancestors directly, without asking or telling the parent, because a row
            // under a collapsed item cannot be scrolled to. The scrolling itself happens in Apply.
            for (TvNode* up = Node(node->parent); up; up = Node(up->parent))
                up->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            m_ensure = item;
        }
        MarkDirty(kDirtyTree | kDirtyEnsure);
        return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
        int old = 0;
        {
            std::lock_guard guard(Mutex());
            old = ItemHeight();
            // Read as a signed 16-bit value so that 0xFFFF arrives as -1, which restores the
            // derived height. A height of 0 becomes 1, because a stored 0 already means "derived".
            int height = static_cast<SHORT>(LOWORD(wParam));
            m_itemHeight = height == -1 ? 0 : std::max(1, height);
        }
        MarkDirty(kDirtyTree);
        return old;
    }
    case TVM_GETITEMHEIGHT: {
        std::lock_guard guard(Mutex());
        return ItemHeight();
    }
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
        COLORREF old = CLR_NONE;
        {
            std::lock_guard guard(Mutex());
            COLORREF& target = msg == TVM_SETBKCOLOR ? m_background : m_textColor;
            old = std::exchange(target, static_cast<COLORREF>(lParam));
        }
        MarkDirty(kDirtyColors);
        // The unset colour is returned as a true -1. CLR_NONE is an unsigned 32-bit value and
        // would otherwise widen to 4294967295 in a 64-bit LRESULT.
        return static_cast<LRESULT>(old == CLR_NONE ? static_cast<LRESULT>(-1) : old);
    }
    case TVM_GETBKCOLOR: {
        std::lock_guard guard(Mutex());
        return m_background == CLR_NONE ? static_cast<LRESULT>(-1) : m_background;
    }
    case TVM_GETTEXTCOLOR: {
        std::lock_guard guard(Mutex());
        return m_textColor == CLR_NONE ? static_cast<LRESULT>(-1) : m_textColor;
    }
    case TVM_GETITEMSTATE: {
        std::lock_guard guard(Mutex());
        const TvNode* node = Node(reinterpret_cast<HTREEITEM>(wParam));
        return node ? (node->state & static_cast<UINT>(lParam)) : 0;
    }
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move between controls, so that they arrive
        // here as WM_KEYDOWN.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        NMHDR header{};
        NotifyHeader(msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &header);
        return 0;
    }
    case WM_KEYDOWN:
        UserKey(static_cast<UINT>(wParam));
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

void TreeViewControl::UserSelect(HTREEITEM item)
{
    Select(item, TVC_BYMOUSE);
}

void TreeViewControl::UserExpand(HTREEITEM item, bool expand)
{
    Expand(item, expand ? TVE_EXPAND : TVE_COLLAPSE, true);
}

void TreeViewControl::UserCheck(HTREEITEM item, bool checked)
{
    TVITEMW change{};
    change.mask = TVIF_STATE | TVIF_HANDLE;
    change.hItem = item;
    // State image 1 is the empty box and 2 the checked one. The macro shifts the index by 12 bits,
    // so checked becomes 0x2000, which Apply shifts back to 2.
    change.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    change.stateMask = TVIS_STATEIMAGEMASK;
    SetItem(&change);
}

// The item is null when the click hit no row, and a double click there only notifies. The toggle
// counts as a user action, so the parent is asked again through TVN_ITEMEXPANDING.
void TreeViewControl::UserClick(UINT code, HTREEITEM item)
{
    NMHDR header{};
    LRESULT result = NotifyHeader(code, &header);
    if (code == NM_DBLCLK && !result && item)
        Expand(item, TVE_TOGGLE, true);
}

// The parent hears of the key first. Then up and down move the selection by one row, and right and
// left expand or collapse the selected item.
void TreeViewControl::UserKey(UINT vk)
{
    NMTVKEYDOWN notify{};
    notify.wVKey = static_cast<WORD>(vk);
    NotifyHeader(TVN_KEYDOWN, &notify.hdr);
    HTREEITEM next = nullptr;
    {
        std::lock_guard guard(Mutex());
        // Without a selection, the down key starts at the first top-level item and the up key does
        // nothing.
        if (vk == VK_DOWN)
            next = m_selected ? Next(m_selected, TVGN_NEXTVISIBLE) : Next(nullptr, TVGN_ROOT);
        else if (vk == VK_UP && m_selected)
            next = Next(m_selected, TVGN_PREVIOUSVISIBLE);
    }
    // Called after the lock is released, since Select notifies the parent. At the first or last
    // row next is null and the selection stays.
    if (next)
        Select(next, TVC_BYKEYBOARD);
    HTREEITEM selected = nullptr;
    {
        std::lock_guard guard(Mutex());
        // Read afresh because the parent's handlers may have changed the selection since the key
        // arrived.
        selected = m_selected;
    }
    if (selected && vk == VK_RIGHT)
        Expand(selected, TVE_EXPAND, true);
    else if (selected && vk == VK_LEFT)
        Expand(selected, TVE_COLLAPSE, true);
}

// Only records where the widget already is, so nothing is marked dirty.
void TreeViewControl::UserScrolled(int top)
{
    std::lock_guard guard(Mutex());
    m_top = std::max(0, top);
}

HTREEITEM HandleOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<HTREEITEM>(
                      static_cast<uintptr_t>(item->data(0, kHandleRole).toULongLong()))
                : nullptr;
}

// Widget handlers hand their work to the control through here. They keep a weak reference, so a
// waiting step does not itself own the control.
template <class Step>
void Post(const std::weak_ptr<Control>& weak, Step step)
{
    PostControlStep<TreeViewControl>(weak, std::move(step));
}

bool TreeViewControl::PeerEvent(QWidget* target, QEvent* event)
{
    auto* tree = qobject_cast<QTreeWidget*>(Widget());
    std::weak_ptr<Control> weak = weak_from_this();
    // The viewport also gets events of other kinds (the context-menu event after a right click).
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (tree && target == tree->viewport() && mouse) {
        UINT code = 0;
        // A release of any button other than the right one counts as NM_CLICK.
        if (event->type() == QEvent::MouseButtonRelease)
            code = mouse->button() == Qt::RightButton ? NM_RCLICK : NM_CLICK;
        else if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
            code = NM_DBLCLK;
        if (code) {
            // The handle is captured, not the widget item, because a rebuild in Apply may delete
            // that item before the step runs.
            HTREEITEM item = HandleOf(tree->itemAt(mouse->position().toPoint()));
            Post(weak, [code, item](TreeViewControl* self) { self->UserClick(code, item); });
        }
    }
    if (tree && target == tree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that travel as messages reach UserKey through WM_KEYDOWN, so only the rest are
        // reported here; otherwise the parent would hear of a key twice. This path sends the
        // notification and changes nothing itself.
        if (!KeyGoesToMessages(key->key(), key->modifiers())) {
            UINT vk = VirtualKeyOfQt(key->key());
            if (vk)
                Post(weak, [vk](TreeViewControl* self) {
                    NMTVKEYDOWN down{};
                    down.wVKey = static_cast<WORD>(vk);
                    self->NotifyHeader(TVN_KEYDOWN, &down.hdr);
                });
        }
    }
    return Control::PeerEvent(target, event);
}

QWidget* TreeViewControl::CreateWidget()
{
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // UserClick does the toggling after the parent has answered NM_DBLCLK. With Qt's own toggling
    // left on, the item would open and close again.
    tree->setExpandsOnDoubleClick(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    std::weak_ptr<Control> weak = weak_from_this();
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [weak](QTreeWidgetItem* current, QTreeWidgetItem*) {
                         HTREEITEM item = HandleOf(current);
                         // A null current item, as when the widget is emptied, is not passed on,
                         // so it does not clear the control's selection.
                         if (item)
                             Post(weak, [item](TreeViewControl* self) { self->UserSelect(item); });
                     });
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [weak](QTreeWidgetItem* widgetItem) {
        HTREEITEM item = HandleOf(widgetItem);
        Post(weak, [item](TreeViewControl* self) { self->UserExpand(item, true); });
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [weak](QTreeWidgetItem* widgetItem) {
        HTREEITEM item = HandleOf(widgetItem);
        Post(weak, [item](TreeViewControl* self) { self->UserExpand(item, false); });
    });
    // Qt emits this for any change to an item's data. Changes made by Apply stay silent because it
    // blocks the tree's signals.
    QObject::connect(
        tree, &QTreeWidget::itemChanged, tree, [weak](QTreeWidgetItem* widgetItem, int) {
            HTREEITEM item = HandleOf(widgetItem);
            bool checked = widgetItem->checkState(0) == Qt::Checked;
            Post(weak, [item, checked](TreeViewControl* self) { self->UserCheck(item, checked); });
        });
    // Finds the top row by walking upwards from the item at the viewport's corner. The count
    // includes that item, so 4 steps mean row 3, and an empty tree gives 0. The tree is the
    // connection's context, so the raw pointer is not used after the tree is destroyed.
    QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, tree, [weak, tree] {
        QTreeWidgetItem* top = tree->itemAt(QPoint(2, 2));
        int row = 0;
        for (QTreeWidgetItem* walk = top; walk; walk = tree->itemAbove(walk))
            ++row;
        Post(weak, [row](TreeViewControl* self) { self->UserScrolled(std::max(0, row - 1)); });
    });
    return tree;
}

// Brings the widget in line with the nodes. The order matters: the tree is rebuilt first, then the
// current item is set, then the view scrolls, as each step needs the items of the one before.
void TreeViewControl::Apply(QWidget* widget, unsigned dirty)
{
    auto* tree = qobject_cast<QTreeWidget*>(widget);
    if (!tree)
        return;
    // Without this the rebuild would come back as selections, expansions and check changes made by
    // the user.
    QSignalBlocker blocker(tree);
    DWORD style = Style();
    std::map<uintptr_t, QTreeWidgetItem*> items;
    if (dirty & (kDirtyTree | kDirtyStyle)) {
        tree->setRootIsDecorated((style & TVS_LINESATROOT) &&
                                 (style & (TVS_HASBUTTONS | TVS_HASLINES)));
        tree->setIndentation(m_indent);
        QSize image = ImageListSize(m_images);
        if (!image.isEmpty())
            tree->setIconSize(image);
        // Deletes all widget items, so earlier pointers to them are invalid. The handles stay
        // valid, and the items map is filled with the new widget items.
        tree->clear();
        bool checks = (style & TVS_CHECKBOXES) != 0;
        std::function<void(HTREEITEM, QTreeWidgetItem*)> add = [&](HTREEITEM handle,
                                                                   QTreeWidgetItem* parent) {
            const TvNode* node = Node(handle);
            auto* widgetItem = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            widgetItem->setText(0, ToQString(node->text));
            widgetItem->setData(0, kHandleRole, QVariant::fromValue<qulonglong>(Key(handle)));
            QImage picture =
                ImageListImage(m_images, handle == m_selected ? node->selectedImage : node->image);
            if (!picture.isNull())
                widgetItem->setIcon(0, QIcon(QPixmap::fromImage(picture)));
            if (node->state & TVIS_BOLD) {
                QFont font = widgetItem->font(0);
                font.setBold(true);
                widgetItem->setFont(0, font);
            }
            // The check mark is derived from the state image: 0x2000 shifted by 12 gives 2, which
            // is checked. Any other index, including 0 for an item without one, shows an empty
            // box.
            if (checks)
                widgetItem->setCheckState(0, ((node->state & TVIS_STATEIMAGEMASK) >> 12) == 2
                                                 ? Qt::Checked
                                                 : Qt::Unchecked);
            // Shows an expand button although there are no child items yet, so the user can open
            // the item and the parent can fill it.
            if (node->children.empty() && node->childrenHint)
                widgetItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            items[Key(handle)] = widgetItem;
            for (HTREEITEM child : node->children)
                add(child, widgetItem);
            widgetItem->setExpanded((node->state & TVIS_EXPANDED) != 0);
        };
        for (HTREEITEM root : m_roots)
            add(root, nullptr);
        // The rebuild lost the widget's current item, so it has to be set again even if the
        // selection did not change.
        dirty |= kDirtySelection;
    }
    if (dirty & kDirtySelection) {
        QTreeWidgetItem* current = nullptr;
        if (m_selected) {
            // The map is empty when the tree was not rebuilt in this call, so the selected item is
            // searched for among the existing widget items.
            if (items.empty()) {
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    if (HandleOf(*it) == m_selected)
                        current = *it;
                }
            } else if (auto it = items.find(Key(m_selected)); it != items.end()) {
                current = it->second;
            }
        }
        tree->setCurrentItem(current);
        if (!current)
            tree->clearSelection();
    }
    if ((dirty & kDirtyEnsure) && m_ensure) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (HandleOf(*it) == m_ensure)
                tree->scrollToItem(*it);
        }
    }
    if (dirty & kDirtyColors) {
        // Starts from the widget's present palette, so a colour that was not set keeps its entry.
        QPalette palette = tree->palette();
        if (m_background != CLR_NONE)
            palette.setColor(QPalette::Base, QtColorOf(m_background));
        if (m_textColor != CLR_NONE)
            palette.setColor(QPalette::Text, QtColorOf(m_textColor));
        tree->setPalette(palette);
    }
}

} // namespace

// Registers the factory that creates a TreeViewControl for each window of this class. CS_DBLCLKS
// is the class style under which Windows delivers double-click messages.
void RegisterTreeViewClass()
{
    RegisterControlClass(WC_TREEVIEWW, CS_DBLCLKS | CS_PARENTDC, nullptr,
                         &MakeControl<TreeViewControl>);
}

} // namespace platform::user
