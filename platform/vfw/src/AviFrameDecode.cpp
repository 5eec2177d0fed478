// Decoding DIB and Motion JPEG frames.
#include "AviFrameDecode.h"

#include "StandardHuffmanTables.h"

#include "jpegsupport/JpegErrorTrap.h"

#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace platform::vfw {

namespace {

size_t PaddedRowBytes(int width, int bitCount)
{
    return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

// A frame whose data ends before its picture does (at the end of the chunk or at a marker)
// makes libjpeg pad it with grey and warn once; such a frame is bad. Other warnings (stray
// bytes between markers, which cameras write) leave the frame usable.
void FailOnEarlyEnd(j_common_ptr cinfo, int level)
{
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        jpegsupport::JumpToErrorTrap(cinfo);
}

// One frame's decoding. Only plain data lives in this frame and in DecodeJpeg's, so leaving
// them through longjmp skips no destructor.
struct JpegJob {
    const uint8_t* data = nullptr;
    size_t bytes = 0;
    int width = 0;
    int height = 0;
    AviPicture* out = nullptr;
};

bool HeaderFits(const jpeg_decompress_struct& cinfo, const JpegJob& job)
{
    return static_cast<int>(cinfo.image_width) == job.width &&
           static_cast<int>(cinfo.image_height) == job.height && !cinfo.progressive_mode &&
           (cinfo.num_components == 1 || cinfo.num_components == 3);
}

bool DecodeJpeg(const JpegJob* job)
{
    jpeg_decompress_struct cinfo;
    jpegsupport::JpegErrorTrap trap;
    cinfo.err = jpegsupport::InstallErrorTrap(&trap);
    trap.manager.output_message = jpegsupport::IgnoreMessage;
    trap.manager.emit_message = FailOnEarlyEnd;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, job->data, static_cast<unsigned long>(job->bytes));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !HeaderFits(cinfo, *job)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The picture is allocated only once the image's size is known to be the movie's.
    ShapePicture(job->width, job->height, job->out);
    uint8_t* const bits = job->out->bgr.data();
    const size_t stride = job->out->stride;
    InstallMissingHuffmanTables(&cinfo);
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    JSAMPROW rows[16];
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + (first + i) * stride;
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    // What follows the last row (markers, padding) is not read.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

size_t PaddedDibFrameBytes(const DibFrameFormat& format)
{
    return PaddedRowBytes(format.width, format.bitCount) * static_cast<size_t>(format.height);
}

size_t PackedDibFrameBytes(const DibFrameFormat& format)
{
    return static_cast<size_t>(format.width) * (format.bitCount / 8) *
           static_cast<size_t>(format.height);
}

void ShapePicture(int width, int height, AviPicture* out)
{
    out->width = width;
    out->height = height;
    out->stride = PaddedRowBytes(width, 24);
    out->bgr.resize(out->stride * static_cast<size_t>(height));
}

bool DecodeDibFrame(const uint8_t* data, size_t bytes, const DibFrameFormat& format,
                    AviPicture* out)
{
    size_t rowBytes = PaddedRowBytes(format.width, format.bitCount);
    if (bytes < PaddedDibFrameBytes(format)) {
        if (bytes < PackedDibFrameBytes(format))
            return false;
        rowBytes = static_cast<size_t>(format.width) * (format.bitCount / 8);
    }
    ShapePicture(format.width, format.height, out);
    for (int y = 0; y < format.height; ++y) {
        const int stored = format.topDown ? y : format.height - 1 - y;
        const uint8_t* source = data + static_cast<size_t>(stored) * rowBytes;
        uint8_t* target = out->bgr.data() + static_cast<size_t>(y) * out->stride;
        if (format.bitCount == 24) {
            std::memcpy(target, source, static_cast<size_t>(format.width) * 3);
            continue;
        }
        for (int x = 0; x < format.width; ++x)
            std::memcpy(target + 3 * x, format.palette + 3 * size_t{source[x]}, 3);
    }
    return true;
}

bool DecodeMjpegFrame(const uint8_t* data, size_t bytes, int width, int height, AviPicture* out)
{
    JpegJob job;
    job.data = data;
    job.bytes = bytes;
    job.width = width;
    job.height = height;
    job.out = out;
    return DecodeJpeg(&job);
}

} // namespace platform::vfw
