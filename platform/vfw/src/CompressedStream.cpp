// Compression in front of a movie's video stream.
#include "CompressedStream.h"

#include <cstring>

namespace platform::vfw {

namespace {

// Compression quality when neither the options nor the stream give one (of 10000).
constexpr int kDefaultQuality = 8500;

// Values outside 1 to ICQUALITY_HIGH, such as 0 or -1, mean that no quality was given.
bool ValidQuality(LONG quality)
{
    return quality >= 1 && quality <= ICQUALITY_HIGH;
}

} // namespace

CompressedStream::CompressedStream(PAVISTREAM source, std::unique_ptr<VideoCompressor> compressor,
                                   LONG quality)
    : m_source(source), m_compressor(std::move(compressor)), m_quality(quality)
{
    // Balanced by the Release in the destructor, so the source outlives this stream even if the
    // caller lets go of it.
    m_source->AddRef();
}

CompressedStream::~CompressedStream()
{
    m_source->Release();
}

ULONG CompressedStream::AddRef()
{
    return ++m_refs;
}

ULONG CompressedStream::Release()
{
    // The count is kept in a local because the members are gone after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CompressedStream::Info(AVISTREAMINFOW* psi, LONG lSize)
{
    return m_source->Info(psi, lSize);
}

HRESULT CompressedStream::SetInfo(AVISTREAMINFOW* lpInfo, LONG cbInfo)
{
    return m_source->SetInfo(lpInfo, cbInfo);
}

HRESULT CompressedStream::SetFormat(LONG lPos, LPVOID lpFormat, LONG cbFormat)
{
    if (!lpFormat || cbFormat < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return AVIERR_BADFORMAT;
    BITMAPINFOHEADER header;
    std::memcpy(&header, lpFormat, sizeof(header));
    gdi::DibLayout layout;
    // Without a compressor an unknown layout is acceptable, since the format is only passed on. A
    // compressor needs the layout to read the pixels.
    const bool known = InputLayout(header, &layout);
    if (!m_compressor) {
        const HRESULT hr = m_source->SetFormat(lPos, lpFormat, cbFormat);
        if (hr == AVIERR_OK) {
            // Set only once the source has accepted the format. An unknown layout clears the flag,
            // and Write then passes the caller's byte count on as it is.
            m_hasLayout = known;
            m_input = layout;
        }
        return hr;
    }
    if (!known)
        return AVIERR_BADFORMAT;
    std::vector<uint8_t> output;
    // The source gets the format of the compressed frames, while m_input keeps the layout of the
    // frames the caller will hand to Write.
    m_compressor->OutputFormat(layout, &output);
    const HRESULT hr = m_source->SetFormat(lPos, output.data(), static_cast<LONG>(output.size()));
    if (hr == AVIERR_OK) {
        m_hasLayout = true;
        m_input = layout;
    }
    return hr;
}

// The quality given at construction comes first, then the source stream's, then the default. The
// source is asked at each call, so a change made through SetInfo takes effect at the next frame.
int CompressedStream::EffectiveQuality()
{
    if (ValidQuality(m_quality))
        return m_quality;
    AVISTREAMINFOW info{};
    if (m_source->Info(&info, sizeof(info)) == AVIERR_OK &&
        ValidQuality(static_cast<LONG>(info.dwQuality)))
        return static_cast<int>(info.dwQuality);
    return kDefaultQuality;
}

HRESULT CompressedStream::Write(LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer,
                                DWORD dwFlags, LONG* plSampWritten, LONG* plBytesWritten)
{
    // One frame per call. A null buffer is accepted only with a count of 0, and the cast below
    // needs the count not to be negative.
    if (lSamples != 1 || cbBuffer < 0 || (cbBuffer > 0 && !lpBuffer))
        return AVIERR_BADPARAM;
    if (m_hasLayout && static_cast<size_t>(cbBuffer) < m_input.imageBytes)
        return AVIERR_BUFFERTOOSMALL;
    if (!m_compressor) {
        // Bytes beyond the image are not stored: a buffer of 1000 bytes for an image of 900 writes
        // 900.
        const LONG bytes = m_hasLayout ? static_cast<LONG>(m_input.imageBytes) : cbBuffer;
        return m_source->Write(lStart, 1, lpBuffer, bytes, dwFlags | AVIIF_KEYFRAME, plSampWritten,
                               plBytesWritten);
    }
    if (!m_hasLayout)
        return AVIERR_BADFORMAT;
    const HRESULT compressed = m_compressor->Compress(
        m_input, static_cast<const uint8_t*>(lpBuffer), EffectiveQuality(), &m_output);
    if (compressed != AVIERR_OK)
        return compressed;
    // The caller's flags are replaced, not extended, because they describe the uncompressed frame.
    // The byte count is reported below from m_output, and only on success.
    const HRESULT hr =
        m_source->Write(lStart, 1, m_output.data(), static_cast<LONG>(m_output.size()),
                        AVIIF_KEYFRAME, plSampWritten, nullptr);
    if (hr == AVIERR_OK && plBytesWritten)
        *plBytesWritten = static_cast<LONG>(m_output.size());
    return hr;
}

} // namespace platform::vfw
