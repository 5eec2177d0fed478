// The Video Renderer: takes uncompressed RGB video and, while its window is visible and has an
// owner, stretches each frame to the window position in the owner's client area, drawing from
// the streaming thread into the owner's backing image. Without an owner nothing is shown.
// Thread context: the window settings are set on the graph's thread and read by the streaming
// thread under the renderer's lock; no lock is held while a frame is drawn.
#include "Filters.h"

#include "base/BaseFilter.h"

#include "core/ComClasses.h"
#include "win32/control.h"
#include "win32/gdi_bitmap.h"
#include "win32/gdi_dc.h"
#include "win32/paint.h"

#include <cstring>
#include <mutex>

namespace platform::dshow {
namespace {

// Draws incoming RGB frames into a window that belongs to the client. Setters called on the
// graph's thread change one WindowSettings under m_mutex, and ReceiveOnPin takes a copy of it for
// each frame, so a frame is drawn with one consistent set and a change shows from the next frame
// on. The size and frame rate queries do not use these settings; they read the format of the
// input's connection and fail until there is one.
struct WindowSettings {
    HWND owner = nullptr;
    HWND drain = nullptr;
    long style = 0;
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    bool visible = false;
};

class VideoRenderer final : public BaseFilter,
                            public IVideoWindow,
                            public IBasicVideo,
                            public PinHandler {
public:
    VideoRenderer() : BaseFilter(CLSID_VideoRenderer)
    {
        m_input = AddPin(std::make_unique<HandledInputPin>(*this, *this, L"Input"));
    }

    DSHOW_DELEGATE_UNKNOWN(BaseFilter)

    HRESULT put_Owner(OAHWND Owner) override
    {
        std::lock_guard lock(m_mutex);
        // The window is neither owned nor kept alive here. A zero handle takes the owner away, and
        // later frames are then accepted without being drawn.
        m_window.owner = reinterpret_cast<HWND>(Owner);
        return S_OK;
    }
    HRESULT get_Owner(OAHWND* Owner) override
    {
        return Read(Owner,
                    [](const WindowSettings& w) { return reinterpret_cast<OAHWND>(w.owner); });
    }
    HRESULT put_WindowStyle(long WindowStyle) override
    {
        std::lock_guard lock(m_mutex);
        m_window.style = WindowStyle;
        return S_OK;
    }
    HRESULT get_WindowStyle(long* WindowStyle) override
    {
        return Read(WindowStyle, [](const WindowSettings& w) { return w.style; });
    }
    HRESULT SetWindowPosition(long Left, long Top, long Width, long Height) override
    {
        // Zero is allowed and simply leaves nothing to draw; ReceiveOnPin skips such frames.
        if (Width < 0 || Height < 0)
            return E_INVALIDARG;
        std::lock_guard lock(m_mutex);
        m_window.left = Left;
        m_window.top = Top;
        m_window.width = Width;
        m_window.height = Height;
        return S_OK;
    }
    HRESULT GetWindowPosition(long* pLeft, long* pTop, long* pWidth, long* pHeight) override
    {
        if (pLeft == nullptr || pTop == nullptr || pWidth == nullptr || pHeight == nullptr)
            return E_POINTER;
        // The four values are read under one lock, so they belong to the same SetWindowPosition
        // call.
        std::lock_guard lock(m_mutex);
        *pLeft = m_window.left;
        *pTop = m_window.top;
        *pWidth = m_window.width;
        *pHeight = m_window.height;
        return S_OK;
    }
    HRESULT put_MessageDrain(OAHWND Drain) override
    {
        std::lock_guard lock(m_mutex);
        m_window.drain = reinterpret_cast<HWND>(Drain);
        return S_OK;
    }
    HRESULT get_MessageDrain(OAHWND* Drain) override
    {
        return Read(Drain,
                    [](const WindowSettings& w) { return reinterpret_cast<OAHWND>(w.drain); });
    }
    HRESULT put_Visible(long Visible) override
    {
        std::lock_guard lock(m_mutex);
        // Any value but OAFALSE counts as visible, and get_Visible answers with OATRUE, so a
        // client that puts 1 reads back -1.
        m_window.visible = Visible != OAFALSE;
        return S_OK;
    }
    HRESULT get_Visible(long* pVisible) override
    {
        return Read(pVisible, [](const WindowSettings& w) { return w.visible ? OATRUE : OAFALSE; });
    }

    HRESULT get_AvgTimePerFrame(REFTIME* pAvgTimePerFrame) override
    {
        // VideoInfo gives null while there is no usable video format, which is what the checks
        // here and in GetVideoSize rely on.
        const VIDEOINFOHEADER* info = m_input->ConnectedType().VideoInfo();
        if (pAvgTimePerFrame == nullptr)
            return E_POINTER;
        if (info == nullptr)
            return VFW_E_NOT_CONNECTED;
        *pAvgTimePerFrame = static_cast<REFTIME>(info->AvgTimePerFrame) / kReferenceTimePerSecond;
        return S_OK;
    }
    HRESULT get_SourceWidth(long* pSourceWidth) override
    {
        long height = 0;
        // The unwanted half goes into a local because GetVideoSize refuses null pointers; a null
        // pSourceWidth is caught there too.
        return GetVideoSize(pSourceWidth, &height);
    }
    HRESULT get_SourceHeight(long* pSourceHeight) override
    {
        long width = 0;
        return GetVideoSize(&width, pSourceHeight);
    }
    HRESULT GetVideoSize(long* pWidth, long* pHeight) override
    {
        if (pWidth == nullptr || pHeight == nullptr)
            return E_POINTER;
        // A negative biHeight marks a bitmap stored top row first. The sign says nothing about the
        // size, so -240 is reported as 240.
        const VIDEOINFOHEADER* info = m_input->ConnectedType().VideoInfo();
        if (info == nullptr)
            return VFW_E_NOT_CONNECTED;
        *pWidth = info->bmiHeader.biWidth;
        *pHeight =
            info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
        return S_OK;
    }

protected:
    HRESULT QueryFilterInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IVideoWindow)
            return Give(static_cast<IVideoWindow*>(this), ppv);
        if (riid == IID_IBasicVideo)
            return Give(static_cast<IBasicVideo*>(this), ppv);
        return E_NOINTERFACE;
    }

private:
    // Common body of the single-value getters: checks the pointer, then applies get to the
    // settings under the lock and converts the result to the caller's type. The getter runs with
    // m_mutex held, so it must not call a method that locks it again.
    template <typename T, typename Getter>
    HRESULT Read(T* out, Getter get)
    {
        if (out == nullptr)
            return E_POINTER;
        std::lock_guard lock(m_mutex);
        *out = static_cast<T>(get(m_window));
        return S_OK;
    }

