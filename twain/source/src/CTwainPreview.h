// The preview window of the source dialog, in which the adapter shows the live picture.
#pragma once

#include "win32/window.h"

#include <memory>

namespace twainsource {

class CTwainConnection;

// One exists while the dialog is up; the window procedure of the class "PREVIEW" reaches it
// through the module-wide reference and hands every message to the adapter's scrolling first.
// The window belongs to the dialog; deleting the object leaves the window alone. Bound to the
// application's thread.
class CTwainPreview {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    // Registers the class (an existing class counts as registered) and makes the visible child
    // window at (x, y) of the dialog; null when the window cannot be made.
    static std::unique_ptr<CTwainPreview> Create(CTwainConnection* connection, HWND dialog,
                                                 HINSTANCE module, int x, int y);
    ~CTwainPreview();
    CTwainPreview(const CTwainPreview&) = delete;
    CTwainPreview& operator=(const CTwainPreview&) = delete;

    HWND Window() const { return m_hWnd; }

    // The class goes with the library that registered it (its procedure goes with it): the
    // library's detach unregisters it.
    static void UnregisterWindowClass(HINSTANCE module);

private:
    CTwainPreview(CTwainConnection* connection, HWND window);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    CTwainConnection* m_pConnection; // the connection that owns this object
    HWND m_hWnd;
};

} // namespace twainsource
