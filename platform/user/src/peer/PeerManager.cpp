// Keeping the Qt peers in step with the window table.
#include "peer/PeerManager.h"

#include "message/InputRouter.h"
#include "peer/PeerSnapshot.h"
#include "peer/PeerWidget.h"
#include "peer/QtPump.h"
#include "window/InputState.h"

#include <QApplication>
#include <QMetaObject>
#include <QWindow>

#include <cwctype>

namespace platform::user {

namespace {

// Builds and updates one Qt widget per window from snapshots of the window table. Schedule and
// ScheduleDestroy collect handles under m_lock and queue one Flush on the Qt thread, which deletes
// the peers of gone windows and passes the others to Sync. Sync reads a snapshot, has Create make
// a missing widget, and ApplyChanges then carries over the parts named by the dirty bits. The
// records are touched without a lock, so they belong to the Qt thread; m_lock covers the pending
// sets, the queued flag and the factories.
std::wstring Fold(std::wstring name)
{
    for (auto& ch : name)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return name;
}

// A decorated window with an owner is a dialog for the window manager: it stays above its
// owner. The title bar offers only the buttons of the window's style (WS_SYSMENU: close,
// WS_MINIMIZEBOX, WS_MAXIMIZEBOX), so a dialog has no minimise and maximise buttons.
Qt::WindowFlags TopLevelFlags(const PeerSnapshot& s)
{
    const bool decorated = IsDecoratedTopLevel(s.style, true);
    Qt::WindowFlags flags = decorated && s.owner ? Qt::Dialog : Qt::Window;
    if (!decorated) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (s.style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (s.style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (s.style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    // Qt::Tool includes the bits of Qt::Window and Qt::Dialog, so adding it turns either type into
    // a tool window.
    if (s.exStyle & WS_EX_TOOLWINDOW)
        flags |= Qt::Tool;
    if (s.exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    if (s.exStyle & WS_EX_TRANSPARENT)
        flags |= Qt::WindowTransparentForInput;
    return flags;
}

// Tells an owner that will still get its peer from one that has none for another reason. The lock
// is held for the lookup only.
bool StillCreating(HWND hwnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = WindowTable::Instance().Find(hwnd);
    return window && window->state == WindowState::Creating;
}

// The windows whose peers wait for hwnd's: its children and the top-level windows it owns.
std::vector<HWND> Dependents(const PeerSnapshot& s)
{
    std::vector<HWND> dependents = s.children;
    auto& table = WindowTable::Instance();
    // Owned top-level windows are not in the children list, so they are found by comparing each
    // top-level window's owner.
    auto lock = table.Lock();
    for (HWND top : table.TopLevels()) {
        auto window = table.Find(top);
        if (window && window->owner == s.hwnd)
            dependents.push_back(top);
    }
    return dependents;
}

QRect PeerGeometry(const PeerSnapshot& s, QPoint parentClientOffset)
{
    // The widget covers the window without the frame the window manager draws. A top-level window
    // from (100,100) to (500,400) with managed insets of 4 left, 24 top, 4 right and 4 bottom
    // gives a widget at (104,124) of 392 by 272. A child is also moved by its parent's client
    // offset, as Qt counts from the parent widget's corner.
    const RECT& r = s.TopLevel() ? s.screenRect : s.rect;
    QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    rect.adjust(s.insets.managed.left, s.insets.managed.top, -s.insets.managed.right,
                -s.insets.managed.bottom);
    return rect.translated(s.TopLevel() ? QPoint() : parentClientOffset);
}

} // namespace

PeerManager& PeerManager::Instance()
{
    // Never deleted, so the manager and its records outlast static destruction at exit.
    static PeerManager* manager = new PeerManager;
    return *manager;
}

void PeerManager::Schedule(HWND hwnd)
{
    QtPump* pump = QtPump::Instance();
    {
        std::lock_guard guard(m_lock);
        m_pending.insert(hwnd);
        // Without a pump the handle stays pending and the flag stays false, so a later Schedule or
        // a direct Flush still picks it up.
        if (m_flushQueued || !pump)
            return;
        m_flushQueued = true;
    }
    QMetaObject::invokeMethod(
        pump, [] { PeerManager::Instance().Flush(); }, Qt::QueuedConnection);
}

void PeerManager::ScheduleDestroy(HWND hwnd)
{
    QtPump* pump = QtPump::Instance();
    {
        std::lock_guard guard(m_lock);
        // A window that is gone needs no Sync, only the deletion of its peer.
        m_pending.erase(hwnd);
        m_pendingDestroy.insert(hwnd);
        if (m_flushQueued || !pump)
            return;
        m_flushQueued = true;
    }
    QMetaObject::invokeMethod(
        pump, [] { PeerManager::Instance().Flush(); }, Qt::QueuedConnection);
}

void PeerManager::Flush()
{
    std::set<HWND> pending;
    std::set<HWND> destroy;
    {
        std::lock_guard guard(m_lock);
        // The sets are taken over under the lock and worked through without it, because the work
        // below can schedule windows again. With the flag cleared, such a change queues a new
        // Flush.
        pending.swap(m_pending);
        destroy.swap(m_pendingDestroy);
        m_flushQueued = false;
    }
    // Deletions come first, so a handle scheduled again after its window went loses the old peer
    // before Sync looks at it.
    for (HWND hwnd : destroy)
        Destroy(hwnd);
    for (HWND hwnd : pending)
        Sync(hwnd);
}

QWidget* PeerManager::Widget(HWND hwnd)
{
    auto it = m_records.find(hwnd);
    // The record may outlive its widget: the QPointer turns null when Qt deletes the widget, for
    // instance along with its parent.
    return it == m_records.end() ? nullptr : it->second.widget.data();
}

bool PeerManager::IsCustom(HWND hwnd)
{
    auto it = m_records.find(hwnd);
    return it != m_records.end() && it->second.widget && it->second.custom;
}

HWND PeerManager::WindowOf(const QWidget* widget)
{
    // Climbs from the widget through its parents, so a control inside a custom peer leads to the
    // nearest window that has a record.
    for (const QWidget* current = widget; current; current = current->parentWidget()) {
        for (auto& [hwnd, record] : m_records) {
            if (record.widget == current)
                return hwnd;
        }
    }
    return nullptr;
}

HWND PeerManager::TopLevelOfNativeWindow(WId id)
{
    for (auto& [hwnd, record] : m_records) {
        // The id of the native window Qt holds now: the widget's own id can stay behind when Qt
        // makes its native window anew (a layered window's, for one).
        QWindow* handle =
            record.widget && record.widget->isWindow() ? record.widget->windowHandle() : nullptr;
        // The platform handle is tested before winId, which would otherwise create a native window
        // during a mere lookup.
        if (id && handle && handle->handle() && handle->winId() == id)
            return hwnd;
    }
    return nullptr;
}

void PeerManager::RenewNativeWindow(HWND hwnd)
{
    auto it = m_records.find(hwnd);
    PeerSnapshot s;
    // The dirty bits are left in the table, so the next Sync still receives them.
    if (it == m_records.end() || !it->second.widget || !ReadSnapshot(hwnd, &s, false))
        return;
    Record& record = it->second;
    // Qt lets the old native window go (and hides the widget); the next show makes a new one.
    if (QWindow* handle = record.widget->windowHandle())
        handle->destroy();
    // The forgotten geometry and the full set of dirty bits make ApplyChanges set everything
    // again, even values equal to the last ones.
    record.appliedGeometry = QRect();
    s.dirty = ~0u;
    ApplyChanges(record, s);
}

void PeerManager::SetFactory(const std::wstring& className, PeerFactory factory, PeerInput input)
{
    std::lock_guard guard(m_lock);
    // An empty factory removes the registration. Names are folded here and in Create, so class
    // names match whatever their case.
    if (factory)
        m_factories[Fold(className)] = Factory{std::move(factory), input};
    else
        m_factories.erase(Fold(className));
}

void PeerManager::Destroy(HWND hwnd)
{
    auto it = m_records.find(hwnd);
    if (it == m_records.end())
        return;
    // Deleting the widget deletes its Qt children too; their records stay behind with null
    // pointers until they are destroyed or synced themselves.
    delete it->second.widget.data();
    m_records.erase(it);
}

QPoint PeerManager::ChildOffset(HWND parent)
{
    // The offset is read from the table rather than from the parent's widget, and is (0,0) when
    // the parent is gone.
    PeerSnapshot p;
    if (!ReadSnapshot(parent, &p, false))
        return {};
    return p.ClientInPeer();
}

PeerManager::Record* PeerManager::Create(const PeerSnapshot& s)
{
    QWidget* parentWidget = nullptr;
    if (s.parent) {
        if (!Widget(s.parent))
            Sync(s.parent);
        parentWidget = Widget(s.parent);
        // A child cannot exist without its parent's widget. It is left without a record, and the
        // parent's own Sync reaches it later through Dependents.
        if (!parentWidget)
            return nullptr;
    } else if (s.owner) {
        if (!Widget(s.owner))
            Sync(s.owner);
        parentWidget = Widget(s.owner);
        // An owner that has no peer and is not being created does not hold the window back: it is
        // made without a parent widget.
        if (!parentWidget && StillCreating(s.owner))
            return nullptr; // made with its owner's, so that it stays above it
    }
    Factory factory;
    {
        // The factory is copied out so that the program's callback runs without m_lock held and
        // may itself register factories or schedule windows.
        std::lock_guard guard(m_lock);
        auto it = m_factories.find(Fold(s.className));
        if (it != m_factories.end())
            factory = it->second;
    }
    Record record;
    QWidget* widget = factory.make ? factory.make(s.hwnd) : nullptr;
    // A factory that returns null falls back to the default widget, and the window then counts as
    // not custom.
    record.custom = widget != nullptr;
    if (!widget)
        widget = new DefaultPeerWidget(s.hwnd);
    // The default widget always forwards its input as messages; a custom one does so only when its
    // class was registered with PeerInput::Messages.
    bool forward = !record.custom || factory.input == PeerInput::Messages;
    widget->installEventFilter(new PeerInputFilter(s.hwnd, forward, widget));
    if (s.TopLevel()) {
        widget->setParent(parentWidget, TopLevelFlags(s));
        widget->setWindowTitle(QString::fromStdWString(s.text));
        if (s.exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW))
            widget->setAttribute(Qt::WA_ShowWithoutActivating);
    } else {
        widget->setParent(parentWidget);
    }
    record.widget = widget;
    // Map entries do not move when others are inserted, so the returned pointer stays valid while
    // further windows get their records.
    return &(m_records[s.hwnd] = record);
}

void PeerManager::ApplyGeometry(Record& record, const PeerSnapshot& s)
{
    QRect geometry = PeerGeometry(s, s.TopLevel() ? QPoint() : ChildOffset(s.parent));
    // Compared with both the last applied and the actual geometry, so a widget moved by something
    // else is put back, and an unchanged one is left alone.
    if (geometry != record.appliedGeometry || record.widget->geometry() != geometry) {
        record.appliedGeometry = geometry;
        // A decorated window without a sizing frame has the size its program gives it: the
        // window manager offers neither resizing nor maximising for it.
        if (s.TopLevel() && IsDecoratedTopLevel(s.style, true) && !(s.style & WS_THICKFRAME))
            record.widget->setFixedSize(geometry.size());
        record.widget->setGeometry(geometry);
    }
}

void PeerManager::ApplyVisibility(Record& record, const PeerSnapshot& s)
{
    record.widget->setEnabled(s.enabled);
    // isVisibleTo gives the widget's own state even while its parent is hidden, which is what
    // WS_VISIBLE means for a child. A top-level window must also match isVisible, or one whose
    // native window was destroyed might not be shown again.
    if (s.visible == record.widget->isVisibleTo(record.widget->parentWidget()) &&
        !(s.TopLevel() && s.visible != record.widget->isVisible()))
        return;
    record.widget->setVisible(s.visible);
}

// The surface's pixels without the key: from the kept region and the surface's damage when
// the kept region belongs to this surface, size and key, else from the whole surface.
QRegion PeerManager::KeyedRegion(Record& record, const PeerSnapshot& s, const RECT* damage)
{
    KeyedPixels& keyed = record.keyed;
    const QSize size(s.surface->Width(), s.surface->Height());
    // The weak pointer neither keeps an old surface alive nor matches a new one that happens to
    // reuse its address. A null damage means the changes are not known, so the kept region cannot
    // be trusted and everything is read.
    if (keyed.surface.lock() != s.surface || keyed.size != size || keyed.key != s.layeredKey ||
        !damage) {
        const QImage image = s.surface->Snapshot();
        keyed.surface = s.surface;
        keyed.size = image.size();
        keyed.key = s.layeredKey;
        keyed.region = RegionWithoutColour(image, s.layeredKey);
        return keyed.region;
    }
    // With empty damage the kept region is returned as it is. Otherwise only the damaged part is
    // read again, placed at a corner clamped to the surface: damage starting at (-5,10) is applied
    // at (0,10).
    if (damage->right > damage->left && damage->bottom > damage->top)
        UpdateRegionWithoutColour(
            &keyed.region, s.surface->Snapshot(*damage),
            QPoint(std::max<LONG>(damage->left, 0), std::max<LONG>(damage->top, 0)), s.layeredKey);
    return keyed.region;
}

void PeerManager::ApplyMask(Record& record, const PeerSnapshot& s, const RECT* damage)
{
    QRegion mask;
    bool masked = false;
    if (s.hasRegion) {
        // The region is in window coordinates and the mask in widget coordinates: with a managed
        // frame of 4 left and 24 top, window point (4,24) becomes (0,0).
        mask = s.region.translated(-s.PeerOrigin());
        masked = true;
    }
    if (s.Layered() && (s.layeredFlags & LWA_COLORKEY) && s.surface) {
        // The key colour is cut out of the peer, so what lies below really shows through.
        const QRegion keyed = KeyedRegion(record, s, damage);
        QPoint client = s.ClientInPeer();
        QRegion whole(record.widget->rect());
        QRegion clientArea(QRect(client, record.keyed.size));
        // The key applies to client pixels only: the part of the frame inside the widget stays,
        // and the client area is replaced by its pixels without the key. A window region, if set,
        // limits the result further.
        QRegion shown = (whole - clientArea) + keyed.translated(client);
        mask = masked ? mask.intersected(shown) : shown;
        masked = true;
    }
    // Qt takes an empty mask for no mask at all, which would show the whole widget, so a single
    // pixel outside it is used instead.
    if (masked)
        record.widget->setMask(mask.isEmpty() ? QRegion(-1, -1, 1, 1) : mask); // nothing shown
    else
        record.widget->clearMask();
    // An alpha of 51 gives an opacity of 0.2. Without LWA_ALPHA the opacity goes back to 1.0,
    // undoing an earlier value.
    if (s.TopLevel())
        record.widget->setWindowOpacity(
            s.Layered() && (s.layeredFlags & LWA_ALPHA) ? s.layeredAlpha / 255.0 : 1.0);
}

// A top-level window made topmost after its creation keeps above the other windows: the window
// manager gets the stay-on-top hint (re-shown without activation when it was shown) and the
// window is raised.
void PeerManager::ApplyTopLevelOrder(Record& record, const PeerSnapshot& s)
{
    QWidget* widget = record.widget;
    const bool topmost = (s.exStyle & WS_EX_TOPMOST) != 0;
    if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
        // Changing a window flag hides the widget, so its visibility is noted beforehand. The
        // no-activation attribute is set just for the new show and then put back.
        const bool shown = widget->isVisible();
        const bool quiet = widget->testAttribute(Qt::WA_ShowWithoutActivating);
        widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        if (shown) {
            widget->setAttribute(Qt::WA_ShowWithoutActivating);
            widget->show();
            widget->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
        }
    }
    if (topmost && widget->isVisible())
        widget->raise();
}

void PeerManager::ApplyZOrder(const PeerSnapshot& s)
{
    if (!s.parent)
        return;
    PeerSnapshot parent;
    if (!ReadSnapshot(s.parent, &parent, false))
        return;
    // The children are listed topmost first, so raising them from last to first leaves the first
    // one on top. Children without a widget are passed over.
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        if (QWidget* sibling = Widget(*it))
            sibling->raise();
    }
}

void PeerManager::ApplyCursor(Record& record, const PeerSnapshot& s)
{
    HCURSOR cursor = nullptr;
    bool over = false;
    int showCount = 0;
    {
        // The values are copied so that the input lock is not held during the Qt calls.
        auto& state = InputState::Get();
        std::lock_guard guard(state.lock);
        cursor = state.cursor;
        over = state.cursorWindow == s.hwnd;
        showCount = state.cursorShowCount;
    }
    if (!over)
        return;
    // A negative shape or a negative show count hides the cursor.
    int shape = CursorShapeOf(cursor);
    record.widget->setCursor(shape < 0 || showCount < 0 ? Qt::BlankCursor
                                                        : static_cast<Qt::CursorShape>(shape));
}

void PeerManager::Sync(HWND hwnd)
{
    PeerSnapshot s;
    // Takes the pending dirty bits out of the table; from here on this call has to apply them.
    if (!ReadSnapshot(hwnd, &s, true)) {
        Destroy(hwnd);
        return;
    }
    // The snapshot leaves the dirty bits in the table while a window is being created, so nothing
    // is lost here.
    if (s.creating)
        return; // built when its creation completes
    auto it = m_records.find(hwnd);
    // A record whose widget Qt has deleted counts as missing, and the peer is built anew.
    Record* record = it != m_records.end() && it->second.widget ? &it->second : nullptr;
    const bool created = !record;
    if (!record) {
        record = Create(s);
        if (!record)
            return;
        // A new widget has none of the window's state. Setting all bits also makes up for those
        // taken by an earlier Sync that could not create it.
        s.dirty = ~0u;
    }
    ApplyChanges(*record, s);
    // Windows that completed their creation before this one did waited for its widget.
    if (created) {
        for (HWND dependent : Dependents(s)) {
            if (!Widget(dependent))
                Sync(dependent);
        }
    }
}

void PeerManager::ApplyChanges(Record& record, const PeerSnapshot& s)
{
    QWidget* widget = record.widget;
    // The parent comes first because setParent hides the widget and can reset its position; the
    // geometry, stacking and visibility steps below therefore test kPeerParent too.
    if (s.dirty & kPeerParent) {
        QWidget* parentWidget = s.parent ? Widget(s.parent) : (s.owner ? Widget(s.owner) : nullptr);
        widget->setParent(parentWidget, s.TopLevel() ? TopLevelFlags(s) : Qt::Widget);
    }
    if (s.dirty & (kPeerGeometry | kPeerParent | kPeerStyle))
        ApplyGeometry(record, s);
    if (s.dirty & kPeerText && s.TopLevel())
        widget->setWindowTitle(QString::fromStdWString(s.text));
    // The surface's damage, taken once for the mask and the repaint.
    const RECT damage = (s.dirty & kPeerRepaint) && s.surface ? s.surface->TakeDirtyRect() : RECT{};
    const bool keyed = s.Layered() && (s.layeredFlags & LWA_COLORKEY);
    // A change of geometry or region without a repaint leaves the surface's damage untaken, so
    // null is passed and a keyed surface is read whole.
    if (s.dirty & (kPeerRegion | kPeerLayered | kPeerGeometry) ||
        ((s.dirty & kPeerRepaint) && keyed))
        ApplyMask(record, s, (s.dirty & kPeerRepaint) ? &damage : nullptr);
    if (!keyed)
        record.keyed = KeyedPixels{}; // damage from now on goes untracked
    if (s.dirty & (kPeerZOrder | kPeerCreate | kPeerParent))
        ApplyZOrder(s);
    if (s.dirty & (kPeerVisibility | kPeerStyle | kPeerParent))
        ApplyVisibility(record, s);
    // Runs after the visibility step, since only a visible window is raised.
    if (s.TopLevel() && (s.dirty & (kPeerZOrder | kPeerVisibility)))
        ApplyTopLevelOrder(record, s);
    if (s.dirty & kPeerRepaint)
        ApplyRepaint(record, s, damage);
    if (s.dirty & (kPeerStyle | kPeerText))
        widget->update();
    if (s.dirty & kPeerCursor)
        ApplyCursor(record, s);
    // Comes after the visibility step, so a window shown and focused in one sync gets the focus.
    if ((s.dirty & kPeerFocus) && widget->isVisible()) {
        if (s.TopLevel())
            widget->activateWindow();
        else
            widget->setFocus(Qt::OtherFocusReason);
    }
    // The count is compared with the last one applied, so several flashes between two syncs give
    // one alert.
    if ((s.dirty & kPeerFlash) && s.flashCount != record.appliedFlash) {
        record.appliedFlash = s.flashCount;
        QApplication::alert(widget->window());
    }
}

void PeerManager::ApplyRepaint(Record& record, const PeerSnapshot& s, const RECT& dirty)
{
    // A custom widget draws its own content, so the surface's damage says nothing about it, and
    // without damage there is no smaller area to name. Both update the whole widget.
    if (record.custom || dirty.right <= dirty.left) {
        record.widget->update();
        return;
    }
    // Damage is in client coordinates: a rectangle at (10,10) with the client area at (2,2) in the
    // widget updates from (12,12).
    record.widget->update(
        QRect(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top)
            .translated(s.ClientInPeer()));
}

} // namespace platform::user
