// The frame formats of the camera link: YUYV packing and JPEG coding through libjpeg.
#include "simcam/WireFormat.h"

#include "jpegsupport/JpegErrorTrap.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

namespace outside::simcam {
namespace {

using platform::jpegsupport::IgnoreMessage;
using platform::jpegsupport::InstallErrorTrap;
using platform::jpegsupport::JpegErrorTrap;

constexpr int kMjpegQuality = 90;
// A coded frame larger than this is no frame of ours.
constexpr size_t kMaxCodedBytes = size_t{64} << 20;

uint8_t Clamp(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// BT.601 studio-range conversion in 8-bit fixed point.
uint8_t LumaOf(int b, int g, int r)
{
    // The 128 rounds before the shift. Black gives 16, and white gives (56100 + 128) >> 8 = 219,
    // plus 16 = 235.
    return Clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

void StoreBgr(int y, int u, int v, uint8_t* out)
{
    // The offsets of the coded form come off first. White (235, 128, 128) gives c = 219 and (65262
    // + 128) >> 8 = 255 in each channel. Many Y, U, V triples lie outside the BGR cube, so each
    // result is clamped.
    const int c = y - 16;
    const int d = u - 128;
    const int e = v - 128;
    out[0] = Clamp((298 * c + 516 * d + 128) >> 8);
    out[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
    out[2] = Clamp((298 * c + 409 * e + 128) >> 8);
}

// The frames are stored bottom-up while YUYV and JPEG are coded top row first, so topRow 0 is the
// last row in memory. The coders on both sides go through here, which keeps the picture upright.
const uint8_t* RowOf(const uint8_t* bgr, int width, int height, int topRow)
{
    return bgr + static_cast<size_t>(height - 1 - topRow) * static_cast<size_t>(width) * 3;
}

bool DecodeJpegRows(jpeg_decompress_struct* cinfo, const uint8_t* jpeg, size_t size, int width,
                    int height, uint8_t* bgr)
{
    jpeg_mem_src(cinfo, jpeg, static_cast<unsigned long>(size));
    // The stream's size must equal the caller's before any row is written, because bgr only has
    // room for width x height pixels. Streams without exactly three components are refused as
    // well.
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK || cinfo->num_components != 3 ||
        cinfo->image_width != static_cast<JDIMENSION>(width) ||
        cinfo->image_height != static_cast<JDIMENSION>(height))
        return false;
    // This has to stand between reading the header, which sets a default output colour space, and
    // starting the decompression, which uses it.
    cinfo->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3)
        return false;
    // Each call to jpeg_read_scanlines advances output_scanline, which ends the loop.
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = const_cast<uint8_t*>(
            RowOf(bgr, width, height, static_cast<int>(cinfo->output_scanline)));
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

} // namespace

void EncodeYuyv(const uint8_t* bgr, int width, int height, std::vector<uint8_t>* yuyv)
{
    // A group of four bytes covers two pixels, so an odd width is rounded up: width 5 takes 12
    // bytes a row.
    const size_t rowBytes = static_cast<size_t>(width + (width & 1)) * 2;
    yuyv->assign(rowBytes * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = RowOf(bgr, width, height, y);
        uint8_t* out = yuyv->data() + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < width; x += 2, out += 4) {
            const uint8_t* p0 = row + static_cast<size_t>(x) * 3;
            // The last pixel of an odd row is paired with itself, so nothing past the row is read.
            const uint8_t* p1 = x + 1 < width ? p0 + 3 : p0;
            // Both pixels share one U and one V, made from their rounded average, while each keeps
            // its own luma. The byte order is Y0, U, Y1, V.
            const int b = (p0[0] + p1[0] + 1) / 2;
            const int g = (p0[1] + p1[1] + 1) / 2;
            const int r = (p0[2] + p1[2] + 1) / 2;
            out[0] = LumaOf(p0[0], p0[1], p0[2]);
            // The weights of U and of V each add up to zero, so any grey gives the neutral value
            // 128.
            out[1] = Clamp(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            out[2] = LumaOf(p1[0], p1[1], p1[2]);
            out[3] = Clamp(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
}

bool DecodeYuyv(const uint8_t* yuyv, size_t size, int width, int height, uint8_t* bgr)
{
    if (width <= 0 || height <= 0)
        return false;
    const size_t rowBytes = static_cast<size_t>(width + (width & 1)) * 2;
    // Only the exact size is accepted: 96 x 64 needs 192 * 64 = 12288 bytes. The content is not
    // checked, as any bytes give some picture.
    if (size != rowBytes * static_cast<size_t>(height))
        return false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = yuyv + rowBytes * static_cast<size_t>(y);
        uint8_t* row = const_cast<uint8_t*>(RowOf(bgr, width, height, y));
        for (int x = 0; x < width; x += 2, in += 4) {
            StoreBgr(in[0], in[1], in[3], row + static_cast<size_t>(x) * 3);
            // The padding pixel of an odd row is dropped, since storing it would run past the row.
            if (x + 1 < width)
                StoreBgr(in[2], in[1], in[3], row + static_cast<size_t>(x + 1) * 3);
        }
    }
    return true;
}

bool EncodeJpeg(const uint8_t* bgr, int width, int height, int quality, std::vector<uint8_t>* jpeg)
{
    jpeg_compress_struct cinfo{};
    JpegErrorTrap trap;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors through it.
    cinfo.err = InstallErrorTrap(&trap);
    trap.manager.output_message = IgnoreMessage;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates the output buffer and enlarges it as needed, but the caller must free it.
    // Pointer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    // The defaults depend on in_color_space, so that is set first. They also set a quality, so
    // jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<uint8_t*>(RowOf(bgr, width, height, static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    jpeg->assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

// A failure part of the way through can leave some rows of bgr already written, so on false its
// contents must not be used.
bool DecodeJpeg(const uint8_t* jpeg, size_t size, int width, int height, uint8_t* bgr)
{
    if (width <= 0 || height <= 0 || size < 4 || size > kMaxCodedBytes)
        return false;
    jpeg_decompress_struct cinfo{};
    JpegErrorTrap trap;
    cinfo.err = InstallErrorTrap(&trap);
    trap.manager.output_message = IgnoreMessage;
    // setjmp returns 0 at first. A trapped libjpeg error comes back here with a nonzero value, and
    // the decompressor is released on this path too.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    const bool decoded = DecodeJpegRows(&cinfo, jpeg, size, width, height, bgr);
    jpeg_destroy_decompress(&cinfo);
    return decoded;
}

// Replaces the frame by what the receiver would see after coding and decoding, and leaves the
// bytes sent in coded. Rgb and empty frames pass through with coded untouched.
bool CarryFrame(WireFormat format, int width, int height, std::vector<uint8_t>* frame,
                std::vector<uint8_t>* coded)
{
    if (format == WireFormat::Rgb || frame->empty())
        return true;
    // The coders read width x height x 3 bytes without knowing the buffer's size, so a mismatch
    // has to stop here.
    if (frame->size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return false;
    if (format == WireFormat::Yuyv) {
        EncodeYuyv(frame->data(), width, height, coded);
        // Decoding straight into the frame works because coded already holds the whole picture and
        // its size matches by construction.
        return DecodeYuyv(coded->data(), coded->size(), width, height, frame->data());
    }
    // Decoded into a spare buffer so a frame that fails is never delivered half written.
    if (!EncodeJpeg(frame->data(), width, height, kMjpegQuality, coded))
        return false;
    std::vector<uint8_t> decoded(frame->size());
    if (!DecodeJpeg(coded->data(), coded->size(), width, height, decoded.data()))
        return false;
    frame->swap(decoded);
    return true;
}

} // namespace outside::simcam
