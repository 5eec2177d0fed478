// Frame compression through an open compressor handle.
#include "OpenCompressors.h"

#include <algorithm>
#include <cstring>

namespace platform::vfw {
namespace {

// Compression quality when the caller gives none (of 10000).
constexpr DWORD kDefaultQuality = 8500;

// The null test has to come first, because takesInput receives a reference made from the pointer.
// The layout may be used only after a true result; each caller turns false into its own failure
// value.
bool LayoutOf(const CompressorDescription& description, LPBITMAPINFOHEADER input,
              gdi::DibLayout* layout)
{
    return input != nullptr && description.takesInput(*input) && InputLayout(*input, layout);
}

// The instance that compresses the handle's frames; made on first use. Called with the
// entry's lock held.
VideoCompressor* InstanceOf(OpenCompressor& entry)
{
    // The entry keeps ownership, so the returned pointer is good only while the caller holds the
    // entry. A null result means create() gave no instance, and the next call tries again.
    if (!entry.instance)
        entry.instance = entry.description->create();
    return entry.instance.get();
}

} // namespace
} // namespace platform::vfw

using namespace platform::vfw;

LRESULT ICCompressQuery(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER /*lpbiOutput*/)
{
    // The shared pointer keeps the entry alive for the whole call, even when another thread
    // removes the handle from the table meanwhile.
    const auto entry = OpenCompressors().Entry(hic);
    if (!entry)
        return ICERR_BADHANDLE;
    platform::gdi::DibLayout layout;
    return LayoutOf(*entry->description, lpbiInput, &layout) ? ICERR_OK : ICERR_BADFORMAT;
}

// Works in two steps: a null lpbiOutput returns the format's size in bytes, and a second call
// copies the format. No buffer length is passed, so the caller's buffer must hold the size that
// the first call returned.
LRESULT ICCompressGetFormat(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput)
{
    const auto entry = OpenCompressors().Entry(hic);
    if (!entry)
        return ICERR_BADHANDLE;
    platform::gdi::DibLayout layout;
    if (!LayoutOf(*entry->description, lpbiInput, &layout))
        return ICERR_BADFORMAT;
    std::vector<uint8_t> format;
    {
        std::lock_guard lock(entry->mutex);
        VideoCompressor* compressor = InstanceOf(*entry);
        if (compressor == nullptr)
            return ICERR_MEMORY;
        compressor->OutputFormat(layout, &format);
    }
    if (lpbiOutput == nullptr)
        return static_cast<LRESULT>(format.size());
    std::memcpy(lpbiOutput, format.data(), format.size());
    return ICERR_OK;
}

// The result is a byte count with no room for an error code, so a bad handle, a refused format and
// a failed creation all give 0. For Motion JPEG at 64 x 48 it is 9216 + 4608 + 4096 = 17920.
DWORD ICCompressGetSize(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER /*lpbiOutput*/)
{
    const auto entry = OpenCompressors().Entry(hic);
    platform::gdi::DibLayout layout;
    if (!entry || !LayoutOf(*entry->description, lpbiInput, &layout))
        return 0;
    std::lock_guard lock(entry->mutex);
    VideoCompressor* compressor = InstanceOf(*entry);
    return compressor != nullptr ? static_cast<DWORD>(compressor->MaxFrameBytes(layout)) : 0;
}

LRESULT ICCompressBegin(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER /*lpbiOutput*/)
{
    const auto entry = OpenCompressors().Entry(hic);
    if (!entry)
        return ICERR_BADHANDLE;
    platform::gdi::DibLayout layout;
    if (!LayoutOf(*entry->description, lpbiInput, &layout))
        return ICERR_BADFORMAT;
    std::lock_guard lock(entry->mutex);
    return InstanceOf(*entry) != nullptr ? ICERR_OK : ICERR_MEMORY;
}

// The instance stays in the entry, so a later ICCompressBegin or ICCompress on the same handle
// uses it again.
LRESULT ICCompressEnd(HIC hic)
{
    return OpenCompressors().Entry(hic) ? ICERR_OK : ICERR_BADHANDLE;
}

LRESULT ICCompress(HIC hic, DWORD /*dwFlags*/, LPBITMAPINFOHEADER lpbiOutput, LPVOID lpData,
                   LPBITMAPINFOHEADER lpbiInput, LPVOID lpBits, LPDWORD lpckid, LPDWORD lpdwFlags,
                   LONG /*lFrameNum*/, DWORD /*dwFrameSize*/, DWORD dwQuality,
                   LPBITMAPINFOHEADER /*lpbiPrev*/, LPVOID /*lpPrev*/)
{
    const auto entry = OpenCompressors().Entry(hic);
    if (!entry)
        return ICERR_BADHANDLE;
    if (lpbiOutput == nullptr || lpData == nullptr || lpBits == nullptr)
        return ICERR_BADPARAM;
    platform::gdi::DibLayout layout;
    if (!LayoutOf(*entry->description, lpbiInput, &layout))
        return ICERR_BADFORMAT;
    // Zero and values above ICQUALITY_HIGH, such as ICQUALITY_DEFAULT (all bits set), select the
    // default. Motion JPEG then runs at (8500 + 50) / 100 = 85.
    const int quality = dwQuality >= 1 && dwQuality <= ICQUALITY_HIGH
                            ? static_cast<int>(dwQuality)
                            : static_cast<int>(kDefaultQuality);
    std::vector<uint8_t> frame;
    {
        std::lock_guard lock(entry->mutex);
        VideoCompressor* compressor = InstanceOf(*entry);
        if (compressor == nullptr)
            return ICERR_MEMORY;
        if (compressor->Compress(layout, static_cast<const uint8_t*>(lpBits), quality, &frame) !=
            AVIERR_OK)
            return ICERR_INTERNAL;
    }
    // On entry biSizeImage is the capacity of lpData, on success it becomes the frame's size. A
    // frame that is too large leaves the caller's buffer and header untouched.
    if (frame.size() > lpbiOutput->biSizeImage)
        return ICERR_BADSIZE;
    std::memcpy(lpData, frame.data(), frame.size());
    lpbiOutput->biSizeImage = static_cast<DWORD>(frame.size());
    if (lpckid != nullptr)
        *lpckid = 0;
    // Each frame is compressed without the previous one, so each is a key frame.
    if (lpdwFlags != nullptr)
        *lpdwFlags = AVIIF_KEYFRAME;
    return ICERR_OK;
}
