// The base of the layer's filters: reference count and interfaces, the pins, the state and the
// graph it joined.
//
// State changes (Stop, Pause, Run) come from the graph on the thread that controls it; the
// graph stops its streaming thread before it stops or pauses the filters, so the OnStop and
// OnPause hooks never run while a sample is in a pin. The state itself is read from any thread.
#pragma once

#include "Pins.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform::dshow {

struct IGraphEventSink;

class BaseFilter : public IBaseFilter {
public:
    explicit BaseFilter(const CLSID& clsid);
    ~BaseFilter() override;
    BaseFilter(const BaseFilter&) = delete;
    BaseFilter& operator=(const BaseFilter&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME tStart) override;
    HRESULT GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) override;
    HRESULT EnumPins(IEnumPins** ppEnum) override;
    HRESULT FindPin(LPCWSTR Id, IPin** ppPin) override;
    HRESULT QueryFilterInfo(FILTER_INFO* pInfo) override;
    HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;
    HRESULT QueryVendorInfo(LPWSTR* pVendorInfo) override;

    FILTER_STATE State() const { return m_state.load(std::memory_order_acquire); }
    // The graph the filter joined (not referenced); null outside a graph.
    IFilterGraph* Graph() const { return m_graph; }
    // Queues an event in the graph's event queue (nothing outside a graph). Thread-safe.
    void NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);

protected:
    PinBase* AddPin(std::unique_ptr<PinBase> pin);
    PinBase* PinAt(size_t index) const { return m_pins[index].get(); }
    size_t PinCount() const { return m_pins.size(); }

    // Interfaces besides IBaseFilter and its bases.
    virtual HRESULT QueryFilterInterface(REFIID riid, void** ppv);
    // Gives p as the answer of a QueryInterface.
    template <typename Interface>
    HRESULT Give(Interface* p, void** ppv)
    {
        *ppv = p;
        AddRef();
        return S_OK;
    }
    // Hooks of the state changes; a failure keeps the previous state.
    virtual HRESULT OnPause() { return S_OK; }
    virtual HRESULT OnRun(REFERENCE_TIME /*start*/) { return S_OK; }
    virtual HRESULT OnStop() { return S_OK; }

private:
    std::atomic<ULONG> m_references{1};
    CLSID m_clsid;
    std::vector<std::unique_ptr<PinBase>> m_pins;
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    IFilterGraph* m_graph = nullptr;
    IGraphEventSink* m_events = nullptr; // the graph's event queue, not referenced
    std::wstring m_name;
};

} // namespace platform::dshow
