// The preview window of the source dialog.
#include "CTwainPreview.h"

#include "CTwainConnection.h"
#include "Resource.h"

#include "win32/error.h"
#include "win32/gdi_dc.h"

namespace twainsource {

namespace {

// Makes the child window for the live picture and passes its messages to the camera adapter. The
// window procedure has no object of its own, so it finds the connection through one module-wide
// pointer, set by the constructor and cleared by the destructor. With no preview or adapter,
// messages get default handling.
constexpr wchar_t kPreviewClass[] = L"PREVIEW";

CTwainPreview* g_pPreview = nullptr; // the one preview while the dialog is up

} // namespace

CTwainPreview::CTwainPreview(CTwainConnection* connection, HWND window)
    : m_pConnection(connection), m_hWnd(window)
{
    g_pPreview = this;
}

CTwainPreview::~CTwainPreview()
{
    // A newer preview may have taken the reference over; only the current one clears it.
    if (g_pPreview == this) {
        g_pPreview = nullptr;
    }
}

std::unique_ptr<CTwainPreview> CTwainPreview::Create(CTwainConnection* connection, HWND dialog,
                                                     HINSTANCE module, int x, int y)
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = module;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kPreviewClass;
    if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return nullptr;
    }
    // Messages sent during creation arrive before this window's object exists, so the procedure
    // must cope without it.
    HWND window = CreateWindowExW(
        0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE, x, y, kWidth, kHeight, dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_PREVIEW_WINDOW)), module, nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    // Above the dialog's frame it is placed over.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(window, SW_SHOW);
    return std::unique_ptr<CTwainPreview>(new CTwainPreview(connection, window));
}

void CTwainPreview::UnregisterWindowClass(HINSTANCE module)
{
    // Windows refuses to unregister a class while a window of it still exists.
    UnregisterClassW(kPreviewClass, module);
}

LRESULT CALLBACK CTwainPreview::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CTWAIN* adapter = g_pPreview != nullptr ? g_pPreview->m_pConnection->Adapter() : nullptr;
    // A result of 0 means the adapter handled the message. Height is passed before width.
    if (adapter != nullptr && adapter->OnScroll(hwnd, msg, wParam, lParam, kHeight, kWidth) == 0) {
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace twainsource
