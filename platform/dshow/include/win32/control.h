// The control interfaces of a filter graph: running and stopping it, its event queue, and the
// video window and video size of its video renderer (the graph forwards those to the first
// renderer that offers them; E_NOINTERFACE when it has none).
#pragma once

#include "win32/strmif.h"

struct IMediaControl : IUnknown {
    // Pauses every filter, then starts the graph's streaming thread and runs them. S_FALSE
    // while a filter has not finished the change.
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    // Ends streaming (the streaming thread is joined) and stops every filter.
    virtual HRESULT Stop() = 0;
    // *pfs: a FILTER_STATE value. VFW_S_STATE_INTERMEDIATE while a change is under way.
    virtual HRESULT GetState(LONG msTimeout, OAFilterState* pfs) = 0;
    virtual HRESULT StopWhenReady() = 0;
};
PLATFORM_COM_INTERFACE(IMediaControl, IUnknown, IID_IMediaControl);
#define VFW_S_STATE_INTERMEDIATE ((HRESULT)0x00040237)

// Event codes.
#define EC_COMPLETE 0x01
#define EC_USERABORT 0x02
#define EC_ERRORABORT 0x03
#define EC_DEVICE_LOST 0x1F

struct IMediaEvent : IUnknown {
    // A manual-reset event that is set while events are queued.
    virtual HRESULT GetEventHandle(OAEVENT* hEvent) = 0;
    // The oldest queued event; E_ABORT when none arrived within msTimeout.
    virtual HRESULT GetEvent(long* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2,
                             long msTimeout) = 0;
    // Waits for EC_COMPLETE, EC_USERABORT or EC_ERRORABORT; E_ABORT on time-out.
    virtual HRESULT WaitForCompletion(long msTimeout, long* pEvCode) = 0;
    virtual HRESULT CancelDefaultHandling(long lEvCode) = 0;
    virtual HRESULT RestoreDefaultHandling(long lEvCode) = 0;
    virtual HRESULT FreeEventParams(long lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) = 0;
};
PLATFORM_COM_INTERFACE(IMediaEvent, IUnknown, IID_IMediaEvent);

// The video renderer's window. With an owner the renderer draws each frame, stretched to the
// window position, into the owner's client area (its backing image) from the streaming
// thread, while the window is visible; without an owner nothing is shown.
struct IVideoWindow : IUnknown {
    virtual HRESULT put_Owner(OAHWND Owner) = 0;
    virtual HRESULT get_Owner(OAHWND* Owner) = 0;
    virtual HRESULT put_WindowStyle(long WindowStyle) = 0;
    virtual HRESULT get_WindowStyle(long* WindowStyle) = 0;
    // Left, top, width and height in the owner's client coordinates; E_INVALIDARG for a
    // negative size.
    virtual HRESULT SetWindowPosition(long Left, long Top, long Width, long Height) = 0;
    virtual HRESULT GetWindowPosition(long* pLeft, long* pTop, long* pWidth, long* pHeight) = 0;
    virtual HRESULT put_MessageDrain(OAHWND Drain) = 0;
    virtual HRESULT get_MessageDrain(OAHWND* Drain) = 0;
    virtual HRESULT put_Visible(long Visible) = 0;
    virtual HRESULT get_Visible(long* pVisible) = 0;
};
PLATFORM_COM_INTERFACE(IVideoWindow, IUnknown, IID_IVideoWindow);

struct IBasicVideo : IUnknown {
    virtual HRESULT get_AvgTimePerFrame(REFTIME* pAvgTimePerFrame) = 0;
    virtual HRESULT get_SourceWidth(long* pSourceWidth) = 0;
    virtual HRESULT get_SourceHeight(long* pSourceHeight) = 0;
    virtual HRESULT GetVideoSize(long* pWidth, long* pHeight) = 0;
};
PLATFORM_COM_INTERFACE(IBasicVideo, IUnknown, IID_IBasicVideo);
