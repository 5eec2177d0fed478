// CCmdTarget: the base of every class that receives commands through a message map (windows,
// threads and the application, documents). OnCmdMsg searches the object's message map chain for
// a command, update-command-UI or notification entry and calls it.
//
// Thread context: bound to the thread that uses the object; the tables themselves are constant.
#pragma once

#include "mfc/CObject.h"
#include "mfc/MessageMap.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // Routes a command to this object's handlers. nCode is CN_COMMAND, CN_UPDATE_COMMAND_UI
    // (pExtra the CCmdUI*), a WM_COMMAND notification code, or MAKELONG(code, WM_NOTIFY) with
    // pExtra an AFX_NOTIFY* (MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND / WM_NOTIFY) for the
    // reflected forms). With pHandlerInfo set, only tells whether a handler exists and fills
    // pHandlerInfo. Returns TRUE when a handler took it. Frames and views override this to route
    // further (view, document, application).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor, counted per thread: Begin shows it, End takes one level away, Restore
    // shows it again after something else changed the cursor.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Calls the command or notification handler of lpEntry with the arguments its signature
    // kind takes.
    BOOL DispatchCmdMsg(const AFX_MSGMAP_ENTRY* lpEntry, UINT nID, int nCode, void* pExtra);
};

// Shows the wait cursor for the lifetime of the object.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
