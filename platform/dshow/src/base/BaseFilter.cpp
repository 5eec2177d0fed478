// The filter base: interfaces, state changes, pins and graph membership.
#include "BaseFilter.h"

#include "Enumerators.h"
#include "Internal.h"

#include <cstring>
#include <cwchar>

namespace platform::dshow {

// Carries a filter through its states, owns its pins and keeps its link to the graph. The public
// Stop, Pause and Run call the On hooks of the subclass and then publish the new state, so a hook
// still sees the old one. Pins forward their reference counting here, so one count governs the
// lifetime of the filter and its pins together. JoinFilterGraph also looks up the event sink that
// NotifyEvent uses.
BaseFilter::BaseFilter(const CLSID& clsid) : m_clsid(clsid) {}

BaseFilter::~BaseFilter() = default;

HRESULT BaseFilter::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IPersist || riid == IID_IMediaFilter ||
        riid == IID_IBaseFilter)
        return Give(static_cast<IBaseFilter*>(this), ppv);
    return QueryFilterInterface(riid, ppv);
}

ULONG BaseFilter::AddRef()
{
    return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG BaseFilter::Release()
{
    // fetch_sub gives the count before the decrement, so a last reference reads 1 and leaves 0.
    // The acquire-release order makes the writes of other releasing threads visible before the
    // delete.
    const ULONG remaining = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

HRESULT BaseFilter::QueryFilterInterface(REFIID /*riid*/, void** /*ppv*/)
{
    return E_NOINTERFACE;
}

HRESULT BaseFilter::GetClassID(CLSID* pClassID)
{
    if (pClassID == nullptr)
        return E_POINTER;
    *pClassID = m_clsid;
    return S_OK;
}

HRESULT BaseFilter::Stop()
{
    if (State() == State_Stopped)
        return S_OK;
    const HRESULT hr = OnStop();
    // Set even when OnStop fails: the filter counts as stopped and the caller only gets the error
    // back.
    m_state.store(State_Stopped, std::memory_order_release);
    return hr;
}

HRESULT BaseFilter::Pause()
{
    if (State() == State_Paused)
        return S_OK;
    // Reached from both the stopped and the running state; the hook can tell which by State().
    const HRESULT hr = OnPause();
    if (FAILED(hr))
        return hr;
    m_state.store(State_Paused, std::memory_order_release);
    return S_OK;
}

HRESULT BaseFilter::Run(REFERENCE_TIME tStart)
{
    if (State() == State_Running)
        return S_OK;
    // A stopped filter passes through Pause first, so OnRun can rely on OnPause having succeeded.
    // If OnRun then fails, the filter stays paused, not stopped.
    if (State() == State_Stopped) {
        if (const HRESULT hr = Pause(); FAILED(hr))
            return hr;
    }
    const HRESULT hr = OnRun(tStart);
    if (FAILED(hr))
        return hr;
    m_state.store(State_Running, std::memory_order_release);
    return S_OK;
}

HRESULT BaseFilter::GetState(DWORD /*dwMilliSecsTimeout*/, FILTER_STATE* State)
{
    if (State == nullptr)
        return E_POINTER;
    *State = this->State();
    return S_OK;
}

HRESULT BaseFilter::EnumPins(IEnumPins** ppEnum)
{
    std::vector<ComPtr<IPin>> pins;
    // The enumerator gets counted pointers, and since a pin counts on its filter, they keep the
    // whole filter alive.
    for (const auto& pin : m_pins)
        pins.emplace_back(static_cast<IPin*>(pin.get()));
    return platform::core::CreateObject<ComEnumerator<IEnumPins, IPin>>(IID_PPV_ARGS(ppEnum),
                                                                        std::move(pins));
}

HRESULT BaseFilter::FindPin(LPCWSTR Id, IPin** ppPin)
{
    if (Id == nullptr || ppPin == nullptr)
        return E_POINTER;
    *ppPin = nullptr;
    for (const auto& pin : m_pins) {
        if (pin->Name() == Id) {
            *ppPin = pin.get();
            // The pin handed out has no count of its own: its Release lowers the filter's, so the
            // matching reference is taken here.
            AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT BaseFilter::QueryFilterInfo(FILTER_INFO* pInfo)
{
    if (pInfo == nullptr)
        return E_POINTER;
    std::wcsncpy(pInfo->achName, m_name.c_str(), MAX_FILTER_NAME - 1);
    // wcsncpy writes no terminator when the name fills the MAX_FILTER_NAME - 1 characters it may
    // copy, so the last place is set by hand.
    pInfo->achName[MAX_FILTER_NAME - 1] = L'\0';
    pInfo->pGraph = m_graph;
    if (m_graph != nullptr)
        m_graph->AddRef();
    return S_OK;
}

HRESULT BaseFilter::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName)
{
    // Not counted, so the graph must call again with null before it goes away, or this pointer
    // dangles.
    m_graph = pGraph;
    m_name = pName != nullptr ? pName : L"";
    // The sink is the graph's own: held without a reference, like the graph.
    m_events = nullptr;
    IGraphEventSink* sink = nullptr;
    if (pGraph != nullptr && SUCCEEDED(pGraph->QueryInterface(IID_PPV_ARGS(&sink)))) {
        m_events = sink;
        sink->Release();
    }
    return S_OK;
}

HRESULT BaseFilter::QueryVendorInfo(LPWSTR* pVendorInfo)
{
    if (pVendorInfo != nullptr)
        *pVendorInfo = nullptr;
    return E_NOTIMPL;
}

void BaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2)
{
    if (m_events != nullptr)
        m_events->Notify(code, param1, param2);
}

PinBase* BaseFilter::AddPin(std::unique_ptr<PinBase> pin)
{
    m_pins.push_back(std::move(pin));
    // The pointer stays good when the vector grows, because only the owning unique_ptr moves and
    // not the pin.
    return m_pins.back().get();
}

} // namespace platform::dshow
