// The AVI Mux: one video input, and an AVI stream output that connects to the file writer's
// frame sink. Each frame goes to the movie at the position its start time gives in frames of
// the input format's frame time (rounded), so the movie plays at the format's rate and frames
// the source dropped stay empty positions. The movie begins with the first frame after a
// start and ends when the mux stops.
// Thread context: frames arrive on the streaming thread; the movie ends on the graph's thread
// after the streaming thread was joined.
#include "Filters.h"

#include "base/BaseFilter.h"
#include "base/Internal.h"

#include "core/ComClasses.h"
#include "win32/control.h"

namespace platform::dshow {
namespace {

class AviMux final : public BaseFilter, public PinHandler {
public:
    AviMux() : BaseFilter(CLSID_AviDest)
    {
        m_input = AddPin(std::make_unique<HandledInputPin>(*this, *this, L"Input 01"));
        m_output = AddPin(std::make_unique<HandledOutputPin>(*this, *this, L"AVI Out"));
    }

protected:
    HRESULT OnStop() override
    {
        EndMovie();
        return S_OK;
    }

private:
    HRESULT CheckPinType(const PinBase& pin, const AM_MEDIA_TYPE& mt) override
    {
        if (&pin == m_output)
            return mt.majortype == MEDIATYPE_Stream &&
                           (mt.subtype == GUID_NULL || mt.subtype == MEDIASUBTYPE_Avi)
                       ? S_OK
                       : VFW_E_TYPE_NOT_ACCEPTED;
        if (mt.majortype != MEDIATYPE_Video || FAILED(CheckVideoInfoType(mt)))
            return VFW_E_TYPE_NOT_ACCEPTED;
        return reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->AvgTimePerFrame > 0
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    bool GetPinType(const PinBase& pin, int position, MediaType* mt) override
    {
        if (&pin != m_output || position != 0)
            return false;
        *mt = MediaType();
        mt->majortype = MEDIATYPE_Stream;
        mt->subtype = MEDIASUBTYPE_Avi;
        return true;
    }
    HRESULT ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* sample) override;
    HRESULT BeginMovie();
    void EndMovie();
    void Fail(HRESULT hr);

    PinBase* m_input;
    PinBase* m_output;
    ComPtr<IAviFrameSink> m_sink; // while a movie is open
    bool m_failed = false;
};

HRESULT AviMux::BeginMovie()
{
    if (!m_output->IsConnected())
        return VFW_E_NOT_CONNECTED;
    ComPtr<IAviFrameSink> sink;
    if (FAILED(m_output->Peer()->QueryInterface(IID_PPV_ARGS(sink.Put()))))
        return VFW_E_NO_TRANSPORT;
    const HRESULT hr = sink->Begin(*m_input->ConnectedType().VideoInfo());
    if (SUCCEEDED(hr))
        m_sink = sink;
    return hr;
}

void AviMux::EndMovie()
{
    if (m_sink)
        m_sink->End();
    m_sink.Reset();
    m_failed = false;
}

void AviMux::Fail(HRESULT hr)
{
    if (!m_failed)
        NotifyEvent(EC_ERRORABORT, hr, 0);
    m_failed = true;
}

HRESULT AviMux::ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* sample)
{
    if (m_failed)
        return S_FALSE;
    if (!m_sink) {
        if (const HRESULT hr = BeginMovie(); FAILED(hr)) {
            Fail(hr);
            return hr;
        }
    }
    const REFERENCE_TIME frameTime = m_input->ConnectedType().VideoInfo()->AvgTimePerFrame;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    LONG position = -1; // at the end of the movie when the frame has no time
    if (SUCCEEDED(sample->GetTime(&start, &end)) && start >= 0)
        position = static_cast<LONG>((start + frameTime / 2) / frameTime);
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const HRESULT hr =
        m_sink->Write(position, data, sample->GetActualDataLength(), sample->IsSyncPoint() == S_OK);
    if (FAILED(hr))
        Fail(hr);
    return hr;
}

} // namespace

HRESULT CreateAviMux(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<AviMux>(riid, ppv);
}

} // namespace platform::dshow
