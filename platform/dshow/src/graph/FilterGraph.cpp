// The filter graph: membership, connections and the control of its filters.
#include "FilterGraph.h"
#include "GraphObjects.h"

#include "PinSearch.h"

#include "base/Enumerators.h"

#include "core/ComClasses.h"
#include "win32/error.h"
#include "win32/handle.h"
#include "win32/sync.h"

#include <algorithm>
#include <cstdio>

namespace platform::dshow {
namespace {

// Keeps the list of member filters, connects their pins and moves them together between stopped,
// paused and running. Membership and connections change while stopped; Run goes through Pause,
// collects the filters that are stream sources and gives them to a StreamingThread, which Pause
// and Stop end before touching the filters. Events pass from Notify to GetEvent through a queue
// with its own lock and a Windows event. Video window calls go to the first member that supports
// them. A filter without output pins counts as a renderer.
bool IsRenderer(IBaseFilter* filter)
{
    return PinsOf(filter, PINDIR_OUTPUT).empty();
}

} // namespace

// A manual-reset event, not signalled at first. It has to stay signalled for as long as events are
// queued, so GetEvent resets it by hand after taking the last one.
FilterGraph::FilterGraph() : m_eventHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

FilterGraph::~FilterGraph()
{
    // Must come first: RemoveFilter refuses unless the graph is stopped, and the loop below ends
    // only once the list is empty. The event is closed last, when no member is left to signal it.
    Stop();
    while (!m_filters.empty())
        RemoveFilter(m_filters.back().filter.Get());
    if (m_eventHandle != nullptr)
        CloseHandle(m_eventHandle);
}

bool FilterGraph::Contains(IBaseFilter* filter) const
{
    // Filters are told apart by their IBaseFilter pointer, here and in RemoveFilter.
    return std::any_of(m_filters.begin(), m_filters.end(),
                       [&](const Entry& entry) { return entry.filter.Get() == filter; });
}

bool FilterGraph::ContainsPinOf(IPin* pin) const
{
    const ComPtr<IBaseFilter> filter = FilterOf(pin);
    return filter && Contains(filter.Get());
}

// Appends a number until no member has the name. If "Capture" is taken, the next becomes "Capture
// 0001" and the one after it "Capture 0002". A null or empty name starts from "Filter". The suffix
// buffer has room for the largest int.
std::wstring FilterGraph::UniqueName(LPCWSTR name) const
{
    const std::wstring base = name != nullptr && *name != L'\0' ? name : L"Filter";
    const auto taken = [&](const std::wstring& candidate) {
        return std::any_of(m_filters.begin(), m_filters.end(),
                           [&](const Entry& entry) { return entry.name == candidate; });
    };
    std::wstring unique = base;
    for (int n = 1; taken(unique); ++n) {
        wchar_t suffix[16];
        std::swprintf(suffix, 16, L" %04d", n);
        unique = base + suffix;
    }
    return unique;
}

HRESULT FilterGraph::AddFilter(IBaseFilter* pFilter, LPCWSTR pName)
{
    if (pFilter == nullptr)
        return E_POINTER;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    if (Contains(pFilter))
        return E_INVALIDARG;
    std::wstring name = UniqueName(pName);
    // Compared before name is moved into the list. A null or empty pName counts as renamed too,
    // since the filter gets a name the caller did not choose.
    const bool renamed = pName == nullptr || name != pName;
    // The filter joins before it is listed, so one that refuses leaves the graph unchanged.
    const HRESULT hr = pFilter->JoinFilterGraph(this, name.c_str());
    if (FAILED(hr))
        return hr;
    m_filters.push_back(Entry{pFilter, std::move(name)});
    // VFW_S_DUPLICATE_NAME is a success code: the filter was added, so callers must test with
    // SUCCEEDED and not against S_OK.
    return renamed ? VFW_S_DUPLICATE_NAME : S_OK;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* pFilter)
{
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    const auto it = std::find_if(m_filters.begin(), m_filters.end(),
                                 [&](const Entry& entry) { return entry.filter.Get() == pFilter; });
    if (it == m_filters.end())
        return VFW_E_NOT_FOUND;
    for (const ComPtr<IPin>& pin : PinsOf(pFilter)) {
        if (const ComPtr<IPin> peer = ConnectedPeer(pin.Get())) {
            // Each pin keeps its own side of the connection, so both have to be told.
            peer->Disconnect();
            pin->Disconnect();
        }
    }
    const ComPtr<IBaseFilter> keep = it->filter; // released after it left the list
    // Drops the list's reference, which may be the last one, as in the destructor; pFilter itself
    // must not be relied on after this.
    m_filters.erase(it);
    keep->JoinFilterGraph(nullptr, nullptr);
    return S_OK;
}

HRESULT FilterGraph::EnumFilters(IEnumFilters** ppEnum)
{
    // The enumerator gets a snapshot with references of its own, so adding or removing filters
    // later does not disturb it.
    std::vector<ComPtr<IBaseFilter>> filters;
    for (const Entry& entry : m_filters)
        filters.push_back(entry.filter);
    return platform::core::CreateObject<ComEnumerator<IEnumFilters, IBaseFilter>>(
        IID_PPV_ARGS(ppEnum), std::move(filters));
}

HRESULT FilterGraph::FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter)
{
    if (pName == nullptr || ppFilter == nullptr)
        return E_POINTER;
    *ppFilter = nullptr;
    for (const Entry& entry : m_filters) {
        if (entry.name == pName) {
            *ppFilter = entry.filter.Get();
            (*ppFilter)->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT FilterGraph::ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt)
{
    if (ppinOut == nullptr || ppinIn == nullptr)
        return E_POINTER;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    if (!ContainsPinOf(ppinOut) || !ContainsPinOf(ppinIn))
        return VFW_E_NOT_IN_GRAPH;
    // Both pins are known to have a filter after the membership check, so equal pointers here mean
    // one filter feeding itself.
    if (FilterOf(ppinOut).Get() == FilterOf(ppinIn).Get())
        return VFW_E_CIRCULAR_GRAPH;
    return ppinOut->Connect(ppinIn, pmt);
}

HRESULT FilterGraph::Reconnect(IPin* ppin)
{
    const ComPtr<IPin> peer = ConnectedPeer(ppin);
    if (!peer)
        return VFW_E_NOT_CONNECTED;
    PIN_DIRECTION direction = PINDIR_INPUT;
    ppin->QueryDirection(&direction);
    // The caller may name either end; Connect has to be called on the output with the input as its
    // argument.
    IPin* out = direction == PINDIR_OUTPUT ? ppin : peer.Get();
    IPin* in = direction == PINDIR_OUTPUT ? peer.Get() : ppin;
    AM_MEDIA_TYPE type{};
    // Read while the connection still exists, since disconnecting loses it. The same type is then
    // asked for again, and its format block is freed afterwards.
    out->ConnectionMediaType(&type);
    in->Disconnect();
    out->Disconnect();
    const HRESULT hr = ConnectDirect(out, in, &type);
    FreeMediaType(type);
    return hr;
}

HRESULT FilterGraph::Disconnect(IPin* ppin)
{
    if (ppin == nullptr)
        return E_POINTER;
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    return ppin->Disconnect();
}

// Through one filter of the graph that has a free input and a free output pin.
HRESULT FilterGraph::ConnectThrough(IPin* out, IPin* in)
{
    const ComPtr<IBaseFilter> from = FilterOf(out);
    const ComPtr<IBaseFilter> to = FilterOf(in);
    // Walks a copy of the list, so a filter that changes the membership while connecting cannot
    // invalidate the loop.
    for (const Entry& entry : std::vector<Entry>(m_filters)) {
        IBaseFilter* middle = entry.filter.Get();
        if (middle == from.Get() || middle == to.Get())
            continue;
        const ComPtr<IPin> middleIn = FirstUnconnectedPin(middle, PINDIR_INPUT);
        if (!middleIn || FAILED(out->Connect(middleIn.Get(), nullptr)))
            continue;
        // Looked up after the input is connected because filters such as the Smart Tee have no
        // output type until then.
        const ComPtr<IPin> middleOut = FirstUnconnectedPin(middle, PINDIR_OUTPUT);
        if (middleOut && SUCCEEDED(middleOut->Connect(in, nullptr)))
            return S_OK;
        // Takes back the first half of the failed attempt, on both pins, so that out is free for
        // the next candidate.
        middleIn->Disconnect();
        out->Disconnect();
    }
    return VFW_E_CANNOT_CONNECT;
}

HRESULT FilterGraph::Connect(IPin* ppinOut, IPin* ppinIn)
{
    const HRESULT hr = ConnectDirect(ppinOut, ppinIn, nullptr);
    // These failures come from the state, the arguments or an existing connection, and a filter in
    // between would not cure them.
    if (SUCCEEDED(hr) || hr == VFW_E_NOT_STOPPED || hr == VFW_E_NOT_IN_GRAPH || hr == E_POINTER ||
        hr == VFW_E_ALREADY_CONNECTED)
        return hr;
    return ConnectThrough(ppinOut, ppinIn);
}

// Connects to the first renderer, in the order of adding, whose free input accepts the pin
// directly; no filter is tried in between. The reason for a refusal is dropped, so a graph that is
// not stopped also ends in VFW_E_CANNOT_RENDER.
HRESULT FilterGraph::Render(IPin* ppinOut)
{
    if (ppinOut == nullptr)
        return E_POINTER;
    for (const Entry& entry : std::vector<Entry>(m_filters)) {
        if (!IsRenderer(entry.filter.Get()))
            continue;
        const ComPtr<IPin> in = FirstUnconnectedPin(entry.filter.Get(), PINDIR_INPUT);
        if (in && SUCCEEDED(ConnectDirect(ppinOut, in.Get(), nullptr)))
            return S_OK;
    }
    return VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::ChangeEveryFilter(HRESULT (*change)(IBaseFilter*))
{
    std::vector<Entry> ordered(m_filters);
    // Renderers change state first, so the end of a stream is ready before the filters that feed
    // it. Source, grabber, renderer becomes renderer, source, grabber; the order within each group
    // is kept.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const Entry& entry) { return IsRenderer(entry.filter.Get()); });
    HRESULT result = S_OK;
    for (const Entry& entry : ordered) {
        const HRESULT hr = change(entry.filter.Get());
        // The remaining filters are still changed after a failure, and the first error is the one
        // returned.
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

void FilterGraph::StopStreaming()
{
    if (m_streaming)
        m_streaming->Stop();
    m_streaming.reset();
}

HRESULT FilterGraph::Run()
{
    if (m_state == State_Running)
        return S_OK;
    // The streaming thread cannot wait for its own end, so state changes made from it, for example
    // in a sample callback, are refused. Pause and Stop check the same.
    if (m_streaming && m_streaming->IsCurrentThread())
        return VFW_E_WRONG_STATE;
    // Filters are taken through the paused state on the way to running, which also gives them
    // their preparation, such as rearming the grabber's one-shot.
    if (m_state == State_Stopped) {
        if (const HRESULT hr = Pause(); FAILED(hr))
            return hr;
    }
    const HRESULT hr = ChangeEveryFilter([](IBaseFilter* filter) { return filter->Run(0); });
    if (FAILED(hr)) {
        // Some filters may already be running, so all are stopped; the error returned is still the
        // one from Run.
        Stop();
        return hr;
    }
    std::vector<ComPtr<IStreamSource>> sources;
    for (const Entry& entry : m_filters) {
        ComPtr<IStreamSource> source;
        if (SUCCEEDED(entry.filter->QueryInterface(IID_PPV_ARGS(source.Put()))))
            sources.push_back(std::move(source));
    }
    // Created after each filter has accepted Run, so that samples do not reach a filter that is
    // not running yet.
    m_streaming = std::make_unique<StreamingThread>(std::move(sources));
    m_state = State_Running;
    return S_OK;
}

HRESULT FilterGraph::Pause()
{
    if (m_streaming && m_streaming->IsCurrentThread())
        return VFW_E_WRONG_STATE;
    // Samples have to stop flowing before the filters change state.
    StopStreaming();
    const HRESULT hr = ChangeEveryFilter([](IBaseFilter* filter) { return filter->Pause(); });
    if (FAILED(hr)) {
        // Filters that did pause must not stay so while the graph reports stopped. The result is
        // ignored in favour of the original error.
        ChangeEveryFilter([](IBaseFilter* filter) { return filter->Stop(); });
        m_state = State_Stopped;
        return hr;
    }
    m_state = State_Paused;
    return S_OK;
}

HRESULT FilterGraph::Stop()
{
    if (m_streaming && m_streaming->IsCurrentThread())
        return VFW_E_WRONG_STATE;
    StopStreaming();
    const HRESULT hr = ChangeEveryFilter([](IBaseFilter* filter) { return filter->Stop(); });
    // Set even if a filter reported an error, so that the graph can still be edited and taken
    // apart.
    m_state = State_Stopped;
    return hr;
}

// State changes are finished when Run, Pause or Stop returns, so there is nothing to wait for and
// the timeout has no effect.
HRESULT FilterGraph::GetState(LONG /*msTimeout*/, OAFilterState* pfs)
{
    if (pfs == nullptr)
        return E_POINTER;
    *pfs = m_state;
    return S_OK;
}

void FilterGraph::Notify(long code, LONG_PTR param1, LONG_PTR param2)
{
    // Queue and event change under one lock; otherwise GetEvent could reset the event just after a
    // new entry arrived, and that entry would go unnoticed.
    std::lock_guard lock(m_eventMutex);
    m_events.push_back(Event{code, param1, param2});
    SetEvent(m_eventHandle);
}

HRESULT FilterGraph::GetEventHandle(OAEVENT* hEvent)
{
    if (hEvent == nullptr)
        return E_POINTER;
    *hEvent = reinterpret_cast<OAEVENT>(m_eventHandle);
    return S_OK;
}

HRESULT FilterGraph::GetEvent(long* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2,
                              long msTimeout)
{
    if (lEventCode == nullptr || lParam1 == nullptr || lParam2 == nullptr)
        return E_POINTER;
    const DWORD wait = msTimeout < 0 ? INFINITE : static_cast<DWORD>(msTimeout);
    // Waits without the lock, since Notify needs it to queue the event waited for. A negative
    // timeout waits without limit.
    if (WaitForSingleObject(m_eventHandle, wait) != WAIT_OBJECT_0)
        return E_ABORT;
    std::lock_guard lock(m_eventMutex);
    // Another thread may have taken the event between the wait and the lock. That ends in E_ABORT
    // like a timeout, even if time was left.
    if (m_events.empty())
        return E_ABORT;
    const Event event = m_events.front();
    m_events.pop_front();
    if (m_events.empty())
        ResetEvent(m_eventHandle);
    *lEventCode = event.code;
    *lParam1 = event.param1;
    *lParam2 = event.param2;
    return S_OK;
}

// Takes events off the queue until one ends the playback; the others are discarded, so a client
// that wants them must not rely on reading them afterwards.
HRESULT FilterGraph::WaitForCompletion(long msTimeout, long* pEvCode)
{
    if (pEvCode == nullptr)
        return E_POINTER;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout < 0 ? 0 : msTimeout);
    for (;;) {
        long remaining = -1;
        // The time already spent counts. With a timeout of 1000 ms and another event after 300 ms,
        // the next wait is about 700 ms. Once the deadline has passed, the wait is 0, which still
        // takes an event already queued.
        if (msTimeout >= 0)
            remaining = static_cast<long>(
                std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                           deadline - std::chrono::steady_clock::now())
                                           .count()));
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
        long code = 0;
        if (FAILED(GetEvent(&code, &param1, &param2, remaining)))
            return E_ABORT;
        if (code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT) {
            *pEvCode = code;
            return S_OK;
        }
    }
}

// Asks the members in the order they were added. With two video renderers in the graph, the one
// added first gets all window and size calls.
template <typename Interface>
ComPtr<Interface> FilterGraph::FirstOffering() const
{
    for (const Entry& entry : m_filters) {
        ComPtr<Interface> found;
        if (SUCCEEDED(entry.filter->QueryInterface(IID_PPV_ARGS(found.Put()))))
            return found;
    }
    return nullptr;
}

// Returns from the method that uses it, so nothing may follow it there. The local pointer holds
// the filter during the call, and a graph without a suitable filter answers E_NOINTERFACE. Pointer
// arguments go through unchecked and are left to the filter.
#define FORWARD_TO_RENDERER(Interface, call)                                                       \
    do {                                                                                           \
        const ComPtr<Interface> target = FirstOffering<Interface>();                               \
        return target ? target->call : E_NOINTERFACE;                                              \
    } while (0)

HRESULT FilterGraph::put_Owner(OAHWND Owner)
{
    // The graph stores no window settings, so they reach just a renderer that is already a member;
    // set them after adding it.
    FORWARD_TO_RENDERER(IVideoWindow, put_Owner(Owner));
}

HRESULT FilterGraph::get_Owner(OAHWND* Owner)
{
    FORWARD_TO_RENDERER(IVideoWindow, get_Owner(Owner));
}

HRESULT FilterGraph::put_WindowStyle(long WindowStyle)
{
    FORWARD_TO_RENDERER(IVideoWindow, put_WindowStyle(WindowStyle));
}

HRESULT FilterGraph::get_WindowStyle(long* WindowStyle)
{
    FORWARD_TO_RENDERER(IVideoWindow, get_WindowStyle(WindowStyle));
}

HRESULT FilterGraph::SetWindowPosition(long Left, long Top, long Width, long Height)
{
    FORWARD_TO_RENDERER(IVideoWindow, SetWindowPosition(Left, Top, Width, Height));
}

HRESULT FilterGraph::GetWindowPosition(long* pLeft, long* pTop, long* pWidth, long* pHeight)
{
    FORWARD_TO_RENDERER(IVideoWindow, GetWindowPosition(pLeft, pTop, pWidth, pHeight));
}

HRESULT FilterGraph::put_MessageDrain(OAHWND Drain)
{
    FORWARD_TO_RENDERER(IVideoWindow, put_MessageDrain(Drain));
}

HRESULT FilterGraph::get_MessageDrain(OAHWND* Drain)
{
    FORWARD_TO_RENDERER(IVideoWindow, get_MessageDrain(Drain));
}

HRESULT FilterGraph::put_Visible(long Visible)
{
    FORWARD_TO_RENDERER(IVideoWindow, put_Visible(Visible));
}

HRESULT FilterGraph::get_Visible(long* pVisible)
{
    FORWARD_TO_RENDERER(IVideoWindow, get_Visible(pVisible));
}

HRESULT FilterGraph::get_AvgTimePerFrame(REFTIME* pAvgTimePerFrame)
{
    FORWARD_TO_RENDERER(IBasicVideo, get_AvgTimePerFrame(pAvgTimePerFrame));
}

HRESULT FilterGraph::get_SourceWidth(long* pSourceWidth)
{
    FORWARD_TO_RENDERER(IBasicVideo, get_SourceWidth(pSourceWidth));
}

HRESULT FilterGraph::get_SourceHeight(long* pSourceHeight)
{
    FORWARD_TO_RENDERER(IBasicVideo, get_SourceHeight(pSourceHeight));
}

HRESULT FilterGraph::GetVideoSize(long* pWidth, long* pHeight)
{
    FORWARD_TO_RENDERER(IBasicVideo, GetVideoSize(pWidth, pHeight));
}

#undef FORWARD_TO_RENDERER

HRESULT CreateFilterGraph(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<FilterGraph>(riid, ppv);
}

} // namespace platform::dshow
