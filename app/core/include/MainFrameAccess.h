// Reaching the program's main frame and its active view from the modules that report to them:
// the tool-bar combo boxes, which send their choices to the view, and the camera objects and
// dialogs, which report snapshots and changes to the frame and the view.
// Thread context: bound to the user-interface thread.
#pragma once

class CFrameWnd;
class CView;

namespace appcore {

// The application's main window as a frame; NULL when there is none or it is not a frame.
CFrameWnd* GetMainFrameWnd();
// The main frame's active view; NULL when there is no main frame or no view.
CView* GetMainActiveView();

} // namespace appcore
