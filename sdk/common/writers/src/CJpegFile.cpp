// The JPEG writer: libjpeg's compressor with the standard file destination.
#include "writers/CJpegFile.h"

#include "FrameCheck.h"
#include "writers/WriterMessages.h"

#include "core/StringConv.h"
#include "jpegsupport/JpegErrorTrap.h"

#include <csetjmp>
#include <memory>
#include <new>
#include <utility>

namespace {

using platform::jpegsupport::JpegErrorTrap;

void ShowJpegError(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    writers::ShowWriterMessage(platform::core::Utf8ToWide(text), L"JPEG Fatal Error",
                               writers::kMessageBoxIconError);
}

// libjpeg's fatal error handler must not return: it shows the message, then jumps back to the
// compression, which fails.
[[noreturn]] void JpegFatalError(j_common_ptr cinfo)
{
    ShowJpegError(cinfo);
    platform::jpegsupport::JumpToErrorTrap(cinfo);
}

struct JpegFileJob {
    FILE* file;
    const uint8_t* samples; // width x components bytes per row, top row first
    int width;
    int height;
    int components; // 3 (RGB) or 1 (grey)
    int quality;
};

// Only plain data lives in this frame, so leaving it through longjmp skips no destructor.
bool CompressToFile(const JpegFileJob* job)
{
    jpeg_compress_struct cinfo;
    JpegErrorTrap trap;
    cinfo.err = platform::jpegsupport::InstallErrorTrap(&trap);
    trap.manager.error_exit = JpegFatalError;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, job->file);
    cinfo.image_width = static_cast<JDIMENSION>(job->width);
    cinfo.image_height = static_cast<JDIMENSION>(job->height);
    cinfo.input_components = job->components;
    cinfo.in_color_space = job->components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(job->width) * job->components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job->samples + rowBytes * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Grey value of every RGB pixel: 0.299 R + 0.587 G + 0.114 B, truncated.
void RgbToGrey(const BYTE* rgb, size_t pixels, uint8_t* grey)
{
    for (size_t i = 0; i < pixels; ++i) {
        const BYTE* p = rgb + 3 * i;
        grey[i] = static_cast<uint8_t>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    }
}

} // namespace

BOOL CJpegFile::RgbToJpegFile(LPCWSTR fileName, const BYTE* rgb, size_t rgbBytes, int width,
                              int height, BOOL colour, int quality)
{
    if (!writers::CheckFrame(rgb, rgbBytes, width, height, 24))
        return FALSE;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unique_ptr<uint8_t[]> grey;
    if (!colour) {
        grey.reset(new (std::nothrow) uint8_t[pixels]);
        if (!grey) {
            writers::ShowWriterMessage(L"Memory error", L"KT", writers::kMessageBoxOk);
            return FALSE;
        }
        RgbToGrey(rgb, pixels, grey.get());
    }
    writers::FilePointer file(writers::OpenForWriting(fileName));
    if (!file) {
        writers::ShowWriterMessage(std::wstring(L"JpegFile :\nCan't open ") +
                                       (fileName ? fileName : L"") + L"\n",
                                   L"KT", writers::kMessageBoxOk);
        return FALSE;
    }
    const JpegFileJob job{file.get(), colour ? rgb : grey.get(), width, height, colour ? 3 : 1,
                          quality};
    const bool written = CompressToFile(&job);
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? TRUE : FALSE;
}

BOOL CJpegFile::SwapRedBlue(BYTE* pixels, int width, int rows)
{
    if (!pixels || width < 1 || rows < 1)
        return FALSE;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(rows);
    for (size_t i = 0; i < count; ++i)
        std::swap(pixels[3 * i], pixels[3 * i + 2]);
    return TRUE;
}
