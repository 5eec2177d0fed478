// The pins of the layer's filters.
//
// A pin belongs to its filter: its AddRef and Release are the filter's, and the filter deletes
// it. A connected pin holds a reference on its peer pin (so on the peer's filter) until the
// connection is broken; the graph breaks every connection of a filter it removes.
//
// Connections and disconnections happen while the filter is stopped, on the thread that builds
// the graph; Receive and Deliver run on the streaming thread while it runs, and read the
// connection only (the streaming thread is joined before a filter stops).
//
// A pin with a category answers the pin-category property (AMPROPSETID_Pin,
// AMPROPERTY_PIN_CATEGORY) through IKsPropertySet.
#pragma once

#include "MediaSample.h"
#include "MediaTypes.h"

#include "core/ComObject.h"

#include <memory>
#include <string>

namespace platform::dshow {

class BaseFilter;

// IUnknown of a class with several interfaces, given by one base.
#define DSHOW_DELEGATE_UNKNOWN(Base)                                                               \
    HRESULT QueryInterface(REFIID riid, void** ppv) override                                       \
    {                                                                                              \
        return Base::QueryInterface(riid, ppv);                                                    \
    }                                                                                              \
    ULONG AddRef() override                                                                        \
    {                                                                                              \
        return Base::AddRef();                                                                     \
    }                                                                                              \
    ULONG Release() override                                                                       \
    {                                                                                              \
        return Base::Release();                                                                    \
    }

class PinBase : public IPin, public IKsPropertySet {
public:
    PinBase(BaseFilter& filter, std::wstring name, PIN_DIRECTION direction,
            const GUID* category = nullptr);
    ~PinBase() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pPin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
    HRESULT QueryPinInfo(PIN_INFO* pInfo) override;
    HRESULT QueryDirection(PIN_DIRECTION* pPinDir) override;
    HRESULT QueryId(LPWSTR* Id) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
    HRESULT EndOfStream() override;

    HRESULT Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData,
                LPVOID pPropData, DWORD cbPropData) override;
    HRESULT Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData,
                LPVOID pPropData, DWORD cbPropData, DWORD* pcbReturned) override;
    HRESULT QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) override;

    // S_OK when the pin takes the type on a connection.
    virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) = 0;
    // The pin's preferred type at position (from 0); false past the last.
    virtual bool GetMediaType(int position, MediaType* mt);

    const std::wstring& Name() const { return m_name; }
    PIN_DIRECTION Direction() const { return m_direction; }
    bool IsConnected() const { return static_cast<bool>(m_peer); }
    IPin* Peer() const { return m_peer.Get(); }
    const MediaType& ConnectedType() const { return m_type; }
    BaseFilter& Filter() const { return m_filter; }

protected:
    // Interfaces of the pin besides IPin (and IKsPropertySet for a pin with a category).
    virtual HRESULT QueryPinInterface(REFIID riid, void** ppv);
    // After a connection was made or broken.
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    void SetConnection(IPin* peer, const AM_MEDIA_TYPE& mt);
    // S_OK while the filter is stopped, VFW_E_NOT_STOPPED otherwise.
    HRESULT CheckStopped() const;

private:
    BaseFilter& m_filter;
    std::wstring m_name;
    PIN_DIRECTION m_direction;
    const GUID* m_category;
    ComPtr<IPin> m_peer;
    MediaType m_type;
};

class InputPin : public PinBase, public IMemInputPin {
public:
    InputPin(BaseFilter& filter, std::wstring name);

    DSHOW_DELEGATE_UNKNOWN(PinBase)

    HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;
    HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;
    // Checks the sample against the connection (a stopped filter, enough data for an
    // uncompressed frame, no more than the buffer) before OnReceive.
    HRESULT Receive(IMediaSample* pSample) override;
    HRESULT ReceiveCanBlock() override { return S_FALSE; }

protected:
    HRESULT QueryPinInterface(REFIID riid, void** ppv) override;
    virtual HRESULT OnReceive(IMediaSample* sample) = 0;
};

class OutputPin : public PinBase {
public:
    OutputPin(BaseFilter& filter, std::wstring name, const GUID* category = nullptr);

    HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;
    HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;

    // Hands a sample to the connected input pin; S_OK without a connection.
    HRESULT Deliver(IMediaSample* sample);
    // A sample of bytes for delivery; null when it cannot be allocated.
    ComPtr<IMediaSample> GetDeliveryBuffer(size_t bytes);

protected:
    void OnDisconnected() override;

private:
    HRESULT TryConnect(IPin* receivePin, const AM_MEDIA_TYPE& mt);

    ComPtr<IMemInputPin> m_input;
    std::shared_ptr<SamplePool> m_pool = SamplePool::Create();
};

// The pins most filters use: their checks, types and samples go to the filter.
class PinHandler {
public:
    virtual ~PinHandler() = default;
    virtual HRESULT CheckPinType(const PinBase& pin, const AM_MEDIA_TYPE& mt) = 0;
    virtual bool GetPinType(const PinBase& /*pin*/, int /*position*/, MediaType* /*mt*/)
    {
        return false;
    }
    virtual HRESULT ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* /*sample*/) { return S_OK; }
    virtual void PinConnectionChanged(const PinBase& /*pin*/) {}
};

class HandledInputPin : public InputPin {
public:
    HandledInputPin(BaseFilter& filter, PinHandler& handler, std::wstring name)
        : InputPin(filter, std::move(name)), m_handler(handler)
    {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override
    {
        return m_handler.CheckPinType(*this, mt);
    }
    bool GetMediaType(int position, MediaType* mt) override
    {
        return m_handler.GetPinType(*this, position, mt);
    }

protected:
    HRESULT OnReceive(IMediaSample* sample) override
    {
        return m_handler.ReceiveOnPin(*this, sample);
    }
    void OnConnected() override { m_handler.PinConnectionChanged(*this); }
    void OnDisconnected() override { m_handler.PinConnectionChanged(*this); }

private:
    PinHandler& m_handler;
};

class HandledOutputPin : public OutputPin {
public:
    HandledOutputPin(BaseFilter& filter, PinHandler& handler, std::wstring name,
                     const GUID* category = nullptr)
        : OutputPin(filter, std::move(name), category), m_handler(handler)
    {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override
    {
        return m_handler.CheckPinType(*this, mt);
    }
    bool GetMediaType(int position, MediaType* mt) override
    {
        return m_handler.GetPinType(*this, position, mt);
    }

protected:
    void OnConnected() override { m_handler.PinConnectionChanged(*this); }
    void OnDisconnected() override
    {
        OutputPin::OnDisconnected();
        m_handler.PinConnectionChanged(*this);
    }

private:
    PinHandler& m_handler;
};

// S_OK for any type whose format, when it is FORMAT_VideoInfo, is well formed.
HRESULT CheckWellFormed(const AM_MEDIA_TYPE& mt);

} // namespace platform::dshow
