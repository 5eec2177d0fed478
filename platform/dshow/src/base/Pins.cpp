// Pins: connection and media-type agreement, the sample checks of input pins and the delivery
// of output pins.
#include "Pins.h"

#include "BaseFilter.h"
#include "Enumerators.h"

#include <cstring>
#include <cwchar>

namespace platform::dshow {
namespace {

// A type that names its major type, subtype and format: it is tried as it is.
bool IsComplete(const AM_MEDIA_TYPE& mt)
{
    // An open format type or a missing block makes the type a pattern, which Connect fills in from
    // the candidate types.
    return mt.majortype != GUID_NULL && mt.subtype != GUID_NULL && mt.formattype != GUID_NULL &&
           mt.formattype != FORMAT_None && mt.pbFormat != nullptr;
}

// The types the peer pin prefers.
std::vector<MediaType> PeerTypes(IPin* peer)
{
    std::vector<MediaType> types;
    ComPtr<IEnumMediaTypes> list;
    if (FAILED(peer->EnumMediaTypes(list.Put())) || !list)
        return types;
    AM_MEDIA_TYPE* mt = nullptr;
    // Ends on anything but S_OK, so an enumerator that fails midway still yields the types read so
    // far. Each record is copied and then freed, as the caller owns it.
    while (list->Next(1, &mt, nullptr) == S_OK) {
        types.emplace_back(*mt);
        DeleteMediaType(mt);
    }
    return types;
}

} // namespace

PinBase::PinBase(BaseFilter& filter, std::wstring name, PIN_DIRECTION direction,
                 const GUID* category)
    : m_filter(filter), m_name(std::move(name)), m_direction(direction), m_category(category)
{}

PinBase::~PinBase() = default;

HRESULT PinBase::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // The property set is offered only by pins with a category. Other interfaces go to
    // QueryPinInterface, which takes its own reference on success.
    if (riid == IID_IUnknown || riid == IID_IPin)
        *ppv = static_cast<IPin*>(this);
    else if (riid == IID_IKsPropertySet && m_category != nullptr)
        *ppv = static_cast<IKsPropertySet*>(this);
    else
        return QueryPinInterface(riid, ppv);
    AddRef();
    return S_OK;
}

ULONG PinBase::AddRef()
{
    // A pin lives exactly as long as its filter, so a reference to either keeps both.
    return m_filter.AddRef();
}

ULONG PinBase::Release()
{
    return m_filter.Release();
}

HRESULT PinBase::QueryPinInterface(REFIID /*riid*/, void** /*ppv*/)
{
    return E_NOINTERFACE;
}

HRESULT PinBase::CheckStopped() const
{
    // Connections change only while the filter is stopped, so the peer and type cannot change
    // under a running stream.
    return m_filter.State() == State_Stopped ? S_OK : VFW_E_NOT_STOPPED;
}

void PinBase::SetConnection(IPin* peer, const AM_MEDIA_TYPE& mt)
{
    m_peer = peer;
    m_type = MediaType(mt);
    // Called last, so that the hook finds the peer and the type already in place.
    OnConnected();
}

HRESULT PinBase::Disconnect()
{
    if (const HRESULT hr = CheckStopped(); FAILED(hr))
        return hr;
    // S_FALSE is a success code: disconnecting an unconnected pin does no harm.
    if (!m_peer)
        return S_FALSE;
    // Ends this side alone; the peer keeps its connection until its own Disconnect is called.
    m_peer.Reset();
    m_type = MediaType();
    OnDisconnected();
    return S_OK;
}

HRESULT PinBase::ConnectedTo(IPin** pPin)
{
    if (pPin == nullptr)
        return E_POINTER;
    *pPin = nullptr;
    if (!m_peer)
        return VFW_E_NOT_CONNECTED;
    *pPin = m_peer.Get();
    (*pPin)->AddRef();
    return S_OK;
}

