// Media samples: a buffer with its times and flags, handed downstream by reference. A
// SamplePool gives out samples whose buffers come back to it when their last reference goes,
// so a stream of equal frames allocates once.
// Thread context: a sample is filled on one thread before it is delivered and only read
// afterwards; reference counts and the pool are thread-safe.
#pragma once

#include "core/ComObject.h"
#include "win32/strmif.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform::dshow {

using platform::core::ComPtr;

class SamplePool;

// The flags and times every sample carries.
class SampleProperties {
public:
    HRESULT GetTime(REFERENCE_TIME* pStart, REFERENCE_TIME* pEnd) const;
    HRESULT SetTime(const REFERENCE_TIME* pStart, const REFERENCE_TIME* pEnd);
    HRESULT GetMediaTime(LONGLONG* pStart, LONGLONG* pEnd) const;
    HRESULT SetMediaTime(const LONGLONG* pStart, const LONGLONG* pEnd);
    bool syncPoint = false;
    bool discontinuity = false;

private:
    bool m_hasTime = false;
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_end = 0;
    bool m_hasMediaTime = false;
    LONGLONG m_mediaStart = 0;
    LONGLONG m_mediaEnd = 0;
};

// The times and flags every sample carries; the data is the subclass's.
class SampleBase : public platform::core::ComObject<IMediaSample> {
public:
    HRESULT GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    HRESULT SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    HRESULT IsSyncPoint() override;
    HRESULT SetSyncPoint(BOOL bIsSyncPoint) override;
    HRESULT IsDiscontinuity() override;
    HRESULT SetDiscontinuity(BOOL bDiscontinuity) override;
    HRESULT GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) override;
    HRESULT SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) override;

protected:
    SampleProperties m_properties;
};

class MediaSample final : public SampleBase {
public:
    MediaSample(std::vector<BYTE> buffer, std::shared_ptr<SamplePool> pool);
    ~MediaSample() override;

    HRESULT GetPointer(BYTE** ppBuffer) override;
    long GetSize() override;
    long GetActualDataLength() override;
    HRESULT SetActualDataLength(long lLen) override;

private:
    std::vector<BYTE> m_buffer;
    std::shared_ptr<SamplePool> m_pool;
    long m_actual = 0;
};

class SamplePool : public std::enable_shared_from_this<SamplePool> {
public:
    static std::shared_ptr<SamplePool> Create();

    // A sample of bytes (its actual length 0), its buffer reused when one is free; null when
    // it cannot be allocated.
    ComPtr<IMediaSample> Get(size_t bytes);

private:
    SamplePool() = default;
    friend class MediaSample;
    void Return(std::vector<BYTE> buffer);

    std::mutex m_mutex;
    std::vector<std::vector<BYTE>> m_free;
};

// The most buffers a pool keeps for reuse.
inline constexpr size_t kPoolBuffers = 4;

} // namespace platform::dshow
