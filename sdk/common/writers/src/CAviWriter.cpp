// The movie writer over the AVIFile streams.
#include "writers/CAviWriter.h"

#include "FrameCheck.h"

#include "win32/time.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

// Turns camera frames, given as raw pixels or as bitmaps, into one AVI movie through the AVIFile
// streams. The first frame fixes the size and bit count and opens the file, the streams and the
// frame buffer; later ones must match it. m_state picks the append method for both kinds of input:
// 1 opens the movie, 2 writes, 0 refuses. A clock started with the first frame drops frames that
// come faster than the frame rate, and those kept go to consecutive positions. Closing stores the
// measured rate while the streams are still open.
constexpr int kMaxFrameRate = 1000;
// A tick count difference at the highest rate can pass the largest slot number.
constexpr double kLastSlot = 0x7FFFFFFF;
// The measured rate is given in frames per 1000 seconds.
constexpr DWORD kRateScale = 1000;

size_t DibRowBytes(int width, int bitsPerPixel)
{
    // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes for 15 bytes of pixels.
    return ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// A frame header with room for a colour table.
struct FrameFormat {
    BITMAPINFOHEADER header;
    // Must directly follow the header, because the struct is handed to the AVI and GDI calls as a
    // header with its colour table.
    RGBQUAD colors[256];
};

// The stream format of the movie's frames: a 40-byte header, and for 8-bit frames, which are
// grey, the grey ramp as colour table.
FrameFormat StreamFormat(int width, int height, int bitsPerPixel, size_t imageBytes,
                         LONG* formatBytes)
{
    FrameFormat format{};
    format.header.biSize = sizeof(BITMAPINFOHEADER);
    format.header.biWidth = width;
    format.header.biHeight = height;
    format.header.biPlanes = 1;
    format.header.biBitCount = static_cast<WORD>(bitsPerPixel);
    format.header.biCompression = BI_RGB;
    format.header.biSizeImage = static_cast<DWORD>(imageBytes);
    *formatBytes = sizeof(BITMAPINFOHEADER);
    if (bitsPerPixel == 8) {
        for (int i = 0; i < 256; ++i) {
            const auto value = static_cast<BYTE>(i);
            format.colors[i] = RGBQUAD{value, value, value, 0};
        }
        *formatBytes = sizeof(format);
    }
    return format;
}

} // namespace

// Both tables are indexed by m_state, so their order is fixed: 0 refuses, 1 opens the movie, 2
// appends. Sharing the state lets raw frames and bitmaps go into the same movie.
const CAviWriter::BitsAppend CAviWriter::kBitsAppend[3] = {
    &CAviWriter::AppendBitsDummy, &CAviWriter::AppendBitsFirstTime, &CAviWriter::AppendBitsUsual};
const CAviWriter::BitmapAppend CAviWriter::kBitmapAppend[3] = {&CAviWriter::AppendBitmapDummy,
                                                               &CAviWriter::AppendBitmapFirstTime,
                                                               &CAviWriter::AppendBitmapUsual};

CAviWriter::CAviWriter(LPCWSTR fileName, DWORD codec, int frameRate)
    : m_frameRate(frameRate), m_codec(codec), m_fileName(fileName ? fileName : L"")
{
    AVIFileInit();
    SetErrorMessage(L"Method Succeeded");
}

CAviWriter::~CAviWriter()
{
    // The streams and the file must be released before AVIFileExit closes the library.
    ReleaseMemory();
    AVIFileExit();
}

void CAviWriter::SetErrorMessage(LPCWSTR text)
{
    std::wcsncpy(m_errorText, text, std::size(m_errorText) - 1);
    // wcsncpy leaves the text unterminated when it fills the space, so the last element is set
    // here.
    m_errorText[std::size(m_errorText) - 1] = L'\0';
}

HRESULT CAviWriter::Fail(LPCWSTR text)
{
    SetErrorMessage(text);
    return E_FAIL;
}

// The frames went into consecutive positions; the stream's rate becomes the rate at which
// they came, so that the movie lasts as long as the recording did.
void CAviWriter::SetMeasuredRate()
{
    // One frame spans no time, and a last time of 0 would divide by zero; the nominal rate then
    // stays.
    if (!m_compressedStream || m_framesWritten < 2 || m_lastWrittenTime == 0)
        return;
    // Counts the intervals between frames, not the frames: 101 frames with the last at 5000 ms
    // give 100 * 1000 * 1000 / 5000 = 20000, which over the scale of 1000 is 20 frames per second.
    const double rate = (m_framesWritten - 1) * 1000.0 * kRateScale / m_lastWrittenTime;
    if (!(rate >= 1.0) || rate > double{kMaxFrameRate} * kRateScale)
        return;
    AVISTREAMINFOW info{};
    if (AVIStreamInfoW(m_compressedStream, &info, sizeof(info)) != AVIERR_OK)
        return;
    info.dwRate = static_cast<DWORD>(rate + 0.5);
    info.dwScale = kRateScale;
    EditStreamSetInfoW(m_compressedStream, &info, sizeof(info));
}

