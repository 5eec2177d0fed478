// Media types: copying and freeing, the format checks and the uncompressed video types.
#include "MediaTypes.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace platform::dshow {
namespace {

// Manages the ownership of media type records and decides which video formats are well formed.
// MediaType wraps the plain record, and its copies, assignment and destructor go through
// CopyMediaType and FreeMediaType, so each record has its own format block in task memory and its
// own reference on pUnk. CheckVideoInfoType validates a format, RequiredSampleBytes builds on it
// to give the least data a sample must carry, and UncompressedImageSize supplies the frame size to
// both and to MakeRgbVideoType.
bool IsUncompressed(const BITMAPINFOHEADER& header)
{
    return header.biCompression == BI_RGB;
}

} // namespace

MediaType::MediaType() : AM_MEDIA_TYPE{}
{
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
    formattype = FORMAT_None;
}

MediaType::MediaType(const AM_MEDIA_TYPE& other) : AM_MEDIA_TYPE{}
{
    // The result is not reported: if the block cannot be allocated, the GUIDs are copied but the
    // format is empty, and VideoInfo gives null.
    CopyMediaType(this, &other);
}

MediaType::MediaType(const MediaType& other) : MediaType(static_cast<const AM_MEDIA_TYPE&>(other))
{}

MediaType& MediaType::operator=(const MediaType& other)
{
    // Assigning a record to itself would free the block it is about to copy.
    if (this != &other) {
        FreeMediaType(*this);
        CopyMediaType(this, &other);
    }
    return *this;
}

MediaType::~MediaType()
{
    FreeMediaType(*this);
}

void MediaType::SetFormat(const GUID& type, const void* bytes, ULONG size)
{
    // The old block goes first, so bytes must not point into it.
    CoTaskMemFree(pbFormat);
    pbFormat = nullptr;
    cbFormat = 0;
    formattype = type;
    if (size == 0)
        return;
    pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(size));
    // On a failed allocation the format type is already set but the block stays null with size 0,
    // which CheckVideoInfoType rejects.
    if (pbFormat == nullptr)
        return;
    std::memcpy(pbFormat, bytes, size);
    cbFormat = size;
}

const VIDEOINFOHEADER* MediaType::VideoInfo() const
{
    if (formattype != FORMAT_VideoInfo || pbFormat == nullptr || cbFormat < sizeof(VIDEOINFOHEADER))
        return nullptr;
    return reinterpret_cast<const VIDEOINFOHEADER*>(pbFormat);
}

VIDEOINFOHEADER* MediaType::VideoInfo()
{
    return const_cast<VIDEOINFOHEADER*>(static_cast<const MediaType*>(this)->VideoInfo());
}

AM_MEDIA_TYPE* MediaType::ToTaskMemory() const
{
    return CreateMediaType(this);
}

bool MatchesPattern(const AM_MEDIA_TYPE& pattern, const AM_MEDIA_TYPE& type)
{
    const auto matches = [](const GUID& wanted, const GUID& given) {
        return wanted == GUID_NULL || wanted == given;
    };
    // A zeroed pattern matches every type, as all its GUIDs equal GUID_NULL. Only the pattern's
    // side has wildcards; a GUID_NULL in the type matches nothing but GUID_NULL.
    return matches(pattern.majortype, type.majortype) && matches(pattern.subtype, type.subtype) &&
           (pattern.formattype == FORMAT_None || matches(pattern.formattype, type.formattype));
}

bool SameMediaType(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b)
{
    // Sample size, the fixed-size and compression flags and pUnk take no part. The sizes are
    // compared before memcmp so that it never reads past the shorter block.
    return a.majortype == b.majortype && a.subtype == b.subtype && a.formattype == b.formattype &&
           a.cbFormat == b.cbFormat &&
           (a.cbFormat == 0 || std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) == 0);
}

DWORD UncompressedImageSize(LONG width, LONG height, WORD bitCount)
{
    if ((bitCount != 24 && bitCount != 32) || width < 1 || width > kMaxFrameSide || height == 0 ||
        height < -kMaxFrameSide || height > kMaxFrameSide)
        return 0;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // is 4 words, so 16 bytes hold 15 bytes of pixels.
    const DWORD stride = ((static_cast<DWORD>(width) * bitCount + 31) / 32) * 4;
    // A negative height marks a top-down frame and takes the same room. The side limit keeps the
    // largest result, 16384 * 4 * 16384, at 2^30, within a DWORD.
    return stride * static_cast<DWORD>(height < 0 ? -height : height);
}

