// The stream AVIMakeCompressedStream returns: it compresses every frame written to it and
// writes the result to its source stream.
#pragma once

#include "VideoCompressor.h"

#include <atomic>
#include <memory>
#include <vector>

namespace platform::vfw {

// Without a compressor (full frames) formats and frames pass through unchanged, every frame a
// key frame. Holds a reference to its source stream. Bound to one thread at a time; the
// reference count is thread-safe.
class CompressedStream final : public IAVIStream {
public:
    // compressor nullptr: full frames. quality: 1..10000, or another value for the source
    // stream's own quality.
    CompressedStream(PAVISTREAM source, std::unique_ptr<VideoCompressor> compressor, LONG quality);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Info(AVISTREAMINFOW* psi, LONG lSize) override;
    HRESULT SetFormat(LONG lPos, LPVOID lpFormat, LONG cbFormat) override;
    HRESULT Write(LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, DWORD dwFlags,
                  LONG* plSampWritten, LONG* plBytesWritten) override;
    HRESULT SetInfo(AVISTREAMINFOW* lpInfo, LONG cbInfo) override;

private:
    ~CompressedStream() override;
    int EffectiveQuality();

    std::atomic<ULONG> m_refs{1};
    PAVISTREAM m_source; // referenced
    std::unique_ptr<VideoCompressor> m_compressor;
    LONG m_quality;
    bool m_hasLayout = false; // an input format with a known layout was set
    gdi::DibLayout m_input;
    std::vector<uint8_t> m_output;
};

} // namespace platform::vfw