    HRESULT CheckPinType(const PinBase& /*pin*/, const AM_MEDIA_TYPE& mt) override
    {
        if (mt.majortype != MEDIATYPE_Video ||
            (mt.subtype != MEDIASUBTYPE_RGB24 && mt.subtype != MEDIASUBTYPE_RGB32))
            return VFW_E_TYPE_NOT_ACCEPTED;
        // Has to come before the cast below, which reads pbFormat as a VIDEOINFOHEADER and depends
        // on the block having been checked.
        if (FAILED(CheckVideoInfoType(mt)))
            return VFW_E_TYPE_NOT_ACCEPTED;
        // BI_RGB bitmaps of 24 or 32 bits need neither colour masks nor a palette. ReceiveOnPin
        // depends on this, since it hands GDI a BITMAPINFO with nothing filled in after the
        // header.
        return reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader.biCompression ==
                       BI_RGB
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* sample) override
    {
        WindowSettings window;
        {
            std::lock_guard lock(m_mutex);
            // Working on a copy lets the drawing below run unlocked, so a slow GDI call does not
            // hold up the client's setters.
            window = m_window;
        }
        // Having nowhere to draw is no error: S_OK keeps the stream flowing, so the picture can
        // appear as soon as the window is set up.
        if (!window.visible || window.owner == nullptr || window.width <= 0 || window.height <= 0)
            return S_OK;
        BYTE* bits = nullptr;
        sample->GetPointer(&bits);
        BITMAPINFO info{};
        info.bmiHeader = m_input->ConnectedType().VideoInfo()->bmiHeader;
        HDC dc = GetDC(window.owner);
        if (dc == nullptr)
            return S_OK; // the owner went away: nothing to draw into
        // Set for each frame because the DC is fetched anew each time. COLORONCOLOR drops surplus
        // rows and columns when shrinking instead of combining them, which is quick and keeps
        // colours intact.
        SetStretchBltMode(dc, COLORONCOLOR);
        // The count of source rows must be positive, while the header in info keeps its sign, from
        // which GDI tells the row order. For biHeight -240 the call gets 240 rows and a top-down
        // header.
        const LONG height =
            info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
        StretchDIBits(dc, window.left, window.top, window.width, window.height, 0, 0,
                      info.bmiHeader.biWidth, height, bits, &info, DIB_RGB_COLORS, SRCCOPY);
        // Pairs with GetDC above and uses the copied handle, since m_window.owner may have changed
        // during drawing.
        ReleaseDC(window.owner, dc);
        return S_OK;
    }

    PinBase* m_input;
    std::mutex m_mutex;
    WindowSettings m_window;
};

} // namespace

HRESULT CreateVideoRenderer(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<VideoRenderer>(riid, ppv);
}

} // namespace platform::dshow