// Closes the movie and leaves state 0, so later appends are refused. Null checks and cleared
// pointers make it work after a partly failed setup and when called again. The error text is left
// alone.
void CAviWriter::ReleaseMemory()
{
    // Needs the compressed stream, so it comes before the releases; only state 2 means that setup
    // was completed.
    if (m_state == 2)
        SetMeasuredRate();
    m_state = 0;
    if (m_dc) {
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
    // Released from the outside in: the compressed stream was made over m_aviStream, which belongs
    // to m_aviFile.
    if (m_compressedStream) {
        AVIStreamRelease(m_compressedStream);
        m_compressedStream = nullptr;
    }
    if (m_aviStream) {
        AVIStreamRelease(m_aviStream);
        m_aviStream = nullptr;
    }
    if (m_aviFile) {
        AVIFileRelease(m_aviFile);
        m_aviFile = nullptr;
    }
    m_frameBuffer.reset();
    m_frameBufferBytes = 0;
}

// Reads the frame rectangle, row size and buffer size, which InitMovieCreation must have set.
// Handles go straight into members, so after a failure at any step the caller's ReleaseMemory
// frees what was opened.
HRESULT CAviWriter::CreateStreams(int width, int height, int bitsPerPixel)
{
    if (AVIFileOpenW(&m_aviFile, m_fileName.c_str(), OF_CREATE | OF_WRITE, nullptr) != AVIERR_OK)
        return Fail(L"Unable to Create the Movie File");

    m_streamInfo = AVISTREAMINFOW{};
    m_streamInfo.fccType = streamtypeVIDEO;
    m_streamInfo.fccHandler = m_codec;
    // Rate divided by scale is frames per second, so a scale of 1 makes the rate the nominal frame
    // rate.
    m_streamInfo.dwScale = 1;
    m_streamInfo.dwRate = static_cast<DWORD>(m_frameRate);
    m_streamInfo.dwSuggestedBufferSize =
        static_cast<DWORD>(std::min<size_t>(m_frameBufferBytes, 0xFFFFFFFFu));
    m_streamInfo.dwQuality = 10000;
    m_streamInfo.rcFrame = m_frameRect;
    std::wcsncpy(m_streamInfo.szName, L"Video Stream", std::size(m_streamInfo.szName) - 1);
    if (AVIFileCreateStreamW(m_aviFile, &m_aviStream, &m_streamInfo) != AVIERR_OK)
        return Fail(L"Unable to Create Video Stream in the Movie File");

    m_compressOptions = AVICOMPRESSOPTIONS{};
    m_compressOptions.fccType = streamtypeVIDEO;
    m_compressOptions.fccHandler = m_codec;
    // Makes each frame a key frame, which can be decoded without its neighbours.
    m_compressOptions.dwKeyFrameEvery = 1;
    m_compressOptions.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
    if (AVIMakeCompressedStream(&m_compressedStream, m_aviStream, &m_compressOptions, nullptr) !=
        AVIERR_OK)
        return Fail(L"Unable to Create Compressed Stream: Check your CODEC options");

    LONG formatBytes = 0;
    FrameFormat format = StreamFormat(width, height, bitsPerPixel,
                                      m_paddedRowBytes * static_cast<size_t>(height), &formatBytes);
    // Describes the uncompressed frames that will be handed in; it has to be set before the first
    // write.
    if (AVIStreamSetFormat(m_compressedStream, 0, &format, formatBytes) != AVIERR_OK)
        return Fail(L"Unable to Set Video Stream Format");
    return S_OK;
}

HRESULT CAviWriter::InitMovieCreation(int width, int height, int bitsPerPixel)
{
    // Also protects TakeSlot, which divides by the frame rate.
    if (m_frameRate < 1 || m_frameRate > kMaxFrameRate)
        return Fail(L"Unable to Create the Movie File: the frame rate is out of range");
    m_dc = CreateCompatibleDC(nullptr);
    if (!m_dc)
        return Fail(L"Unable to Create Compatible DC");
    const size_t screenWidth = static_cast<size_t>(std::max(GetDeviceCaps(m_dc, HORZRES), 1));
    const size_t screenHeight = static_cast<size_t>(std::max(GetDeviceCaps(m_dc, VERTRES), 1));
    // Four bytes per pixel hold a padded row at 8, 24 and 32 bits, so both PaddedFrame and
    // GetDIBits fit. The buffer is at least as large as the screen, even for smaller frames.
    m_frameBufferBytes = std::max(screenWidth, static_cast<size_t>(width)) *
                         std::max(screenHeight, static_cast<size_t>(height)) * 4;
    m_frameBuffer.reset(new (std::nothrow) BYTE[m_frameBufferBytes]());
    if (!m_frameBuffer)
        return Fail(L"Unable to Allocate Memory on Heap");
    m_frameRect = RECT{0, 0, width, height};
    m_bitsPerPixel = bitsPerPixel;
    m_packedRowBytes = static_cast<size_t>(width) * (bitsPerPixel / 8);
    m_paddedRowBytes = DibRowBytes(width, bitsPerPixel);
    return CreateStreams(width, height, bitsPerPixel);
}

void CAviWriter::AddSuggestedBufferSize()
{
    AVIFILEINFOW info{};
    if (AVIFileInfoW(m_aviFile, &info, sizeof(info)) != AVIERR_OK)
        return;
    // Summed in 64 bits and capped, so the total stays at its largest value instead of wrapping to
    // a small one.
    const uint64_t total = uint64_t{m_totalBytes} + info.dwSuggestedBufferSize;
    m_totalBytes = static_cast<DWORD>(std::min<uint64_t>(total, 0xFFFFFFFFu));
}

// Decides whether the current frame is kept: time is cut into slots of 1000 / m_frameRate ms and a
// slot takes one frame. At 25 frames per second a slot is 40 ms, so a frame at 90 ms takes slot 2
// and one at 110 ms, also in slot 2, is dropped.
bool CAviWriter::TakeSlot()
{
    // Unsigned subtraction stays right when the tick count wraps past zero once.
    const DWORD elapsed = GetTickCount() - m_startTime;
    const auto slot = static_cast<LONG>(std::min(elapsed / (1000.0 / m_frameRate), kLastSlot));
    if (slot <= m_lastSlot)
        return false;
    m_lastSlot = slot;
    m_slotTime = elapsed;
    return true;
}

// Writes one frame at the next position. A failed write ends the movie: ReleaseMemory closes it
// with the frames written so far, and later appends are refused.
HRESULT CAviWriter::WriteSample(LPVOID data, size_t bytes)
{
    m_position = m_framesWritten;
    if (AVIStreamWrite(m_compressedStream, m_position, 1, data, static_cast<LONG>(bytes), 0,
                       nullptr, nullptr) != AVIERR_OK) {
        SetErrorMessage(L"Unable to Write Video Stream to the output Movie File");
        ReleaseMemory();
        return E_FAIL;
    }
    ++m_framesWritten;
    // Kept only after a successful write, so the measured rate ignores a frame that failed.
    m_lastWrittenTime = m_slotTime;
    return S_OK;
}

// Frames arrive with rows back to back; the movie keeps them as DIB rows, padded to 4 bytes.
LPVOID CAviWriter::PaddedFrame(LPVOID bits)
{
    // Rows that are already a multiple of 4 bytes, as 32-bit ones are, go out from the caller's
    // buffer without a copy.
    if (m_packedRowBytes == m_paddedRowBytes)
        return bits;
    const auto* source = static_cast<const BYTE*>(bits);
    const auto rows = static_cast<size_t>(m_frameRect.bottom);
    for (size_t y = 0; y < rows; ++y) {
        BYTE* row = m_frameBuffer.get() + y * m_paddedRowBytes;
        std::memcpy(row, source + y * m_packedRowBytes, m_packedRowBytes);
        // A 24-bit row of 5 pixels has 15 bytes and gets 1 zero byte, so nothing left from an
        // earlier frame reaches the file.
        std::memset(row + m_packedRowBytes, 0, m_paddedRowBytes - m_packedRowBytes);
    }
    return m_frameBuffer.get();
}

HRESULT CAviWriter::AppendNewFrame(int width, int height, LPVOID bits, int bitsPerPixel,
                                   size_t bufferBytes)
{
    // Checked ahead of the dispatch, so a bad frame leaves m_state as it was and a later good one
    // can still open or continue the movie.
    if ((bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
        !writers::CheckFrame(bits, bufferBytes, width, height, bitsPerPixel, kMaxFrameDimension))
        return Fail(L"Unable to Append the Frame: its size does not match its buffer");
    if (m_state == 2)
        AddSuggestedBufferSize();
    return (this->*kBitsAppend[m_state])(width, height, bits, bitsPerPixel);
}

HRESULT CAviWriter::AppendBitsDummy(int, int, LPVOID, int)
{
    return E_FAIL;
}

HRESULT CAviWriter::AppendBitsFirstTime(int width, int height, LPVOID bits, int bitsPerPixel)
{
    // The clock starts before setup, so the time spent opening the movie counts towards the first
    // frame's slot.
    m_startTime = GetTickCount();
    if (FAILED(InitMovieCreation(width, height, bitsPerPixel))) {
        ReleaseMemory();
        return E_FAIL;
    }
    // Set only once setup has succeeded; on failure ReleaseMemory has left state 0, and no second
    // attempt is made.
    m_state = 2;
    return AppendBitsUsual(width, height, bits, bitsPerPixel);
}

HRESULT CAviWriter::AppendBitsUsual(int width, int height, LPVOID bits, int bitsPerPixel)
{
    if (width != m_frameRect.right || height != m_frameRect.bottom ||
        bitsPerPixel != m_bitsPerPixel)
        return Fail(L"Unable to Append the Frame: it differs from the movie's frames");
    // A dropped frame is reported as success, so S_OK does not mean that the frame is in the file.
    if (!TakeSlot())
        return S_OK;
    return WriteSample(PaddedFrame(bits), m_paddedRowBytes * height);
}

HRESULT CAviWriter::AppendNewFrame(HBITMAP bitmap)
{
    return (this->*kBitmapAppend[m_state])(bitmap);
}

HRESULT CAviWriter::AppendBitmapDummy(HBITMAP)
{
    return E_FAIL;
}

HRESULT CAviWriter::AppendBitmapFirstTime(HBITMAP bitmap)
{
    m_startTime = GetTickCount();
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof(info), &info) == 0 || info.bmWidth < 1 || info.bmHeight < 1 ||
        info.bmWidth > kMaxFrameDimension || info.bmHeight > kMaxFrameDimension ||
        (info.bmBitsPixel != 8 && info.bmBitsPixel != 24 && info.bmBitsPixel != 32)) {
        // Here an unsuitable first bitmap ends the movie, since ReleaseMemory sets state 0.
        ReleaseMemory();
        return Fail(L"Unable to Append the Frame: not a bitmap of a size the movie takes");
    }
    if (FAILED(InitMovieCreation(info.bmWidth, info.bmHeight, info.bmBitsPixel))) {
        ReleaseMemory();
        return E_FAIL;
    }
    m_state = 2;
    return AppendBitmapUsual(bitmap);
}