HRESULT PinBase::ConnectionMediaType(AM_MEDIA_TYPE* pmt)
{
    if (pmt == nullptr)
        return E_POINTER;
    if (!m_peer) {
        *pmt = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    // The caller gets its own copy of the format block and must free it.
    return CopyMediaType(pmt, &m_type);
}

HRESULT PinBase::QueryPinInfo(PIN_INFO* pInfo)
{
    if (pInfo == nullptr)
        return E_POINTER;
    pInfo->pFilter = &m_filter;
    m_filter.AddRef();
    pInfo->dir = m_direction;
    std::wcsncpy(pInfo->achName, m_name.c_str(), MAX_PIN_NAME - 1);
    pInfo->achName[MAX_PIN_NAME - 1] = L'\0';
    return S_OK;
}

HRESULT PinBase::QueryDirection(PIN_DIRECTION* pPinDir)
{
    if (pPinDir == nullptr)
        return E_POINTER;
    *pPinDir = m_direction;
    return S_OK;
}

HRESULT PinBase::QueryId(LPWSTR* Id)
{
    if (Id == nullptr)
        return E_POINTER;
    // Room for the terminator too, which c_str() supplies to the copy.
    const size_t bytes = (m_name.size() + 1) * sizeof(WCHAR);
    *Id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*Id == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(*Id, m_name.c_str(), bytes);
    return S_OK;
}

HRESULT PinBase::QueryAccept(const AM_MEDIA_TYPE* pmt)
{
    if (pmt == nullptr)
        return E_POINTER;
    // Whatever the reason for a refusal, the answer becomes S_FALSE.
    return CheckMediaType(*pmt) == S_OK ? S_OK : S_FALSE;
}

bool PinBase::GetMediaType(int /*position*/, MediaType* /*mt*/)
{
    // Without an override a pin proposes no types, and a connection depends on those of the peer
    // or the caller.
    return false;
}

HRESULT PinBase::EnumMediaTypes(IEnumMediaTypes** ppEnum)
{
    std::vector<MediaType> types;
    MediaType mt;
    // Positions run from 0 until GetMediaType returns false, so an override must return false at
    // some position.
    for (int i = 0; GetMediaType(i, &mt); ++i)
        types.push_back(mt);
    return platform::core::CreateObject<MediaTypeEnumerator>(IID_PPV_ARGS(ppEnum),
                                                             std::move(types));
}

HRESULT PinBase::EndOfStream()
{
    return S_OK;
}

HRESULT PinBase::Set(REFGUID guidPropSet, DWORD /*dwPropID*/, LPVOID, DWORD, LPVOID, DWORD)
{
    // No property can be written; the error only tells whether the set itself is known.
    return guidPropSet == AMPROPSETID_Pin ? E_PROP_ID_UNSUPPORTED : E_PROP_SET_UNSUPPORTED;
}

HRESULT PinBase::Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID, DWORD, LPVOID pPropData,
                     DWORD cbPropData, DWORD* pcbReturned)
{
    if (guidPropSet != AMPROPSETID_Pin)
        return E_PROP_SET_UNSUPPORTED;
    if (dwPropID != AMPROPERTY_PIN_CATEGORY || m_category == nullptr)
        return E_PROP_ID_UNSUPPORTED;
    if (pPropData == nullptr || cbPropData < sizeof(GUID))
        return E_POINTER;
    std::memcpy(pPropData, m_category, sizeof(GUID));
    if (pcbReturned != nullptr)
        *pcbReturned = sizeof(GUID);
    return S_OK;
}

HRESULT PinBase::QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport)
{
    if (guidPropSet != AMPROPSETID_Pin)
        return E_PROP_SET_UNSUPPORTED;
    if (dwPropID != AMPROPERTY_PIN_CATEGORY)
        return E_PROP_ID_UNSUPPORTED;
    if (pTypeSupport != nullptr)
        *pTypeSupport = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}

InputPin::InputPin(BaseFilter& filter, std::wstring name)
    : PinBase(filter, std::move(name), PINDIR_INPUT)
{}

HRESULT InputPin::QueryPinInterface(REFIID riid, void** ppv)
{
    if (riid != IID_IMemInputPin)
        return E_NOINTERFACE;
    *ppv = static_cast<IMemInputPin*>(this);
    AddRef();
    return S_OK;
}

HRESULT InputPin::Connect(IPin* /*pReceivePin*/, const AM_MEDIA_TYPE* /*pmt*/)
{
    return VFW_E_INVALID_DIRECTION;
}

