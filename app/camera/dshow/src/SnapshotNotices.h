// SnapshotNotices: the path of each snapshot the graph's streaming thread wrote, carried to the
// DirectShow camera on the user-interface thread. The writer hands over a copy of the path;
// a hidden message window of the camera takes the copies one by one and gives each to the
// camera's handler, which reports it as the other kinds report theirs. Paths still queued when
// the camera closes are dropped with Drop; the object's destruction drops them too, so none
// is reported twice or outlives the camera.
// Thread context: made, dropped and destroyed on the user-interface thread, which runs the
// handler; Post is thread-safe.
#pragma once

#include "mfc/CString.h"
#include "win32/window.h"

#include <deque>
#include <functional>
#include <mutex>

namespace dshowcam {

class SnapshotNotices {
public:
    using Handler = std::function<void(const CString& path)>;

    explicit SnapshotNotices(Handler handler);
    ~SnapshotNotices();
    SnapshotNotices(const SnapshotNotices&) = delete;
    SnapshotNotices& operator=(const SnapshotNotices&) = delete;

    // Queues a copy of the path and wakes the message window.
    void Post(const CString& path);
    void Drop();
    // The paths waiting now.
    size_t Waiting();

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Reports the oldest path; wakes the window again while more wait.
    void DeliverOne();

    Handler m_handler;
    HWND m_window = nullptr;
    std::mutex m_mutex;
    std::deque<CString> m_paths;
};

} // namespace dshowcam
