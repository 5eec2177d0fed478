// The windows a camera object of the tests draws into and reports to: a main frame that keeps
// every WM_SNAPSHOTSAVED path and WM_RESOLUTIONCHANGED size it is told of, with a scroll view
// as its active view, made the thread's main window for the life of the host.
// Thread context: bound to the test's thread.
#pragma once

#include "mfc/AfxWin.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CScrollView.h"

#include <string>
#include <utility>
#include <vector>

namespace cameratest {

// The view the live video is drawn into.
class CVideoView : public CScrollView {
public:
    CVideoView() = default;
    void OnDraw(CDC* /*pDC*/) override {}
};

class CRecordingFrame : public CFrameWnd {
public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    std::vector<std::wstring> snapshots;
    std::vector<std::pair<int, int>> resolutions;
};

class CameraTestHost {
public:
    CameraTestHost() = default;
    ~CameraTestHost();
    CameraTestHost(const CameraTestHost&) = delete;
    CameraTestHost& operator=(const CameraTestHost&) = delete;

    // An 820 x 640 frame with an 800 x 600 view; false when a window cannot be made.
    bool Create();

    CRecordingFrame* frame = nullptr; // deletes itself with its window
    CVideoView* view = nullptr;       // deleted with its window

private:
    HWND m_hFrame = nullptr;
    CWnd* m_pSavedMain = nullptr;
    bool m_bInstalled = false;
};

} // namespace cameratest
