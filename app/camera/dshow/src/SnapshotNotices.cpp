// Snapshot notices from the streaming thread to the user-interface thread.
#include "SnapshotNotices.h"

#include "win32/message.h"

namespace dshowcam {
namespace {

constexpr wchar_t kWindowClass[] = L"LumivueSnapshotNotices";
constexpr UINT kNoticeMessage = WM_USER + 1;

} // namespace

SnapshotNotices::SnapshotNotices(Handler handler) : m_handler(std::move(handler))
{
    // Registered once per process: a second registration of the same name would fail, so later
    // objects reuse the first result.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &WindowProc;
        wc.lpszClassName = kWindowClass;
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered)
        return;
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                               nullptr);
    if (m_window == nullptr)
        return;
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

SnapshotNotices::~SnapshotNotices()
{
    if (m_window != nullptr) {
        // Cleared first, so that a notice message handled during the destruction finds no object.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

void SnapshotNotices::Post(const CString& path)
{
    {
        std::lock_guard lock(m_mutex);
        m_paths.push_back(path);
    }
    // The message carries no path; it just says that one may be waiting.
    if (m_window != nullptr)
        PostMessageW(m_window, kNoticeMessage, 0, 0);
}

void SnapshotNotices::Drop()
{
    // Declared before the lock and so destroyed after it: the strings are freed once the mutex is
    // open again.
    std::deque<CString> dropped;
    std::lock_guard lock(m_mutex);
    dropped.swap(m_paths);
}

size_t SnapshotNotices::Waiting()
{
    std::lock_guard lock(m_mutex);
    return m_paths.size();
}

void SnapshotNotices::DeliverOne()
{
    CString path;
    {
        std::lock_guard lock(m_mutex);
        // A message can outlast its path, because Drop empties the queue but leaves posted
        // messages alone.
        if (m_paths.empty())
            return;
        path = m_paths.front();
        m_paths.pop_front();
        // Posted before the handler runs, as the window may be gone afterwards. Messages can
        // outnumber paths: with two paths and two messages, the first delivery posts a third
        // message, which finds the queue empty.
        if (!m_paths.empty())
            PostMessageW(m_window, kNoticeMessage, 0, 0);
    }
    // The handler may close or delete the camera, and this object with it: nothing of it is
    // touched after the call.
    const Handler handler = m_handler;
    handler(path);
}

LRESULT CALLBACK SnapshotNotices::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kNoticeMessage) {
        if (auto* notices =
                reinterpret_cast<SnapshotNotices*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)))
            notices->DeliverOne();
        return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

} // namespace dshowcam
