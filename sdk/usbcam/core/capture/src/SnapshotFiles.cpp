// Snapshot files: the BMP and JPEG writes with their codes, the display snapshot names, and the
// route of the writers' message boxes.
#include "capture/SnapshotFiles.h"

#include "CaptureLog.h"

#include "writers/ImageFiles.h"
#include "writers/WriterMessages.h"

#include "win32/dialog.h"

#include <atomic>
#include <cwchar>
#include <mutex>

namespace pixlynx::capture {
namespace {

// Turns the writers' results into the library's codes, numbers the display snapshots and decides
// where writer messages go. The counter is one atomic for the whole process, while the capture
// mark is separate for each thread. CaptureThreadScope sets that mark, and the installed message
// hook reads it on whichever thread the writer reports from.
std::atomic<int> g_snapshotCounter{1};
thread_local bool t_captureThread = false;

} // namespace

int SaveBmp(LPCWSTR fileName, const BYTE* frame, size_t frameBytes, int width, int height, int bits,
            int bottomUp)
{
    return writers::WriteBmpFile(fileName, frame, frameBytes, width, height, bits, bottomUp)
               ? 0
               : kFileNotWritten;
}

int SaveJpeg(LPCWSTR fileName, const BYTE* frame, size_t frameBytes, int flip, int colour,
             int width, int height, int bits, int quality)
{
    // Success here is exactly 1; any other result becomes kFileNotWritten.
    return writers::WriteJpegFile(fileName, frame, frameBytes, flip, colour, width, height, bits,
                                  quality) == 1
               ? 0
               : kFileNotWritten;
}

int SnapshotQuality(int quality)
{
    // The bounds themselves are kept: 0 and 100 pass through, -1 and 101 become 50.
    return quality < 0 || quality > 100 ? 50 : quality;
}

std::wstring DisplaySnapshotName(const std::wstring& prefix, int number, bool jpeg)
{
    wchar_t tail[32];
    // Five digits is a minimum: 7 gives 00007, 100000 keeps its six. Even the longest int with its
    // extension fits in the 32 characters.
    std::swprintf(tail, 32, jpeg ? L"%05d.jpg" : L"%05d.bmp", number);
    return prefix + tail;
}

std::wstring NextDisplaySnapshotName(const std::wstring& prefix, bool jpeg)
{
    // fetch_add returns the value before the increment, so cameras saving at the same moment get
    // different numbers.
    return DisplaySnapshotName(prefix, g_snapshotCounter.fetch_add(1), jpeg);
}

void SetSnapshotCounterForTesting(int value)
{
    g_snapshotCounter.store(value);
}

void InstallWriterMessageRoute()
{
    static std::once_flag once;
    std::call_once(once, [] {
        writers::SetMessageBoxHook(
            [](const std::wstring& text, const std::wstring& caption, UINT style) {
                // Tested when a message arrives, not at installation, so one hook serves both
                // kinds of thread.
                if (OnCaptureThread()) {
                    CaptureLog("%ls: %ls", caption.c_str(), text.c_str());
                    return;
                }
                MessageBoxW(nullptr, text.c_str(), caption.c_str(), style);
            });
    });
}

CaptureThreadScope::CaptureThreadScope()
{
    t_captureThread = true;
}

CaptureThreadScope::~CaptureThreadScope()
{
    // Clears the mark instead of restoring an earlier value, so scopes must not nest on one
    // thread: the inner one would end the outer one's marking.
    t_captureThread = false;
}

bool OnCaptureThread()
{
    return t_captureThread;
}

} // namespace pixlynx::capture
