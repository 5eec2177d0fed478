// The JPEG writer: libjpeg's compressor with the standard file destination.
#include "writers/CJpegFile.h"

#include "FrameCheck.h"
#include "JpegFileDestination.h"
#include "writers/WriterMessages.h"

#include "core/StringConv.h"
#include "jpegsupport/JpegErrorTrap.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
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

using RowFormat = CJpegFile::RowFormat;

constexpr JDIMENSION kRowBatch = 32; // two row groups of 4:2:0
// Makes one grey row of width samples from a source row.
using GreyRow = void (*)(const uint8_t* source, int width, uint8_t* grey);

struct JpegFileJob {
    FILE* file;
    const uint8_t* firstRow; // the top row of the picture
    ptrdiff_t rowStep;       // bytes from one row to the next
    int width;
    int height;
    J_COLOR_SPACE space;
    int components; // of the source rows as libjpeg takes them
    int quality;
    GreyRow makeGrey; // null: libjpeg reads the rows in place
    uint8_t* greyRow; // one row of width samples when makeGrey is set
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
    writers::UseFileDestination(&cinfo, job->file);
    cinfo.image_width = static_cast<JDIMENSION>(job->width);
    cinfo.image_height = static_cast<JDIMENSION>(job->height);
    cinfo.input_components = job->makeGrey != nullptr ? 1 : job->components;
    cinfo.in_color_space = job->makeGrey != nullptr ? JCS_GRAYSCALE : job->space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Colour rows go in batches that libjpeg reads in place; grey rows one at a time through
    // the row buffer.
    const JDIMENSION batch = job->makeGrey != nullptr ? 1 : kRowBatch;
    JSAMPROW rows[kRowBatch];
    while (cinfo.next_scanline < cinfo.image_height) {
        const JDIMENSION count = std::min(batch, cinfo.image_height - cinfo.next_scanline);
        for (JDIMENSION i = 0; i < count; ++i) {
            const uint8_t* source =
                job->firstRow + job->rowStep * static_cast<ptrdiff_t>(cinfo.next_scanline + i);
            rows[i] = const_cast<JSAMPROW>(source);
        }
        if (job->makeGrey != nullptr) {
            job->makeGrey(rows[0], job->width, job->greyRow);
            rows[0] = job->greyRow;
        }
        jpeg_write_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// The grey of a pixel: 0.299 R + 0.587 G + 0.114 B in doubles, truncated.
uint8_t Grey(int red, int green, int blue)
{
    return static_cast<uint8_t>(0.299 * red + 0.587 * green + 0.114 * blue);
}

template <int Step, int Red, int Blue>
void GreyOfColour(const uint8_t* source, int width, uint8_t* grey)
{
    for (int x = 0; x < width; ++x) {
        const uint8_t* p = source + static_cast<ptrdiff_t>(x) * Step;
        grey[x] = Grey(p[Red], p[1], p[Blue]);
    }
}

// A grey pixel taken as three equal channels: the weights truncate some levels to one less.
void GreyOfGrey(const uint8_t* source, int width, uint8_t* grey)
{
    static const std::array<uint8_t, 256> levels = [] {
        std::array<uint8_t, 256> table{};
        for (int v = 0; v < 256; ++v) {
            table[static_cast<size_t>(v)] = Grey(v, v, v);
        }
        return table;
    }();
    for (int x = 0; x < width; ++x) {
        grey[x] = levels[source[x]];
    }
}

struct FormatInfo {
    J_COLOR_SPACE space;
    int components;
    GreyRow makeGrey;
};

FormatInfo InfoOf(RowFormat format)
{
    switch (format) {
    case RowFormat::Rgb:
        return {JCS_RGB, 3, nullptr};
    case RowFormat::Bgr:
        return {JCS_EXT_BGR, 3, nullptr};
    case RowFormat::Bgrx:
        return {JCS_EXT_BGRX, 4, nullptr};
    case RowFormat::GreyOfGrey:
        return {JCS_GRAYSCALE, 1, GreyOfGrey};
    case RowFormat::GreyOfRgb:
        return {JCS_GRAYSCALE, 3, GreyOfColour<3, 0, 2>};
    case RowFormat::GreyOfBgr:
        return {JCS_GRAYSCALE, 3, GreyOfColour<3, 2, 0>};
    default:
        return {JCS_GRAYSCALE, 4, GreyOfColour<4, 2, 0>};
    }
}

} // namespace

BOOL CJpegFile::RgbToJpegFile(LPCWSTR fileName, const BYTE* rgb, size_t rgbBytes, int width,
                              int height, BOOL colour, int quality)
{
    if (!writers::CheckFrame(rgb, rgbBytes, width, height, 24))
        return FALSE;
    return RowsToJpegFile(fileName, rgb, static_cast<ptrdiff_t>(width) * 3, width, height,
                          colour ? RowFormat::Rgb : RowFormat::GreyOfRgb, quality);
}

BOOL CJpegFile::RowsToJpegFile(LPCWSTR fileName, const BYTE* firstRow, ptrdiff_t rowStep, int width,
                               int height, RowFormat format, int quality)
{
    if (!firstRow || width < 1 || height < 1)
        return FALSE;
    const FormatInfo info = InfoOf(format);
    std::unique_ptr<uint8_t[]> greyRow;
    if (info.makeGrey != nullptr) {
        greyRow.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width)]);
        if (!greyRow) {
            writers::ShowWriterMessage(L"Memory error", L"KT", writers::kMessageBoxOk);
            return FALSE;
        }
    }
    writers::FilePointer file(writers::OpenForWriting(fileName));
    if (!file) {
        writers::ShowWriterMessage(std::wstring(L"JpegFile :\nCan't open ") +
                                       (fileName ? fileName : L"") + L"\n",
                                   L"KT", writers::kMessageBoxOk);
        return FALSE;
    }
    const JpegFileJob job{file.get(), firstRow,        rowStep, width,         height,
                          info.space, info.components, quality, info.makeGrey, greyRow.get()};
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
