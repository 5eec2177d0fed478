// CDemoSession: the demo's document template and the document manager that owns it; opens the
// demo's frame (document, frame and view, the frame shown) and closes whatever it opened when
// it goes. The program keeps one for its run; the screenshot test makes its own.
//
// Bound to the user-interface thread.
#pragma once

#include "DemoFrame.h"

#include "mfc/CDocTemplate.h"

#include <memory>

namespace uidemo {

class CDemoView;

class CDemoSession {
public:
    CDemoSession();
    ~CDemoSession();
    CDemoSession(const CDemoSession&) = delete;
    CDemoSession& operator=(const CDemoSession&) = delete;

    // A new document in a new shown frame; NULL when either could not be made.
    CDemoFrame* OpenFrame();
    // Closes every document and its frame.
    void CloseAll();

    static CDemoView* ViewOf(CFrameWnd* pFrame);

private:
    std::unique_ptr<CDocManager> m_pManager;
};

} // namespace uidemo
