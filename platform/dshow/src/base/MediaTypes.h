// Media types inside the layer: an owning record, the checks every pin applies to video
// formats, and the types the filters offer.
#pragma once

#include "win32/strmif.h"

namespace platform::dshow {

// The largest frame side a video format may give.
inline constexpr LONG kMaxFrameSide = 16384;

// An AM_MEDIA_TYPE that owns its format block.
class MediaType : public AM_MEDIA_TYPE {
public:
    MediaType();
    explicit MediaType(const AM_MEDIA_TYPE& other);
    MediaType(const MediaType& other);
    MediaType& operator=(const MediaType& other);
    ~MediaType();

    // Replaces the format block with a copy of bytes.
    void SetFormat(const GUID& type, const void* bytes, ULONG size);
    // The format block as a video info header when the type is FORMAT_VideoInfo with a block
    // large enough; null otherwise.
    const VIDEOINFOHEADER* VideoInfo() const;
    VIDEOINFOHEADER* VideoInfo();
    // A task-memory copy for an out parameter.
    AM_MEDIA_TYPE* ToTaskMemory() const;
};

// Whether the type matches the pattern: each GUID of the pattern that is not GUID_NULL must
// be equal (FORMAT_None in the pattern's format type also matches any).
bool MatchesPattern(const AM_MEDIA_TYPE& pattern, const AM_MEDIA_TYPE& type);
bool SameMediaType(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);

// The bytes of one uncompressed frame: rows padded to 4 bytes; 0 for a bit count other than
// 24 or 32 or a size out of range.
DWORD UncompressedImageSize(LONG width, LONG height, WORD bitCount);

// S_OK for a well-formed FORMAT_VideoInfo type: a format block that holds the header, a frame
// of 1 to kMaxFrameSide pixels each way, a frame interval not below 0, and for uncompressed
// frames (BI_RGB, 24 or 32 bits) an image size of 0 or that of the frame and a fixed sample
// size of 0 or the image size. VFW_E_INVALIDMEDIATYPE otherwise.
HRESULT CheckVideoInfoType(const AM_MEDIA_TYPE& mt);
// The bytes a sample of a checked video type must hold: the image size for uncompressed
// frames, 0 (any) for compressed ones.
DWORD RequiredSampleBytes(const AM_MEDIA_TYPE& mt);

// A bottom-up uncompressed video type (MEDIASUBTYPE_RGB24 or RGB32) of that frame.
MediaType MakeRgbVideoType(const GUID& subtype, LONG width, LONG height,
                           REFERENCE_TIME avgTimePerFrame);

} // namespace platform::dshow
