// The movie file and its video stream.
#include "AviFileObject.h"

#include "core/StringConv.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace platform::vfw {

namespace {

// Connects the AVIFile file and stream interfaces to one muxer. CreateStream keeps the caller's
// stream record and copies its fields into the muxer's settings; the stream object then checks the
// arguments of each call and hands formats and frames to the muxer of its file. Both objects start
// with one reference, and the stream holds another on the file, so the movie is finished only
// after the file handle and the stream have both been let go. Info calls combine the stored record
// with the muxer's running counts.
bool ValidStreamFormat(const void* format, LONG bytes)
{
    if (!format || bytes < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return false;
    BITMAPINFOHEADER header;
    // Copying avoids reading fields through a caller's pointer that may not be aligned for the
    // structure.
    std::memcpy(&header, format, sizeof(header));
    // The header's own size must cover the fields read here and stay inside the caller's buffer; a
    // palette after the header is allowed.
    if (header.biSize < sizeof(header) || header.biSize > static_cast<DWORD>(bytes))
        return false;
    // Widened before abs because the lowest 32-bit value has no positive counterpart in 32 bits. A
    // negative height, meaning rows from the top, is valid.
    const int64_t height = std::abs(static_cast<int64_t>(header.biHeight));
    return header.biWidth > 0 && header.biWidth <= AVI_MAX_FRAME_DIMENSION && height > 0 &&
           height <= AVI_MAX_FRAME_DIMENSION;
}

std::string StreamName(const AVISTREAMINFOW& info)
{
    // The name may fill its array without a terminator, so the search stops at the array's end.
    const size_t length = wcsnlen(info.szName, std::size(info.szName));
    return core::WideToUtf8(std::wstring_view(info.szName, length));
}

} // namespace

HRESULT CopyInfoRecord(const void* record, size_t recordBytes, void* out, LONG lSize)
{
    if (!out)
        return AVIERR_BADPARAM;
    // A negative size would turn into a huge one in the cast below.
    if (lSize < 0)
        return AVIERR_BADSIZE;
    // A smaller size gets the front part of the record and still succeeds; bytes beyond the record
    // are left untouched.
    std::memcpy(out, record, std::min(recordBytes, static_cast<size_t>(lSize)));
    return AVIERR_OK;
}

AviFileObject::AviFileObject(std::unique_ptr<AviSink> sink, uint64_t riffLimit,
                             size_t superIndexCapacity)
    : m_muxer(std::move(sink), riffLimit, superIndexCapacity)
{}

AviFileObject::~AviFileObject() = default;

ULONG AviFileObject::AddRef()
{
    return ++m_refs;
}

ULONG AviFileObject::Release()
{
    // The count is kept in a local because no member may be read after the object deletes itself.
    const ULONG left = --m_refs;
    if (left == 0) {
        // Finish writes the indexes and final headers, so it has to run while the muxer and its
        // sink still exist.
        m_muxer.Finish();
        delete this;
    }
    return left;
}

AVISTREAMINFOW AviFileObject::CurrentStreamInfo() const
{
    AVISTREAMINFOW info = m_streamInfo;
    info.dwLength = m_muxer.Length();
    info.dwSuggestedBufferSize = m_muxer.SuggestedBufferSize();
    return info;
}

HRESULT AviFileObject::SetStreamRate(DWORD dwRate, DWORD dwScale)
{
    if (!m_hasStream || dwRate == 0 || dwScale == 0)
        return AVIERR_BADPARAM;
    m_streamInfo.dwRate = dwRate;
    m_streamInfo.dwScale = dwScale;
    // The settings are replaced as a whole, so the current ones are read first to preserve
    // everything but rate and scale.
    MuxerStreamSettings settings = m_muxer.Settings();
    settings.rate = dwRate;
    settings.scale = dwScale;
    m_muxer.SetStream(settings);
    return AVIERR_OK;
}

HRESULT AviFileObject::Info(AVIFILEINFOW* pfi, LONG lSize)
{
    AVIFILEINFOW info{};
    info.dwMaxBytesPerSec = m_muxer.MaxBytesPerSec();
    info.dwFlags = AVIFILEINFO_HASINDEX;
    info.dwCaps = AVIFILECAPS_CANWRITE;
    info.dwStreams = m_hasStream ? 1 : 0;
    info.dwSuggestedBufferSize = m_muxer.LargestChunk();
    info.dwWidth = m_muxer.FrameWidth();
    info.dwHeight = m_muxer.FrameHeight();
    info.dwScale = m_hasStream ? m_streamInfo.dwScale : 0;
    info.dwRate = m_hasStream ? m_streamInfo.dwRate : 0;
    info.dwLength = m_muxer.Length();
    // The record starts zeroed and one element is held back, so the text stays terminated.
    std::wcsncpy(info.szFileType, L"AVI", std::size(info.szFileType) - 1);
    return CopyInfoRecord(&info, sizeof(info), pfi, lSize);
}

HRESULT AviFileObject::CreateStream(IAVIStream** ppStream, AVISTREAMINFOW* psi)
{
    if (!ppStream || !psi)
        return AVIERR_BADPARAM;
    *ppStream = nullptr;
    // The muxer has room for a single video stream, so a second request is refused whatever its
    // settings.
    if (psi->fccType != streamtypeVIDEO || m_hasStream)
        return AVIERR_UNSUPPORTED;
    // Rate and scale form a fraction, frames per second being rate / scale, and each is a divisor
    // in the muxer's header figures.
    if (psi->dwRate == 0 || psi->dwScale == 0)
        return AVIERR_BADPARAM;
    m_streamInfo = *psi;
    m_hasStream = true;
    MuxerStreamSettings settings;
    settings.handler = psi->fccHandler;
    settings.flags = psi->dwFlags;
    settings.priority = psi->wPriority;
    settings.language = psi->wLanguage;
    settings.initialFrames = psi->dwInitialFrames;
    settings.scale = psi->dwScale;
    settings.rate = psi->dwRate;
    settings.start = psi->dwStart;
    settings.suggestedBufferSize = psi->dwSuggestedBufferSize;
    settings.quality = psi->dwQuality;
    settings.frame = psi->rcFrame;
    settings.name = StreamName(*psi);
    m_muxer.SetStream(settings);
    *ppStream = new AviStreamObject(this);
    return AVIERR_OK;
}

AviStreamObject::AviStreamObject(AviFileObject* file) : m_file(file)
{
    // This reference keeps the file and its muxer alive when the caller releases the file before
    // the stream.
    m_file->AddRef();
}

AviStreamObject::~AviStreamObject()
{
    m_file->Release();
}

ULONG AviStreamObject::AddRef()
{
    return ++m_refs;
}

ULONG AviStreamObject::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT AviStreamObject::Info(AVISTREAMINFOW* psi, LONG lSize)
{
    const AVISTREAMINFOW info = m_file->CurrentStreamInfo();
    return CopyInfoRecord(&info, sizeof(info), psi, lSize);
}

HRESULT AviStreamObject::SetFormat(LONG, LPVOID lpFormat, LONG cbFormat)
{
    if (!ValidStreamFormat(lpFormat, cbFormat))
        return AVIERR_BADFORMAT;
    return m_file->Muxer().SetFormat(lpFormat, static_cast<size_t>(cbFormat));
}

HRESULT AviStreamObject::SetInfo(AVISTREAMINFOW* lpInfo, LONG cbInfo)
{
    // The full record is required although only rate and scale are taken from it; changes to its
    // other fields have no effect.
    if (!lpInfo || cbInfo < static_cast<LONG>(sizeof(AVISTREAMINFOW)))
        return AVIERR_BADPARAM;
    return m_file->SetStreamRate(lpInfo->dwRate, lpInfo->dwScale);
}

HRESULT AviStreamObject::Write(LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer,
                               DWORD dwFlags, LONG* plSampWritten, LONG* plBytesWritten)
{
    AviMuxer& muxer = m_file->Muxer();
    // The format decides the chunk id and is stored in the header block that the first frame
    // causes to be written, so it must come first.
    if (!muxer.HasFormat())
        return AVIERR_BADFORMAT;
    // Each call carries exactly one frame. A frame of zero bytes is valid, even with a null
    // buffer.
    if (lSamples != 1 || cbBuffer < 0 || (cbBuffer > 0 && !lpBuffer) || lStart < -1)
        return AVIERR_BADPARAM;
    // A start of -1 appends: after 5 frames it becomes position 5, the next free one.
    const DWORD position = lStart == -1 ? muxer.Length() : static_cast<DWORD>(lStart);
    const HRESULT hr = muxer.WriteFrame(position, lpBuffer, static_cast<size_t>(cbBuffer),
                                        (dwFlags & AVIIF_KEYFRAME) != 0);
    if (hr != AVIERR_OK)
        return hr;
    if (plSampWritten)
        *plSampWritten = 1;
    if (plBytesWritten)
        *plBytesWritten = cbBuffer;
    return AVIERR_OK;
}

} // namespace platform::vfw
