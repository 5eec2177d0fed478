// The widget of a list view: a table for the report view, an icon or list view otherwise, over
// one item model rebuilt from the control's items; and the user's actions on it.
#include "controls/ImageListInternal.h"
#include "controls/ListViewControl.h"
#include "controls/ListViewDirty.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace platform::user {

namespace {

// Holds the model and the current view, which is replaced when the view kind changes.
class ListViewPeer : public QWidget {
public:
    ListViewPeer() : m_model(new QStandardItemModel(this)) {}
    QStandardItemModel* Model() const { return m_model; }
    // Set while the control's state is being shown, so that the model's own signals are not
    // taken for the user's changes (the views need those signals, so they are not blocked).
    bool applying = false;
    QAbstractItemView* View() const { return m_view; }
    DWORD ViewKind() const { return m_kind; }
    // Deleting the old view also drops the connections that use it or its children as sender or
    // context. The model belongs to the peer and survives, so the new view shows the same items.
    void SetView(QAbstractItemView* view, DWORD kind)
    {
        delete m_view;
        m_view = view;
        m_kind = kind;
        view->setParent(this);
        view->setModel(m_model);
        view->setGeometry(rect());
        view->show();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (m_view)
            m_view->setGeometry(rect());
    }

private:
    QStandardItemModel* m_model;
    QAbstractItemView* m_view = nullptr;
    // No value within LVS_TYPEMASK equals this, so the first Apply always finds a different kind
    // and creates a view.
    DWORD m_kind = ~0u;
};

Qt::Alignment ColumnAlignment(int fmt)
{
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The step carries only a weak reference, so a queued action doesn't keep a destroyed control
// alive.
template <class Step>
void Post(const std::weak_ptr<Control>& weak, Step step)
{
    PostControlStep<ListViewControl>(weak, std::move(step));
}

} // namespace

// Returns the peer with its model but no view; the first Apply adds that. The check box handler is
// connected here rather than with the view because the model outlives view changes.
QWidget* ListViewControl::CreateWidget()
{
    auto* peer = new ListViewPeer;
    std::weak_ptr<Control> weak = weak_from_this();
    QObject::connect(
        peer->Model(), &QStandardItemModel::itemChanged, peer, [weak, peer](QStandardItem* item) {
            // itemChanged fires for any change to an item, including those made while Apply fills
            // the model, so the flag and the tests for column 0 and a checkable item leave just
            // the user's check box clicks.
            if (peer->applying || item->column() != 0 || !item->isCheckable())
                return;
            int row = item->row();
            bool checked = item->checkState() == Qt::Checked;
            Post(weak, [row, checked](ListViewControl* self) { self->UserCheck(row, checked); });
        });
    return peer;
}

// Brings the widget in line with the control in a fixed order: view, settings, items and columns,
// selection, colours, scrolling. Each stage can widen dirty for the later ones: a new view needs
// everything filled in, and a rebuilt model has lost its selection.
void ListViewControl::Apply(QWidget* widget, unsigned dirty)
{
    auto* peer = dynamic_cast<ListViewPeer*>(widget);
    if (!peer)
        return;
    std::weak_ptr<Control> weak = weak_from_this();
    DWORD view = View();
    // A new view is needed when the kind differs, but kLvDirtyView also forces one when the kind
    // is unchanged.
    if (peer->ViewKind() != view || (dirty & kLvDirtyView)) {
        QAbstractItemView* itemView = nullptr;
        if (view == LVS_REPORT) {
            auto* table = new QTableView;
            table->verticalHeader()->hide();
            table->horizontalHeader()->setHighlightSections(false);
            table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setWordWrap(false);
            // The section number is the logical one, that is the column's index in m_columns, so
            // it stays right after headers have been rearranged.
            QObject::connect(
                table->horizontalHeader(), &QHeaderView::sectionClicked, table, [weak](int column) {
                    Post(weak, [column](ListViewControl* self) { self->UserColumnClick(column); });
                });
            // A header dragged to a new place gives the control the new order of the columns.
            QHeaderView* header = table->horizontalHeader();
            // Reads the logical column at each visual place, left to right: with three columns,
            // dragging the last header to the front gives {2, 0, 1}. Apply's own moveSection calls
            // also raise this signal, hence the applying test. SetColumnOrder checks the order
            // again when the step runs, since the columns may have changed by then.
            QObject::connect(header, &QHeaderView::sectionMoved, table, [weak, peer, header] {
                if (peer->applying)
                    return;
                std::vector<int> order;
                for (int place = 0; place < header->count(); ++place)
                    order.push_back(header->logicalIndex(place));
                Post(weak, [order](ListViewControl* self) {
                    self->SetColumnOrder(static_cast<int>(order.size()), order.data());
                });
            });
            itemView = table;
        } else {
            auto* list = new QListView;
            // Small-icon and list views share ListMode; only the icon view wraps and uses a grid
            // of cells.
            list->setViewMode(view == LVS_ICON ? QListView::IconMode : QListView::ListMode);
            list->setMovement(QListView::Static);
            list->setResizeMode(QListView::Adjust);
            list->setWrapping(view == LVS_ICON);
            list->setWordWrap(true);
            list->setUniformItemSizes(true);
            itemView = list;
        }
        itemView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Must come before the connections below: the selection model they use exists only once
        // the view has been given its model.
        peer->SetView(itemView, view);
        QObject::connect(itemView->selectionModel(), &QItemSelectionModel::selectionChanged,
                         itemView, [weak, itemView] {
                             // In report view a selected row yields an index for each of its
                             // columns; the set reduces them to one entry per row. The current row
                             // is -1 when there is no current index.
                             std::set<int> rows;
                             for (const QModelIndex& index :
                                  itemView->selectionModel()->selectedIndexes())
                                 rows.insert(index.row());
                             int current = itemView->selectionModel()->currentIndex().row();
                             Post(weak, [rows, current](ListViewControl* self) {
                                 self->UserSelection(rows, current);
                             });
                         });
        QObject::connect(itemView->verticalScrollBar(), &QScrollBar::valueChanged, itemView,
                         [weak, itemView] {
                             // The item just inside the viewport's top left corner counts as the
                             // top row; with nothing there, row 0 is reported.
                             QModelIndex top = itemView->indexAt(QPoint(2, 2));
                             int row = top.isValid() ? top.row() : 0;
                             Post(weak, [row](ListViewControl* self) { self->UserScrolled(row); });
                         });
        // The new view starts with default colours, columns and selection, so all of them have to
        // be applied again even if they haven't changed.
        dirty |= kLvDirtyItems | kLvDirtyColumns | kLvDirtySelection | kLvDirtyColors;
    }
    QAbstractItemView* itemView = peer->View();
    QStandardItemModel* model = peer->Model();
    // Clears the flag in the destructor, so it is reset however Apply is left; if it stayed set,
    // the user's check box clicks and header drags would be ignored.
    struct Applying {
        ListViewPeer* peer;
        explicit Applying(ListViewPeer* p) : peer(p) { peer->applying = true; }
        ~Applying() { peer->applying = false; }
    } applying(peer);
    // Keeps the selection set below from being posted back to the control as if the user had made
    // it.
    QSignalBlocker selectionBlocker(itemView->selectionModel());
    itemView->setSelectionMode((Style() & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                         : QAbstractItemView::ExtendedSelection);
    // Only the icon view takes the large images; report, small-icon and list views use the small
    // list.
    HIMAGELIST icons = m_images[view == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
    QSize iconSize = ImageListSize(icons);
    if (auto* table = qobject_cast<QTableView*>(itemView)) {
        table->setShowGrid((m_exStyle & LVS_EX_GRIDLINES) != 0);
        table->verticalHeader()->setDefaultSectionSize(RowHeight());
        table->horizontalHeader()->setVisible(!(Style() & LVS_NOCOLUMNHEADER));
        table->horizontalHeader()->setSectionsClickable((HeaderStyle() & HDS_BUTTONS) != 0);
        table->horizontalHeader()->setSectionsMovable((HeaderStyle() & HDS_DRAGDROP) != 0);
        if (HeaderHeight() > 0)
            table->horizontalHeader()->setFixedHeight(HeaderHeight());
    } else if (auto* list = qobject_cast<QListView*>(itemView)) {
        if (view == LVS_ICON) {
            SIZE cell = CellSize();
            list->setGridSize(QSize(cell.cx, cell.cy));
        }
    }
    if (!iconSize.isEmpty())
        itemView->setIconSize(iconSize);
    // Items and columns are rebuilt together from scratch, because each cell's text and alignment
    // depend on its column. Model columns keep the order of m_columns; the display order is
    // applied to the header afterwards.
    if (dirty & (kLvDirtyItems | kLvDirtyColumns)) {
        bool report = view == LVS_REPORT;
        // At least one column is kept, so that a report view without columns still has a cell per
        // item, holding the item's own text.
        int columns = report ? std::max(1, static_cast<int>(m_columns.size())) : 1;
        model->clear();
        model->setColumnCount(columns);
        if (report) {
            for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
                auto* header = new QStandardItem(ToQString(m_columns[static_cast<size_t>(c)].text));
                header->setTextAlignment(ColumnAlignment(m_columns[static_cast<size_t>(c)].fmt));
                model->setHorizontalHeaderItem(c, header);
            }
        }
        bool checks = (m_exStyle & LVS_EX_CHECKBOXES) != 0;
        for (const LvItem& item : m_items) {
            QList<QStandardItem*> row;
            for (int c = 0; c < columns; ++c) {
                // A column shows the subitem it names, which may differ from its position in
                // m_columns.
                int subItem = report && c < static_cast<int>(m_columns.size())
                                  ? m_columns[static_cast<size_t>(c)].subItem
                                  : 0;
                auto* cell = new QStandardItem(ToQString(item.Text(subItem)));
                cell->setEditable(false);
                if (report && c < static_cast<int>(m_columns.size()))
                    cell->setTextAlignment(ColumnAlignment(m_columns[static_cast<size_t>(c)].fmt));
                // Image and check box belong to the item itself, so they go to whichever column
                // shows subitem 0.
                if (subItem == 0) {
                    QImage image = ImageListImage(icons, item.image);
                    if (!image.isNull())
                        cell->setIcon(QIcon(QPixmap::fromImage(image)));
                    if (checks) {
                        cell->setCheckable(true);
                        // The state image index sits in bits 12 to 15: 0x2000 gives 2, checked;
                        // 0x1000 gives 1, unchecked. Index 0, no state image yet, also shows as
                        // unchecked.
                        cell->setCheckState(((item.state & LVIS_STATEIMAGEMASK) >> 12) == 2
                                                ? Qt::Checked
                                                : Qt::Unchecked);
                    }
                }
                if (view == LVS_ICON)
                    cell->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
                row.append(cell);
            }
            model->appendRow(row);
        }
        if (auto* table = qobject_cast<QTableView*>(itemView)) {
            for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
                table->setColumnWidth(c, m_columns[static_cast<size_t>(c)].cx);
            // Places are filled from left to right, and each move takes a section from its present
            // place or further right, so the places already filled stay put. For {2, 0, 1}, moving
            // section 2 to the front already leaves 0 and 1 where they belong.
            QHeaderView* header = table->horizontalHeader();
            for (int place = 0; place < static_cast<int>(m_order.size()); ++place)
                header->moveSection(header->visualIndex(m_order[static_cast<size_t>(place)]),
                                    place);
        }
        // Clearing the model dropped the selection and the current index, so both must be set
        // again from the item states.
        dirty |= kLvDirtySelection;
    }
    if (dirty & kLvDirtySelection) {
        // Collects one range per selected row, across all columns, and replaces the old selection
        // in a single call.
        QItemSelection selection;
        int columns = model->columnCount();
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            if (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED)
                selection.select(model->index(i, 0), model->index(i, std::max(0, columns - 1)));
        }
        itemView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
            // NoUpdate moves the focus without touching the selection just made, since a focused
            // item need not be selected.
            if (m_items[static_cast<size_t>(i)].state & LVIS_FOCUSED)
                itemView->selectionModel()->setCurrentIndex(model->index(i, 0),
                                                            QItemSelectionModel::NoUpdate);
        }
    }
    if (dirty & kLvDirtyColors) {
        QPalette palette = itemView->palette();
        // CLR_NONE is not a colour to paint with, so the palette's base colour is left as it is.
        if (m_background != CLR_NONE)
            palette.setColor(QPalette::Base, QtColorOf(m_background));
        palette.setColor(QPalette::Text, QtColorOf(m_textColor));
        itemView->setPalette(palette);
    }
    // Comes last so that the row is looked up in the rebuilt model. The bounds test covers an
    // index whose item has been deleted since it was requested.
    if ((dirty & kLvDirtyEnsure) && m_ensureVisible >= 0 && m_ensureVisible < model->rowCount())
        itemView->scrollTo(model->index(m_ensureVisible, 0));
}