HRESULT CAviWriter::AppendBitmapUsual(HBITMAP bitmap)
{
    FrameFormat format{};
    format.header.biSize = sizeof(BITMAPINFOHEADER);
    auto* bitmapInfo = reinterpret_cast<BITMAPINFO*>(&format);
    // With no buffer and a bit count of 0, GetDIBits only fills in the header, which gives the
    // bitmap's size and depth for the check below.
    if (GetDIBits(m_dc, bitmap, 0, 0, nullptr, bitmapInfo, DIB_RGB_COLORS) == 0)
        return Fail(L"Unable to Append the Frame: not a bitmap");
    // The movie keeps bottom-up rows whatever the bitmap's own order.
    format.header.biCompression = BI_RGB;
    // A negative height means top-down rows; the positive one makes the next call deliver them
    // bottom-up.
    format.header.biHeight = std::abs(format.header.biHeight);
    if (format.header.biWidth != m_frameRect.right ||
        format.header.biHeight != m_frameRect.bottom || format.header.biBitCount != m_bitsPerPixel)
        return Fail(L"Unable to Append the Frame: it differs from the movie's frames");
    const size_t imageBytes = m_paddedRowBytes * static_cast<size_t>(m_frameRect.bottom);
    // For 8-bit bitmaps this also writes up to 256 colours behind the header, which is why
    // FrameFormat is used. Rows arrive already padded, so PaddedFrame is not needed.
    if (GetDIBits(m_dc, bitmap, 0, static_cast<UINT>(m_frameRect.bottom), m_frameBuffer.get(),
                  bitmapInfo, DIB_RGB_COLORS) == 0)
        return Fail(L"Unable to Append the Frame: not a bitmap");
    if (!TakeSlot())
        return S_OK;
    return WriteSample(m_frameBuffer.get(), imageBytes);
}
