// JPEG files through libjpeg: grey and colour (YCbCr or RGB) pictures, baseline,
// progressive or arithmetic-coded; written as baseline grey or YCbCr at the given quality.
//
// Error contract: every libjpeg call runs below one setjmp point (RunDecode, RunEncode).
// libjpeg's fatal errors, the end of the data and the warnings that mean corrupt or missing
// entropy data jump back there, and the codec reports failure; nothing is printed and the
// process never exits. The frames between the setjmp point and libjpeg (DecodeBody,
// EncodeBody and the callbacks) hold only trivially destructible objects, so the jump skips
// no destructor; the job records live in the caller's frame, which also releases libjpeg's
// state.
#include "Codecs.h"

#include "PictureLimits.h"

#include "jpegsupport/JpegErrorTrap.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>

namespace platform::cximage {

namespace {

// The trap first, so that cinfo->err (its manager) is also the whole record.
struct ErrorManager {
    platform::jpegsupport::JpegErrorTrap trap;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    platform::jpegsupport::JumpToErrorTrap(cinfo);
}

// Warnings that mean the entropy data is cut short or damaged end the decode; the others
// (extraneous bytes between markers, odd but readable headers) are tolerated silently.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    const int code = cinfo->err->msg_code;
    ++cinfo->err->num_warnings;
    if (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF || code == JWRN_MUST_RESYNC)
        ErrorExit(cinfo);
}

void InstallErrorManager(ErrorManager* err)
{
    jpeg_error_mgr* manager = platform::jpegsupport::InstallErrorTrap(&err->trap);
    manager->error_exit = ErrorExit;
    manager->emit_message = EmitMessage;
    manager->output_message = platform::jpegsupport::IgnoreMessage;
    err->message[0] = '\0';
}

// The whole file is the buffer. Asking for more means the file ends: the decoder gets one
// end-of-image marker, so that a file lacking only that marker still decodes, while a file
// cut inside its data meets the marker too early (a warning that ends the decode). Asking
// again is an error.
struct MemorySource {
    jpeg_source_mgr pub;
    bool endGiven;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    if (src->endGiven)
        ERREXIT(cinfo, JERR_INPUT_EOF);
    src->endGiven = true;
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = sizeof(kEndOfImage);
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* src = cinfo->src;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        (*src->fill_input_buffer)(cinfo);
    }
    if (count > 0) {
        src->next_input_byte += count;
        src->bytes_in_buffer -= static_cast<size_t>(count);
    }
}

void TermSource(j_decompress_ptr) {}

struct DecodeJob {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    MemorySource source;
    const uint8_t* data;
    size_t size;
    PictureData* out;
    const char* refusal; // our own reason to stop, when not libjpeg's
};

// With Huffman coding every block of the first scan's components costs at least one bit, so
// the component with the fewest blocks can have at most 8 per byte of the file. Arithmetic
// coding can spend far less on a block of even colour; pictures of real content still take
// well over an eighth of a bit a block, so such a file may have at most 64 a byte.
constexpr uint64_t kHuffmanBlocksPerByte = 8;
constexpr uint64_t kArithmeticBlocksPerByte = 64;

bool PlausibleSize(const jpeg_decompress_struct& c, size_t fileSize)
{
    if (c.num_components < 1 || !c.comp_info)
        return true;
    uint64_t fewest = UINT64_MAX;
    for (int i = 0; i < c.num_components; ++i) {
        const jpeg_component_info& comp = c.comp_info[i];
        fewest = std::min<uint64_t>(fewest, uint64_t{comp.width_in_blocks} * comp.height_in_blocks);
    }
    const uint64_t perByte = c.arith_code ? kArithmeticBlocksPerByte : kHuffmanBlocksPerByte;
    return fewest <= uint64_t{fileSize} * perByte;
}

bool ChooseOutput(DecodeJob* job)
{
    jpeg_decompress_struct& c = job->cinfo;
    switch (c.jpeg_color_space) {
    case JCS_GRAYSCALE:
        c.out_color_space = JCS_GRAYSCALE;
        return true;
    case JCS_YCbCr:
    case JCS_RGB:
        c.out_color_space = JCS_EXT_BGR;
        return true;
    default:
        job->refusal = "JPEG colour space not supported";
        return false;
    }
}

bool CheckHeader(DecodeJob* job, int bpp)
{
    size_t stride = 0;
    std::string reason;
    if (!CheckPictureSize(job->cinfo.image_width, job->cinfo.image_height, bpp, &stride, &reason)) {
        job->refusal = reason == "picture too large" ? "picture too large" : "invalid JPEG size";
        return false;
    }
    if (!PlausibleSize(job->cinfo, job->size)) {
        job->refusal = "JPEG size impossible for the file length";
        return false;
    }
    return true;
}

