// The compressor filter over an installed video compressor of the video layer: its input takes
// uncompressed video that the compressor accepts, its output gives the compressed format, and
// every frame is compressed on the streaming thread into a sample of the output pin's pool.
#include "Filters.h"

#include "base/BaseFilter.h"

#include "core/ComClasses.h"
#include "win32/vfw.h"

#include <cstring>
#include <vector>

namespace platform::dshow {
namespace {

// Frame quality given to the compressor (of 10000).
constexpr DWORD kQuality = 8500;

// Acts as the handler of both its pins. The output format is derived from the connected input
// type, so the input has to be connected before the output can offer or accept anything.
class CompressorFilter final : public BaseFilter, public PinHandler {
public:
    // Takes ownership of hic, which the destructor closes.
    explicit CompressorFilter(HIC hic) : BaseFilter(CLSID_VideoCompressorFilter), m_hic(hic)
    {
        m_input = AddPin(std::make_unique<HandledInputPin>(*this, *this, L"Input"));
        m_output = static_cast<OutputPin*>(
            AddPin(std::make_unique<HandledOutputPin>(*this, *this, L"Output")));
    }
    ~CompressorFilter() override { ICClose(m_hic); }

private:
    HRESULT CheckPinType(const PinBase& pin, const AM_MEDIA_TYPE& mt) override
    {
        // The output accepts just the one type it would offer now; with no input connected there
        // is none, and every type is refused.
        if (&pin == m_output) {
            MediaType offered;
            return GetPinType(pin, 0, &offered) && SameMediaType(offered, mt)
                       ? S_OK
                       : VFW_E_TYPE_NOT_ACCEPTED;
        }
        if (mt.majortype != MEDIATYPE_Video || FAILED(CheckVideoInfoType(mt)))
            return VFW_E_TYPE_NOT_ACCEPTED;
        BITMAPINFOHEADER header = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
        if (header.biCompression != BI_RGB)
            return VFW_E_TYPE_NOT_ACCEPTED;
        // The null output format asks whether the compressor can take this input at all, whatever
        // it would produce.
        return ICCompressQuery(m_hic, &header, nullptr) == ICERR_OK ? S_OK
                                                                    : VFW_E_TYPE_NOT_ACCEPTED;
    }
    bool GetPinType(const PinBase& pin, int position, MediaType* mt) override
    {
        if (&pin != m_output || position != 0 || !m_input->IsConnected())
            return false;
        // Starting from the input's header keeps its frame time and rectangles; only bmiHeader is
        // replaced below.
        VIDEOINFOHEADER info = *m_input->ConnectedType().VideoInfo();
        BITMAPINFOHEADER input = info.bmiHeader;
        // The first call, with no output, returns the size of the format. Only a plain
        // BITMAPINFOHEADER is accepted, since a longer format would be written past the end of
        // bmiHeader.
        if (ICCompressGetFormat(m_hic, &input, nullptr) !=
                static_cast<LRESULT>(sizeof(BITMAPINFOHEADER)) ||
            ICCompressGetFormat(m_hic, &input, &info.bmiHeader) != ICERR_OK)
            return false;
        *mt = MediaType();
        mt->majortype = MEDIATYPE_Video;
        mt->subtype = MEDIASUBTYPE_MJPG;
        // Subtypes made from a FOURCC differ only in Data1, so MEDIASUBTYPE_MJPG serves as the
        // template and the compressor's own code replaces its first field.
        mt->subtype.Data1 = info.bmiHeader.biCompression;
        // Compressed frames vary in length, hence no fixed size and a sample size of 0.
        mt->bFixedSizeSamples = FALSE;
        mt->bTemporalCompression = FALSE;
        mt->lSampleSize = 0;
        mt->SetFormat(FORMAT_VideoInfo, &info, sizeof info);
        return true;
    }
    void PinConnectionChanged(const PinBase& pin) override
    {
        // Called for both pins, on connecting and disconnecting; only a new input type changes the
        // largest size a compressed frame can have.
        if (&pin == m_input && m_input->IsConnected()) {
            BITMAPINFOHEADER input = m_input->ConnectedType().VideoInfo()->bmiHeader;
            m_room = ICCompressGetSize(m_hic, &input, nullptr);
        }
    }
    HRESULT ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* sample) override;

    HIC m_hic;
    PinBase* m_input;
    OutputPin* m_output;
    DWORD m_room = 0;
    // Counts on through stops and restarts, as nothing resets it.
    LONG m_frame = 0;
};

HRESULT CompressorFilter::ReceiveOnPin(const PinBase& /*pin*/, IMediaSample* sample)
{
    // Without an output connection the frame is dropped and reported as taken, so upstream keeps
    // running.
    if (!m_output->IsConnected())
        return S_OK;
    ComPtr<IMediaSample> out = m_output->GetDeliveryBuffer(m_room);
    if (!out)
        return E_OUTOFMEMORY;
    BITMAPINFOHEADER input = m_input->ConnectedType().VideoInfo()->bmiHeader;
    BITMAPINFOHEADER output = m_output->ConnectedType().VideoInfo()->bmiHeader;
    // Holds the buffer size going in and the compressed size coming out: with a room of 100000 and
    // a frame compressed to 23000 bytes, the sample's length is set to 23000.
    output.biSizeImage = m_room;
    BYTE* bits = nullptr;
    BYTE* data = nullptr;
    sample->GetPointer(&bits);
    out->GetPointer(&data);
    DWORD flags = 0;
    // The last two arguments would be the previous frame; with null there, each frame is
    // compressed without reference to another. The frame size of 0 sets no limit.
    if (ICCompress(m_hic, 0, &output, data, &input, bits, nullptr, &flags, m_frame++, 0, kQuality,
                   nullptr, nullptr) != ICERR_OK)
        return E_FAIL;
    out->SetActualDataLength(static_cast<long>(output.biSizeImage));
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    // A frame without a time passes none on.
    if (SUCCEEDED(sample->GetTime(&start, &end)))
        out->SetTime(&start, &end);
    out->SetSyncPoint((flags & AVIIF_KEYFRAME) != 0);
    return m_output->Deliver(out.Get());
}

} // namespace

HRESULT CreateCompressorFilter(DWORD fccHandler, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // Every filter opens its own compressor handle, so filters bound from the same moniker share
    // no compressor state.
    HIC hic = ICOpen(ICTYPE_VIDEO, fccHandler, ICMODE_COMPRESS);
    if (hic == nullptr)
        return VFW_E_NOT_FOUND;
    return platform::core::CreateObject<CompressorFilter>(riid, ppv, hic);
}

} // namespace platform::dshow