HRESULT InputPin::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt)
{
    if (pConnector == nullptr || pmt == nullptr)
        return E_POINTER;
    if (const HRESULT hr = CheckStopped(); FAILED(hr))
        return hr;
    if (IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    // Starts as the direction that is refused, so a peer that reports success without writing a
    // value is turned away.
    PIN_DIRECTION direction = PINDIR_INPUT;
    if (FAILED(pConnector->QueryDirection(&direction)) || direction != PINDIR_OUTPUT)
        return VFW_E_INVALID_DIRECTION;
    // Compared with S_OK and not tested with FAILED, because a check may refuse with S_FALSE,
    // which counts as success.
    if (CheckMediaType(*pmt) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    SetConnection(pConnector, *pmt);
    return S_OK;
}

HRESULT InputPin::Receive(IMediaSample* pSample)
{
    if (pSample == nullptr)
        return E_POINTER;
    if (!IsConnected())
        return VFW_E_NOT_CONNECTED;
    // A paused filter takes samples as well as a running one.
    if (Filter().State() == State_Stopped)
        return VFW_E_WRONG_STATE;
    const long actual = pSample->GetActualDataLength();
    // For 640 x 480 at 24 bits this is 921600 bytes; for a compressed type it is 0.
    const DWORD required = RequiredSampleBytes(ConnectedType());
    // Must come before the next check, where a negative length cast to DWORD would pass as a very
    // large one.
    if (actual < 0 || actual > pSample->GetSize())
        return VFW_E_BUFFER_OVERFLOW;
    // Lets OnReceive read a whole uncompressed frame without checking the length again. The test
    // for 0 matters for compressed types, whose required size is 0.
    if (static_cast<DWORD>(actual) < required || actual == 0)
        return E_INVALIDARG;
    return OnReceive(pSample);
}

OutputPin::OutputPin(BaseFilter& filter, std::wstring name, const GUID* category)
    : PinBase(filter, std::move(name), PINDIR_OUTPUT, category)
{}

HRESULT OutputPin::ReceiveConnection(IPin* /*pConnector*/, const AM_MEDIA_TYPE* /*pmt*/)
{
    return VFW_E_INVALID_DIRECTION;
}

HRESULT OutputPin::TryConnect(IPin* receivePin, const AM_MEDIA_TYPE& mt)
{
    if (CheckMediaType(mt) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    ComPtr<IMemInputPin> input;
    // Looked up before the peer is connected, so a peer without this interface is refused with
    // nothing to undo.
    if (FAILED(receivePin->QueryInterface(IID_PPV_ARGS(input.Put()))))
        return VFW_E_NO_TRANSPORT;
    // The receiving side connects first and may still refuse; this pin stores nothing until it has
    // agreed.
    const HRESULT hr = receivePin->ReceiveConnection(this, &mt);
    if (FAILED(hr))
        return hr;
    // Set before SetConnection, so that OnConnected can already use the transport.
    m_input = input;
    SetConnection(receivePin, mt);
    return S_OK;
}

HRESULT OutputPin::Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt)
{
    if (pReceivePin == nullptr)
        return E_POINTER;
    if (const HRESULT hr = CheckStopped(); FAILED(hr))
        return hr;
    if (IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    PIN_DIRECTION direction = PINDIR_OUTPUT;
    if (FAILED(pReceivePin->QueryDirection(&direction)) || direction != PINDIR_INPUT)
        return VFW_E_INVALID_DIRECTION;
    // A complete type is the only one tried: if it is refused, the call fails without turning to
    // the candidates.
    if (pmt != nullptr && IsComplete(*pmt))
        return TryConnect(pReceivePin, *pmt);
    // All its GUIDs are zero, that is GUID_NULL, so with no type given every candidate matches.
    const AM_MEDIA_TYPE anyType{};
    const AM_MEDIA_TYPE& pattern = pmt != nullptr ? *pmt : anyType;
    std::vector<MediaType> candidates;
    MediaType mt;
    // This pin's own types come ahead of the peer's, and the first one that both accept wins.
    for (int i = 0; GetMediaType(i, &mt); ++i)
        candidates.push_back(mt);
    for (MediaType& type : PeerTypes(pReceivePin))
        candidates.push_back(std::move(type));
    // A failed try leaves this pin unconnected, so the next type can be tried. The individual
    // errors are lost, and the caller sees one general code.
    for (const MediaType& type : candidates)
        if (MatchesPattern(pattern, type) && SUCCEEDED(TryConnect(pReceivePin, type)))
            return S_OK;
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT OutputPin::Deliver(IMediaSample* sample)
{
    // An unconnected output drops the sample and reports success, so a filter can deliver to it
    // without asking first.
    if (!m_input)
        return S_OK;
    return m_input->Receive(sample);
}

ComPtr<IMediaSample> OutputPin::GetDeliveryBuffer(size_t bytes)
{
    // Null when the pool cannot supply the buffer, so callers must test the result.
    return m_pool->Get(bytes);
}

void OutputPin::OnDisconnected()
{
    // Dropped along with the peer; from here on Deliver does nothing.
    m_input.Reset();
}

HRESULT CheckWellFormed(const AM_MEDIA_TYPE& mt)
{
    // Format types other than FORMAT_VideoInfo pass unexamined, so a pin that takes them must
    // check their blocks itself.
    return mt.formattype == FORMAT_VideoInfo ? CheckVideoInfoType(mt) : S_OK;
}

} // namespace platform::dshow