bool DecodeBody(DecodeJob* job)
{
    jpeg_decompress_struct* c = &job->cinfo;
    jpeg_create_decompress(c);
    c->mem->max_memory_to_use = static_cast<long>(kMaxPictureBytes);
    jpeg_source_mgr& src = job->source.pub;
    src.init_source = InitSource;
    src.fill_input_buffer = FillInputBuffer;
    src.skip_input_data = SkipInputData;
    src.resync_to_restart = jpeg_resync_to_restart;
    src.term_source = TermSource;
    src.next_input_byte = job->data;
    src.bytes_in_buffer = job->size;
    c->src = &src;
    jpeg_read_header(c, TRUE);
    if (!ChooseOutput(job))
        return false;
    const int bpp = c->out_color_space == JCS_GRAYSCALE ? 8 : 24;
    if (!CheckHeader(job, bpp))
        return false;
    jpeg_start_decompress(c);
    // A file of several scans has been read to its end marker by now: one that needed the
    // stand-in marker was cut after a complete scan and would show a blurred picture.
    if (jpeg_has_multiple_scans(c) && job->source.endGiven) {
        job->refusal = "truncated JPEG file";
        return false;
    }
    if (c->output_width != c->image_width || c->output_height != c->image_height ||
        c->output_components != bpp / 8) {
        job->refusal = "unexpected JPEG output";
        return false;
    }
    if (!AllocatePicture(static_cast<long>(c->output_width), static_cast<long>(c->output_height),
                         bpp, job->out)) {
        job->refusal = "out of memory";
        return false;
    }
    while (c->output_scanline < c->output_height) {
        JSAMPROW row = job->out->Row(job->out->height - 1 - static_cast<long>(c->output_scanline));
        jpeg_read_scanlines(c, &row, 1);
    }
    // Every row is decoded: what may follow (the end marker, trailing bytes) cannot change
    // the picture and is not read.
    return true;
}

bool RunDecode(DecodeJob* job)
{
    job->cinfo.err = &job->err.trap.manager;
    InstallErrorManager(&job->err);
    if (setjmp(job->err.trap.jump))
        return false;
    return DecodeBody(job);
}

struct EncodeJob {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    const PictureData* picture;
    int quality;
    unsigned char* buffer; // allocated by libjpeg's memory destination, freed by the caller
    unsigned long size;
};

bool EncodeBody(EncodeJob* job)
{
    jpeg_compress_struct* c = &job->cinfo;
    const PictureData& p = *job->picture;
    jpeg_create_compress(c);
    jpeg_mem_dest(c, &job->buffer, &job->size);
    c->image_width = static_cast<JDIMENSION>(p.width);
    c->image_height = static_cast<JDIMENSION>(p.height);
    c->input_components = p.bpp / 8;
    c->in_color_space = p.bpp == 8 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, job->quality, TRUE);
    jpeg_start_compress(c, TRUE);
    while (c->next_scanline < c->image_height) {
        JSAMPROW row = p.Row(p.height - 1 - static_cast<long>(c->next_scanline));
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    return true;
}

bool RunEncode(EncodeJob* job)
{
    job->cinfo.err = &job->err.trap.manager;
    InstallErrorManager(&job->err);
    if (setjmp(job->err.trap.jump))
        return false;
    return EncodeBody(job);
}

} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, PictureData* out, std::string* error)
{
    *out = PictureData{};
    DecodeJob job{};
    job.data = data;
    job.size = size;
    job.out = out;
    const bool ok = RunDecode(&job);
    jpeg_destroy_decompress(&job.cinfo);
    if (ok)
        return true;
    *out = PictureData{};
    *error = job.refusal ? job.refusal : std::string("JPEG: ") + job.err.message;
    return false;
}

bool EncodeJpeg(const PictureData& picture, int quality, FileBytes* out, std::string* error)
{
    if (!picture.bits || (picture.bpp != 8 && picture.bpp != 24)) {
        *error = "no picture";
        return false;
    }
    if (picture.width > JPEG_MAX_DIMENSION || picture.height > JPEG_MAX_DIMENSION) {
        *error = "picture too large for JPEG";
        return false;
    }
    EncodeJob job{};
    job.picture = &picture;
    job.quality = std::clamp(quality, 1, 100);
    const bool ok = RunEncode(&job);
    jpeg_destroy_compress(&job.cinfo);
    if (ok) {
        try {
            out->assign(job.buffer, job.buffer + job.size);
        } catch (...) {
            std::free(job.buffer);
            throw;
        }
    } else {
        *error = std::string("JPEG: ") + job.err.message;
    }
    std::free(job.buffer);
    return ok;
}

} // namespace platform::cximage
