// The movie file and its video stream behind the AVIFile functions.
#pragma once

#include "AviMuxer.h"

#include "win32/vfw.h"

#include <atomic>

namespace platform::vfw {

// A movie being written. The last Release finishes the file. A stream holds a reference to
// its file. Bound to one thread at a time; the reference count is thread-safe.
class AviFileObject final : public IAVIFile {
public:
    explicit AviFileObject(std::unique_ptr<AviSink> sink, uint64_t riffLimit = kDefaultRiffLimit,
                           size_t superIndexCapacity = kDefaultSuperIndexCapacity);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Info(AVIFILEINFOW* pfi, LONG lSize) override;
    HRESULT CreateStream(IAVIStream** ppStream, AVISTREAMINFOW* psi) override;

    AviMuxer& Muxer() { return m_muxer; }
    // The stream information as created, with the current counts.
    AVISTREAMINFOW CurrentStreamInfo() const;
    // A new rate and scale for the stream (both above 0).
    HRESULT SetStreamRate(DWORD dwRate, DWORD dwScale);

private:
    ~AviFileObject() override;

    std::atomic<ULONG> m_refs{1};
    AviMuxer m_muxer;
    bool m_hasStream = false;
    AVISTREAMINFOW m_streamInfo{};
};

// The video stream of an AviFileObject.
class AviStreamObject final : public IAVIStream {
public:
    explicit AviStreamObject(AviFileObject* file);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Info(AVISTREAMINFOW* psi, LONG lSize) override;
    HRESULT SetFormat(LONG lPos, LPVOID lpFormat, LONG cbFormat) override;
    HRESULT Write(LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, DWORD dwFlags,
                  LONG* plSampWritten, LONG* plBytesWritten) override;
    HRESULT SetInfo(AVISTREAMINFOW* lpInfo, LONG cbInfo) override;

private:
    ~AviStreamObject() override;

    std::atomic<ULONG> m_refs{1};
    AviFileObject* m_file; // referenced
};

// Copies at most lSize bytes of a record, as the Info calls do.
HRESULT CopyInfoRecord(const void* record, size_t recordBytes, void* out, LONG lSize);

} // namespace platform::vfw
