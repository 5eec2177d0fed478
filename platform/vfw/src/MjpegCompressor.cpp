// Motion JPEG: each frame a baseline JPEG image, compressed with libjpeg into memory.
#include "VideoCompressor.h"

#include "jpegsupport/JpegErrorTrap.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::vfw {

namespace {

// One frame's compression. The fields that libjpeg changes live here, outside the frame of
// the function that calls setjmp.
struct JpegJob {
    const gdi::DibLayout* layout = nullptr;
    const uint8_t* bits = nullptr;
    int quality = 75;
    uint8_t* row = nullptr; // width x 3 bytes
    unsigned char* output = nullptr;
    unsigned long outputBytes = 0;
};

// Picture row y (from the top) as RGB or grey samples in job.row.
const uint8_t* PictureRow(const JpegJob& job, int y)
{
    const gdi::DibLayout& l = *job.layout;
    const int memoryRow = l.topDown ? y : l.height - 1 - y;
    const uint8_t* source = job.bits + static_cast<size_t>(memoryRow) * l.stride;
    if (l.bitCount == 8)
        return source;
    const int step = l.bitCount / 8;
    for (int x = 0; x < l.width; ++x) {
        job.row[3 * x] = source[step * x + 2];
        job.row[3 * x + 1] = source[step * x + 1];
        job.row[3 * x + 2] = source[step * x];
    }
    return job.row;
}

// Only plain data lives in this frame, so leaving it through longjmp skips no destructor.
bool EncodeFrame(JpegJob* job)
{
    jpeg_compress_struct cinfo;
    // A fatal error jumps back here and the frame fails.
    jpegsupport::JpegErrorTrap trap;
    cinfo.err = jpegsupport::InstallErrorTrap(&trap);
    trap.manager.output_message = jpegsupport::IgnoreMessage;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job->output, &job->outputBytes);
    cinfo.image_width = static_cast<JDIMENSION>(job->layout->width);
    cinfo.image_height = static_cast<JDIMENSION>(job->layout->height);
    const bool grey = job->layout->bitCount == 8;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(PictureRow(*job, static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

class MjpegCompressor final : public VideoCompressor {
public:
    void OutputFormat(const gdi::DibLayout& input, std::vector<uint8_t>* format) const override
    {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(header);
        header.biWidth = input.width;
        header.biHeight = input.height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = mmioFOURCC('M', 'J', 'P', 'G');
        header.biSizeImage =
            static_cast<DWORD>(static_cast<size_t>(input.width) * input.height * 3);
        format->resize(sizeof(header));
        std::memcpy(format->data(), &header, sizeof(header));
    }

    HRESULT Compress(const gdi::DibLayout& input, const uint8_t* bits, int quality,
                     std::vector<uint8_t>* out) override
    {
        m_row.resize(static_cast<size_t>(input.width) * 3);
        JpegJob job;
        job.layout = &input;
        job.bits = bits;
        job.quality = std::clamp((quality + 50) / 100, 1, 100);
        job.row = m_row.data();
        const bool encoded = EncodeFrame(&job);
        if (encoded)
            out->assign(job.output, job.output + job.outputBytes);
        std::free(job.output);
        return encoded ? AVIERR_OK : AVIERR_COMPRESSOR;
    }

    // Baseline JPEG of a picture stays below its raw samples plus the headers, whatever the
    // quality; the margin covers the tables and markers of small pictures.
    size_t MaxFrameBytes(const gdi::DibLayout& input) const override
    {
        const size_t samples = static_cast<size_t>(input.width) * input.height * 3;
        return samples + samples / 2 + 4096;
    }

private:
    std::vector<uint8_t> m_row;
};

} // namespace

bool MjpegTakesInput(const BITMAPINFOHEADER& input)
{
    gdi::DibLayout layout;
    return InputLayout(input, &layout);
}

std::unique_ptr<VideoCompressor> CreateMjpegCompressor()
{
    return std::make_unique<MjpegCompressor>();
}

} // namespace platform::vfw
