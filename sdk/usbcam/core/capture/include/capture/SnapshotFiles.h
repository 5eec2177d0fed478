// The snapshot files of a camera: BMP and JPEG writes with the library's return codes, the
// quality rule of the JPEG exports, the names of the snapshots saved from the display, and the
// route of the writers' message boxes.
//
// Frames: rows back to back, 8-bit grey or 24-bit blue-green-red (32-bit: the fourth byte is
// ignored); the library's own frames are bottom-up. Reentrant, apart from the library-wide
// snapshot counter, which is thread-safe.
#pragma once

#include "win32/types.h"

#include <string>

namespace pixlynx::capture {

// A snapshot file could not be written (the file cannot be created, the frame or its size was
// refused, or the encoder failed); no complete file is left.
inline constexpr int kFileNotWritten = 40;

// A BMP file of the frame: 0 when the whole file was written, else kFileNotWritten.
int SaveBmp(LPCWSTR fileName, const BYTE* frame, size_t frameBytes, int width, int height, int bits,
            int bottomUp);
// A JPEG file of the frame (flip: the last row in memory becomes the top row; colour 0 or an
// 8-bit frame: one grey component): 0 when written, else kFileNotWritten.
int SaveJpeg(LPCWSTR fileName, const BYTE* frame, size_t frameBytes, int flip, int colour,
             int width, int height, int bits, int quality);

// The quality of the JPEG snapshot exports: values outside 0..100 become 50.
int SnapshotQuality(int quality);

// The next name of a snapshot saved from the display: prefix, the library's counter in five
// digits, ".jpg" or ".bmp"; the counter (starting at 1, shared by every camera) goes up by one.
std::wstring NextDisplaySnapshotName(const std::wstring& prefix, bool jpeg);
// The name of snapshot number (five digits) of a counter of the caller's.
std::wstring DisplaySnapshotName(const std::wstring& prefix, int number, bool jpeg);
// Sets the counter (tests).
void SetSnapshotCounterForTesting(int value);

// Routes the writers' message boxes: on a capture thread they are logged and never shown (a
// modal box there would hold the frames of every camera), elsewhere they go to MessageBoxW.
// Installed once per process; later calls do nothing.
void InstallWriterMessageRoute();

// Marks the calling thread as a capture thread for the life of the object.
class CaptureThreadScope {
public:
    CaptureThreadScope();
    ~CaptureThreadScope();
    CaptureThreadScope(const CaptureThreadScope&) = delete;
    CaptureThreadScope& operator=(const CaptureThreadScope&) = delete;
};

// Whether the calling thread is a capture thread.
bool OnCaptureThread();

} // namespace pixlynx::capture
