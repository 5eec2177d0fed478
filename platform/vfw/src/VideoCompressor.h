// The installed video compressors: what the compressor list shows and what a compressed
// stream runs for each frame.
#pragma once

#include "gdi/Dib.h"
#include "win32/vfw.h"

#include <memory>
#include <span>
#include <vector>

namespace platform::vfw {

// One compressor instance, bound to one thread at a time.
class VideoCompressor {
public:
    virtual ~VideoCompressor();
    // The stream format (a BITMAPINFOHEADER) of compressed frames of the input layout.
    virtual void OutputFormat(const gdi::DibLayout& input, std::vector<uint8_t>* format) const = 0;
    // Compresses one frame of the input layout at a quality of 1..10000; out receives the data.
    virtual HRESULT Compress(const gdi::DibLayout& input, const uint8_t* bits, int quality,
                             std::vector<uint8_t>* out) = 0;
    // The most bytes one compressed frame of the input layout takes.
    virtual size_t MaxFrameBytes(const gdi::DibLayout& input) const = 0;
};

struct CompressorDescription {
    DWORD fccHandler;
    const wchar_t* name;
    const wchar_t* description;
    DWORD flags; // VIDCF_*
    bool (*takesInput)(const BITMAPINFOHEADER& input);
    std::unique_ptr<VideoCompressor> (*create)();
};

// The installed compressors, in the order ICInfo enumerates them.
std::span<const CompressorDescription> InstalledCompressors();
// The compressor of a handler (compared without regard to case); nullptr when none is installed.
const CompressorDescription* FindCompressor(DWORD fccHandler);
// Whether the handler asks for uncompressed frames (0 or 'DIB ').
bool IsFullFramesHandler(DWORD fccHandler);

// The checked layout of an uncompressed input format of at most AVI_MAX_FRAME_DIMENSION
// pixels each way; false for anything else.
bool InputLayout(const BITMAPINFOHEADER& input, gdi::DibLayout* layout);

// Motion JPEG ('MJPG'): every frame a baseline JPEG image, 8-bit frames as grey.
bool MjpegTakesInput(const BITMAPINFOHEADER& input);
std::unique_ptr<VideoCompressor> CreateMjpegCompressor();

} // namespace platform::vfw
