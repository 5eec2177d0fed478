// The filter graph: the filters of one graph with their connections, the control of the whole
// (a streaming thread per running graph), its event queue, and the video window and video size
// of its renderer, forwarded to the first filter that offers them.
//
// The graph holds a reference on each of its filters; removing a filter breaks its connections.
// Building, connecting and the state changes are bound to the thread that controls the graph;
// events are queued from any thread.
#pragma once

#include "StreamingThread.h"

#include "base/Internal.h"
#include "base/MediaTypes.h"

#include "core/ComObject.h"
#include "win32/control.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::dshow {

using platform::core::ComPtr;

class FilterGraph final
    : public platform::core::ComObject<IGraphBuilder, IMediaControl, IMediaEvent, IVideoWindow,
                                       IBasicVideo, IGraphEventSink> {
public:
    FilterGraph();
    ~FilterGraph() override;

    HRESULT AddFilter(IBaseFilter* pFilter, LPCWSTR pName) override;
    HRESULT RemoveFilter(IBaseFilter* pFilter) override;
    HRESULT EnumFilters(IEnumFilters** ppEnum) override;
    HRESULT FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) override;
    HRESULT ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) override;
    HRESULT Reconnect(IPin* ppin) override;
    HRESULT Disconnect(IPin* ppin) override;
    HRESULT SetDefaultSyncSource() override { return S_OK; }
    HRESULT Connect(IPin* ppinOut, IPin* ppinIn) override;
    HRESULT Render(IPin* ppinOut) override;

    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, OAFilterState* pfs) override;
    HRESULT StopWhenReady() override { return Stop(); }

    HRESULT GetEventHandle(OAEVENT* hEvent) override;
    HRESULT GetEvent(long* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2,
                     long msTimeout) override;
    HRESULT WaitForCompletion(long msTimeout, long* pEvCode) override;
    HRESULT CancelDefaultHandling(long /*lEvCode*/) override { return S_OK; }
    HRESULT RestoreDefaultHandling(long /*lEvCode*/) override { return S_OK; }
    HRESULT FreeEventParams(long /*lEvCode*/, LONG_PTR, LONG_PTR) override { return S_OK; }

    HRESULT put_Owner(OAHWND Owner) override;
    HRESULT get_Owner(OAHWND* Owner) override;
    HRESULT put_WindowStyle(long WindowStyle) override;
    HRESULT get_WindowStyle(long* WindowStyle) override;
    HRESULT SetWindowPosition(long Left, long Top, long Width, long Height) override;
    HRESULT GetWindowPosition(long* pLeft, long* pTop, long* pWidth, long* pHeight) override;
    HRESULT put_MessageDrain(OAHWND Drain) override;
    HRESULT get_MessageDrain(OAHWND* Drain) override;
    HRESULT put_Visible(long Visible) override;
    HRESULT get_Visible(long* pVisible) override;

    HRESULT get_AvgTimePerFrame(REFTIME* pAvgTimePerFrame) override;
    HRESULT get_SourceWidth(long* pSourceWidth) override;
    HRESULT get_SourceHeight(long* pSourceHeight) override;
    HRESULT GetVideoSize(long* pWidth, long* pHeight) override;

    void Notify(long code, LONG_PTR param1, LONG_PTR param2) override;

private:
    struct Entry {
        ComPtr<IBaseFilter> filter;
        std::wstring name;
    };
    struct Event {
        long code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    bool Contains(IBaseFilter* filter) const;
    bool ContainsPinOf(IPin* pin) const;
    std::wstring UniqueName(LPCWSTR name) const;
    // Runs change on every filter, the renderers (filters without outputs) first.
    HRESULT ChangeEveryFilter(HRESULT (*change)(IBaseFilter*));
    void StopStreaming();
    HRESULT ConnectThrough(IPin* out, IPin* in);
    // The first filter of the graph that offers Interface.
    template <typename Interface>
    ComPtr<Interface> FirstOffering() const;

    std::vector<Entry> m_filters;
    FILTER_STATE m_state = State_Stopped;
    std::unique_ptr<StreamingThread> m_streaming;

    std::mutex m_eventMutex;
    std::deque<Event> m_events;
    HANDLE m_eventHandle;
};

} // namespace platform::dshow
