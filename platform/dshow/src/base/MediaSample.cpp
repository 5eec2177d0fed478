// Media samples, sample views and the sample pool.
#include "MediaSample.h"

#include <limits>
#include <new>

namespace platform::dshow {

// Keeps the times, flags and data of media samples and recycles their buffers. SampleBase forwards
// the time calls to SampleProperties, while MediaSample adds the buffer and the length in use.
// SamplePool::Get moves a free buffer into a new sample, or allocates one, and the sample's
// destructor moves it back through Return. The mutex guards the free list alone; the fields of a
// sample have no lock.
HRESULT SampleProperties::GetTime(REFERENCE_TIME* pStart, REFERENCE_TIME* pEnd) const
{
    if (pStart == nullptr || pEnd == nullptr)
        return E_POINTER;
    if (!m_hasTime)
        return VFW_E_SAMPLE_TIME_NOT_SET;
    *pStart = m_start;
    *pEnd = m_end;
    return S_OK;
}

HRESULT SampleProperties::SetTime(const REFERENCE_TIME* pStart, const REFERENCE_TIME* pEnd)
{
    // A null start clears the time, and a later GetTime fails until a new one is set.
    m_hasTime = pStart != nullptr;
    if (pStart != nullptr) {
        m_start = *pStart;
        // A start without an end gets the shortest span: start 100 gives end 101.
        m_end = pEnd != nullptr ? *pEnd : *pStart + 1;
    }
    return S_OK;
}

HRESULT SampleProperties::GetMediaTime(LONGLONG* pStart, LONGLONG* pEnd) const
{
    if (pStart == nullptr || pEnd == nullptr)
        return E_POINTER;
    if (!m_hasMediaTime)
        return VFW_E_MEDIA_TIME_NOT_SET;
    *pStart = m_mediaStart;
    *pEnd = m_mediaEnd;
    return S_OK;
}

HRESULT SampleProperties::SetMediaTime(const LONGLONG* pStart, const LONGLONG* pEnd)
{
    m_hasMediaTime = pStart != nullptr;
    if (pStart != nullptr) {
        m_mediaStart = *pStart;
        m_mediaEnd = pEnd != nullptr ? *pEnd : *pStart + 1;
    }
    return S_OK;
}

HRESULT SampleBase::GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    return m_properties.GetTime(pTimeStart, pTimeEnd);
}

HRESULT SampleBase::SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    return m_properties.SetTime(pTimeStart, pTimeEnd);
}

HRESULT SampleBase::IsSyncPoint()
{
    return m_properties.syncPoint ? S_OK : S_FALSE;
}

HRESULT SampleBase::SetSyncPoint(BOOL bIsSyncPoint)
{
    m_properties.syncPoint = bIsSyncPoint != FALSE;
    return S_OK;
}

HRESULT SampleBase::IsDiscontinuity()
{
    return m_properties.discontinuity ? S_OK : S_FALSE;
}

HRESULT SampleBase::SetDiscontinuity(BOOL bDiscontinuity)
{
    m_properties.discontinuity = bDiscontinuity != FALSE;
    return S_OK;
}

HRESULT SampleBase::GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd)
{
    return m_properties.GetMediaTime(pTimeStart, pTimeEnd);
}

HRESULT SampleBase::SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd)
{
    return m_properties.SetMediaTime(pTimeStart, pTimeEnd);
}

MediaSample::MediaSample(std::vector<BYTE> buffer, std::shared_ptr<SamplePool> pool)
    : m_buffer(std::move(buffer)), m_pool(std::move(pool))
{}

MediaSample::~MediaSample()
{
    // A sample made without a pool simply frees its buffer with itself.
    if (m_pool)
        m_pool->Return(std::move(m_buffer));
}

HRESULT MediaSample::GetPointer(BYTE** ppBuffer)
{
    if (ppBuffer == nullptr)
        return E_POINTER;
    *ppBuffer = m_buffer.data();
    return S_OK;
}

long MediaSample::GetSize()
{
    return static_cast<long>(m_buffer.size());
}

long MediaSample::GetActualDataLength()
{
    return m_actual;
}

HRESULT MediaSample::SetActualDataLength(long lLen)
{
    // The negative test comes first, as a negative length cast to size_t would become a huge
    // number.
    if (lLen < 0 || static_cast<size_t>(lLen) > m_buffer.size())
        return VFW_E_BUFFER_OVERFLOW;
    m_actual = lLen;
    return S_OK;
}

std::shared_ptr<SamplePool> SamplePool::Create()
{
    // The constructor is private, which make_shared could not reach, and the shared_ptr is needed
    // for shared_from_this in Get.
    return std::shared_ptr<SamplePool>(new SamplePool);
}

ComPtr<IMediaSample> SamplePool::Get(size_t bytes)
{
    // Samples report their size as a long, so a larger buffer could not be described.
    if (bytes > static_cast<size_t>(std::numeric_limits<long>::max()))
        return nullptr;
    std::vector<BYTE> buffer;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            // Only an exact match is taken, because GetSize reports the whole buffer and must
            // equal the size asked for.
            if (it->size() == bytes) {
                buffer = std::move(*it);
                m_free.erase(it);
                break;
            }
        }
    }
    // Without a match the buffer is still empty and is allocated here, outside the lock. A request
    // for 0 bytes needs no allocation. A reused buffer is not cleared and still holds its earlier
    // frame.
    if (buffer.size() != bytes) {
        try {
            buffer.assign(bytes, 0);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // The sample shares ownership of the pool, so the pool outlives the samples it gave out and
    // Return has a live target.
    return ComPtr<IMediaSample>::Adopt(new MediaSample(std::move(buffer), shared_from_this()));
}

void SamplePool::Return(std::vector<BYTE> buffer)
{
    std::lock_guard lock(m_mutex);
    // With kPoolBuffers already kept, the buffer is dropped and its memory freed.
    if (m_free.size() < kPoolBuffers)
        m_free.push_back(std::move(buffer));
}

} // namespace platform::dshow