// Turns mouse events on the viewport and key presses on the view into posted steps. The event
// itself is not consumed here: it goes on to the base class, whose result is returned.
bool ListViewControl::PeerEvent(QWidget* target, QEvent* event)
{
    auto* peer = dynamic_cast<ListViewPeer*>(Widget());
    QAbstractItemView* view = peer ? peer->View() : nullptr;
    std::weak_ptr<Control> weak = weak_from_this();
    // The viewport also gets events of other kinds (the context-menu event after a right click).
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (view && target == view->viewport() && mouse) {
        UINT code = 0;
        // The control's procedure gets the right-button press first, as on Windows (where a
        // program's handler of it runs before the list's own handling, which selects).
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            // Viewport coordinates start below the column headers, while messages use the
            // control's client area. With headers 20 pixels high, a press at y = 5 in the viewport
            // becomes y = 25.
            const QPoint client = view->viewport()->mapTo(peer, mouse->position().toPoint());
            Post(weak, [client](ListViewControl* self) {
                SendMessageW(self->Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON,
                             MAKELPARAM(client.x(), client.y()));
            });
        }
        // Clicks are reported on release and double clicks on the second press. A plain press
        // leaves code at 0 and so posts no click.
        if (event->type() == QEvent::MouseButtonRelease)
            code = mouse->button() == Qt::RightButton ? NM_RCLICK : NM_CLICK;
        else if (event->type() == QEvent::MouseButtonDblClick)
            code = mouse->button() == Qt::RightButton ? NM_RDBLCLK : NM_DBLCLK;
        if (code) {
            QPoint at = mouse->position().toPoint();
            // indexAt wants viewport coordinates, so the item is looked up before the point is
            // mapped. The row is resolved now and passed by value, because the view may have
            // changed by the time the step runs.
            QModelIndex index = view->indexAt(at);
            int row = index.isValid() ? index.row() : -1;
            int column = index.isValid() ? index.column() : -1;
            QPoint client = view->viewport()->mapTo(peer, at);
            POINT point{client.x(), client.y()};
            Post(weak, [code, row, column, point](ListViewControl* self) {
                self->UserClick(code, row, std::max(0, column), point);
            });
        }
    }
    if (view && target == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that KeyGoesToMessages claims are left out here, so UserKey doesn't get them from
        // this path. A key without a virtual key code (0) is dropped.
        if (!KeyGoesToMessages(key->key(), key->modifiers())) {
            UINT vk = VirtualKeyOfQt(key->key());
            if (vk)
                Post(weak, [vk](ListViewControl* self) { self->UserKey(vk); });
        }
    }
    return Control::PeerEvent(target, event);
}

} // namespace platform::user