HRESULT CheckVideoInfoType(const AM_MEDIA_TYPE& mt)
{
    if (mt.formattype != FORMAT_VideoInfo || mt.pbFormat == nullptr ||
        mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return VFW_E_INVALIDMEDIATYPE;
    // Worked on as a local copy, since the block is plain bytes and need not be aligned for the
    // structure.
    VIDEOINFOHEADER info;
    std::memcpy(&info, mt.pbFormat, sizeof info);
    const BITMAPINFOHEADER& header = info.bmiHeader;
    // The room left for the bitmap header and what follows it. The size check above keeps this
    // subtraction from wrapping, and biSize may not claim more than is there.
    const ULONG headerRoom = mt.cbFormat - static_cast<ULONG>(offsetof(VIDEOINFOHEADER, bmiHeader));
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > headerRoom ||
        header.biWidth < 1 || header.biWidth > kMaxFrameSide || header.biHeight == 0 ||
        header.biHeight < -kMaxFrameSide || header.biHeight > kMaxFrameSide ||
        info.AvgTimePerFrame < 0)
        return VFW_E_INVALIDMEDIATYPE;
    // Compressed frames vary in size, so the image and sample sizes are not checked for them.
    if (!IsUncompressed(header))
        return S_OK;
    const DWORD image = UncompressedImageSize(header.biWidth, header.biHeight, header.biBitCount);
    // An image of 0 means a bit count other than 24 or 32, since the sides were checked above.
    if (image == 0 || (header.biSizeImage != 0 && header.biSizeImage != image))
        return VFW_E_INVALIDMEDIATYPE;
    if (mt.bFixedSizeSamples && mt.lSampleSize != 0 && mt.lSampleSize != image)
        return VFW_E_INVALIDMEDIATYPE;
    return S_OK;
}

DWORD RequiredSampleBytes(const AM_MEDIA_TYPE& mt)
{
    // An invalid type also gives 0, so a caller cannot tell it from a compressed one by this
    // value.
    if (FAILED(CheckVideoInfoType(mt)))
        return 0;
    VIDEOINFOHEADER info;
    std::memcpy(&info, mt.pbFormat, sizeof info);
    if (!IsUncompressed(info.bmiHeader))
        return 0;
    return UncompressedImageSize(info.bmiHeader.biWidth, info.bmiHeader.biHeight,
                                 info.bmiHeader.biBitCount);
}

MediaType MakeRgbVideoType(const GUID& subtype, LONG width, LONG height,
                           REFERENCE_TIME avgTimePerFrame)
{
    // Any subtype other than RGB32 is given 24 bits.
    const WORD bits = subtype == MEDIASUBTYPE_RGB32 ? 32 : 24;
    VIDEOINFOHEADER info{};
    info.AvgTimePerFrame = avgTimePerFrame;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = UncompressedImageSize(width, height, bits);
    // Keeps an unknown interval of 0 from dividing by zero below.
    const REFERENCE_TIME interval = avgTimePerFrame > 0 ? avgTimePerFrame : 1;
    // Bits per frame times frames per second, multiplied before dividing to keep precision. 640 x
    // 480 at 24 bits is 921600 bytes; at an interval of 333333 that comes to about 221 million
    // bits a second. The 64-bit product holds the largest frame.
    const ULONGLONG bitRate = static_cast<ULONGLONG>(info.bmiHeader.biSizeImage) * 8 *
                              kReferenceTimePerSecond / static_cast<ULONGLONG>(interval);
    // Very short intervals would exceed the 32-bit field, so the rate stops at its maximum.
    info.dwBitRate = bitRate > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(bitRate);
    MediaType mt;
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = subtype;
    mt.bFixedSizeSamples = TRUE;
    mt.bTemporalCompression = FALSE;
    mt.lSampleSize = info.bmiHeader.biSizeImage;
    mt.SetFormat(FORMAT_VideoInfo, &info, sizeof info);
    return mt;
}

} // namespace platform::dshow

void FreeMediaType(AM_MEDIA_TYPE& mt)
{
    CoTaskMemFree(mt.pbFormat);
    mt.pbFormat = nullptr;
    mt.cbFormat = 0;
    if (mt.pUnk != nullptr) {
        mt.pUnk->Release();
        // With both pointers cleared, freeing the record a second time does nothing.
        mt.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* pmt)
{
    if (pmt == nullptr)
        return;
    FreeMediaType(*pmt);
    CoTaskMemFree(pmt);
}

// Overwrites the target without freeing it, so a target that owns a block must go through
// FreeMediaType first, as the assignment operator does.
HRESULT CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource)
{
    if (pmtTarget == nullptr || pmtSource == nullptr)
        return E_POINTER;
    *pmtTarget = *pmtSource;
    // The structure copy has just put the source's block in the target; it is dropped at once so
    // that two records never free the same memory.
    pmtTarget->pbFormat = nullptr;
    pmtTarget->cbFormat = 0;
    if (pmtSource->cbFormat != 0 && pmtSource->pbFormat != nullptr) {
        pmtTarget->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(pmtSource->cbFormat));
        if (pmtTarget->pbFormat == nullptr) {
            // No reference was taken yet, so the copied pointer must not stay for a later
            // FreeMediaType to release.
            pmtTarget->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(pmtTarget->pbFormat, pmtSource->pbFormat, pmtSource->cbFormat);
        pmtTarget->cbFormat = pmtSource->cbFormat;
    }
    if (pmtTarget->pUnk != nullptr)
        pmtTarget->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* pSrc)
{
    auto* pmt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (pmt == nullptr)
        return nullptr;
    if (pSrc == nullptr) {
        *pmt = AM_MEDIA_TYPE{};
        return pmt;
    }
    if (FAILED(CopyMediaType(pmt, pSrc))) {
        // A failed copy leaves no block and no reference behind, so only the record itself is
        // freed.
        CoTaskMemFree(pmt);
        return nullptr;
    }
    return pmt;
}
