// The peers of the windows: one Qt widget per window, kept in step with the window table.
//
// Bound to the Qt thread, except Schedule, which is thread-safe.
#pragma once

#include "user/Peer.h"
#include "window/WindowObject.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace platform::user {

struct PeerSnapshot;

class PeerManager {
public:
    static PeerManager& Instance();

    // Queues a window for Sync (coalesced: one queued call for any number of windows). Thread-safe.
    void Schedule(HWND hwnd);
    // Queues the deletion of a window's peer. Thread-safe.
    void ScheduleDestroy(HWND hwnd);
    // Applies everything scheduled so far. Qt thread.
    void Flush();

    QWidget* Widget(HWND hwnd);
    bool IsCustom(HWND hwnd);
    HWND WindowOf(const QWidget* widget);
    // The top-level window whose peer holds the native window id; NULL when none does.
    HWND TopLevelOfNativeWindow(WId id);
    // Gives the window's peer a new native window in place of a lost one and applies the
    // window's whole state to it.
    void RenewNativeWindow(HWND hwnd);

    void SetFactory(const std::wstring& className, PeerFactory factory, PeerInput input);

private:
    // The pixels of a colour-keyed window's surface without the key, kept between syncs and
    // brought up to date over each sync's damage only.
    struct KeyedPixels {
        std::weak_ptr<gdi::Surface> surface;
        QSize size;
        COLORREF key = 0;
        QRegion region;
    };
    struct Record {
        QPointer<QWidget> widget;
        bool custom = false;
        QRect appliedGeometry;
        int appliedFlash = 0;
        KeyedPixels keyed;
    };

    void Sync(HWND hwnd);
    void Destroy(HWND hwnd);
    Record* Create(const PeerSnapshot& s);
    // Brings the widget up to date with what changed (s.dirty).
    void ApplyChanges(Record& record, const PeerSnapshot& s);
    void ApplyGeometry(Record& record, const PeerSnapshot& s);
    void ApplyRepaint(Record& record, const PeerSnapshot& s, const RECT& damage);
    void ApplyVisibility(Record& record, const PeerSnapshot& s);
    // damage: what changed in the surface since the last sync (nullptr: not known).
    void ApplyMask(Record& record, const PeerSnapshot& s, const RECT* damage);
    static QRegion KeyedRegion(Record& record, const PeerSnapshot& s, const RECT* damage);
    void ApplyTopLevelOrder(Record& record, const PeerSnapshot& s);
    void ApplyZOrder(const PeerSnapshot& s);
    void ApplyCursor(Record& record, const PeerSnapshot& s);
    QPoint ChildOffset(HWND parent);

    std::map<HWND, Record> m_records;
    std::mutex m_lock; // guards the pending sets and the factories
    std::set<HWND> m_pending;
    std::set<HWND> m_pendingDestroy;
    bool m_flushQueued = false;
    struct Factory {
        PeerFactory make;
        PeerInput input;
    };
    std::map<std::wstring, Factory> m_factories; // folded class names
};

} // namespace platform::user
