// The movie writer of the camera libraries: live frames into an AVI file through the AVIFile
// streams, compressed with the codec the user chose.
//
// The file is created with the first frame. The arrival time of a frame gives its slot:
// (tick count now - tick count of the first frame) / (1000 / frames per second), truncated; a
// frame whose slot is not past the last written one is dropped (and still succeeds), so the
// movie holds at most frames per second frames a second. Every frame written takes the next
// stream position, and when the movie is closed its rate becomes the rate at which the frames
// came (frames written - 1 over the time from the first to the last one, in frames per 1000
// seconds), so the headers' rate and frame counts and the index all agree with the frames
// written and the movie lasts as long as the recording; a movie of one frame keeps the rate
// given. The byte total grows, from the second frame on, by the file's suggested buffer size
// (its largest chunk) at every append, a dropped frame's too, so it stays close to the movie's
// size; the caller splits the movie into several files by it.
//
// States: 1 before the first frame, 2 while the file is open, 0 after a failure or
// ReleaseMemory, where every append fails until the writer is replaced. The file is complete
// once the writer is destroyed.
//
// Bound to one thread at a time: the camera libraries serialise appends and destruction with
// their writer lock.
#pragma once

#include "win32/gdi.h"
#include "win32/vfw.h"

#include <memory>
#include <string>

class CAviWriter {
public:
    // The largest frame width and height a movie takes.
    static constexpr int kMaxFrameDimension = 16384;

    // frameRate: 1..1000 frames per second (the libraries pass 40); another rate fails the
    // first append. codec: a four-character code, 0 or 'DIB ' for uncompressed frames.
    CAviWriter(LPCWSTR fileName, DWORD codec, int frameRate);
    ~CAviWriter();
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;

    // Appends a frame of width x height pixels of bitsPerPixel 8, 24 or 32, rows back to back
    // and bottom-up, from a buffer of bufferBytes (at least width x height x bitsPerPixel / 8).
    // S_OK, also for a dropped frame; E_FAIL when the writer has failed, for a frame that fails
    // these checks or differs in size or depth from the movie's first frame (such a frame is
    // left out and the movie goes on), and when the movie cannot be created or written (the
    // writer then releases everything and keeps the reason in GetLastErrorMessage).
    HRESULT AppendNewFrame(int width, int height, LPVOID bits, int bitsPerPixel,
                           size_t bufferBytes);
    // Appends the pixels of a bitmap, in its own format; results as above. The byte total is
    // not changed.
    HRESULT AppendNewFrame(HBITMAP bitmap);

    // State 0; releases the device context, the streams, the file and the frame buffer.
    void ReleaseMemory();

    // "Method Succeeded", or the text of the last failure.
    LPCWSTR GetLastErrorMessage() const { return m_errorText; }
    // The running byte total; it stops at 0xFFFFFFFF.
    DWORD GetTotalBytes() const { return m_totalBytes; }
    int GetState() const { return m_state; }

private:
    using BitsAppend = HRESULT (CAviWriter::*)(int, int, LPVOID, int);
    using BitmapAppend = HRESULT (CAviWriter::*)(HBITMAP);

    HRESULT AppendBitsDummy(int width, int height, LPVOID bits, int bitsPerPixel);
    HRESULT AppendBitsFirstTime(int width, int height, LPVOID bits, int bitsPerPixel);
    HRESULT AppendBitsUsual(int width, int height, LPVOID bits, int bitsPerPixel);
    HRESULT AppendBitmapDummy(HBITMAP bitmap);
    HRESULT AppendBitmapFirstTime(HBITMAP bitmap);
    HRESULT AppendBitmapUsual(HBITMAP bitmap);

    HRESULT InitMovieCreation(int width, int height, int bitsPerPixel);
    HRESULT CreateStreams(int width, int height, int bitsPerPixel);
    // Takes the slot of a frame arriving now; false when the frame is to be dropped.
    bool TakeSlot();
    // Writes the next stream position; on failure the writer releases everything.
    HRESULT WriteSample(LPVOID data, size_t bytes);
    void SetMeasuredRate();
    LPVOID PaddedFrame(LPVOID bits);
    void AddSuggestedBufferSize();
    void SetErrorMessage(LPCWSTR text);
    HRESULT Fail(LPCWSTR text);

    static const BitsAppend kBitsAppend[3];
    static const BitmapAppend kBitmapAppend[3];

    std::unique_ptr<BYTE[]> m_frameBuffer; // frames padded to DIB rows, bitmap pixels
    size_t m_frameBufferBytes = 0;
    LONG m_position = 0; // stream position of the last frame written
    PAVIFILE m_aviFile = nullptr;
    PAVISTREAM m_aviStream = nullptr;
    PAVISTREAM m_compressedStream = nullptr;
    AVISTREAMINFOW m_streamInfo{};
    AVICOMPRESSOPTIONS m_compressOptions{};
    RECT m_frameRect{};
    int m_frameRate;
    DWORD m_codec;
    std::wstring m_fileName;
    WCHAR m_errorText[260]{};
    HDC m_dc = nullptr;
    int m_state = 1;
    DWORD m_startTime = 0;
    LONG m_lastSlot = -1;
    DWORD m_slotTime = 0; // ms after the first frame, of the slot taken last
    LONG m_framesWritten = 0;
    DWORD m_lastWrittenTime = 0; // ms after the first frame, of the last frame written
    DWORD m_totalBytes = 0;
    // The movie's frames, fixed by the first one.
    int m_bitsPerPixel = 0;
    size_t m_packedRowBytes = 0;
    size_t m_paddedRowBytes = 0;
};
