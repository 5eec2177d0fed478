// CSnapshotGrabber: the Sample Grabber callback of the DirectShow camera's graph, which writes
// a snapshot file from the next frame after the camera armed it.
//
// It lives inside the graph object and is not reference counted (AddRef returns 2, Release 1).
// The camera arms it on the user-interface thread with the image type (1 BMP, 2 JPEG at quality
// 100, 3 TIFF), the frame size and the path; arming again before a frame came replaces the
// target. SampleCB runs on the graph's streaming thread: a frame smaller than the armed size
// leaves the snapshot armed, the next full frame is written (a bottom-up RGB24 frame, rows
// padded to 4 bytes, as the picture's own buffer) and the armed flag is cleared. A written
// file's path goes, as a copy, to the camera's notices; nothing points into the grabber after
// the callback returns. A file that cannot be written is not reported.
// Thread context: Arm and the settings on the user-interface thread, SampleCB on the streaming
// thread; the target is guarded by a lock and the armed flag is atomic.
#pragma once

#include "mfc/CString.h"
#include "win32/qedit.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace dshowcam {
class SnapshotNotices;
}

class CSnapshotGrabber : public ISampleGrabberCB {
public:
    CSnapshotGrabber();
    ~CSnapshotGrabber() override;
    CSnapshotGrabber(const CSnapshotGrabber&) = delete;
    CSnapshotGrabber& operator=(const CSnapshotGrabber&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SampleCB(double SampleTime, IMediaSample* pSample) override;
    HRESULT BufferCB(double /*SampleTime*/, BYTE* /*pBuffer*/, long /*BufferLen*/) override
    {
        return 0;
    }

    void SetImageType(int nImageType);
    int GetImageType();
    // The target of the next frame, then the armed flag.
    void Arm(int nImageType, int nWidth, int nHeight, const CString& strPath);
    bool IsArmed() const { return m_armed.load(std::memory_order_acquire); }
    // Where written paths go; null: nowhere (borrowed, outlives the grabber's use).
    void SetNotices(dshowcam::SnapshotNotices* pNotices);

private:
    struct Target {
        int width = 0;
        int height = 0;
        CString path;
        int imageType = 2;
        uint64_t arming = 0; // counts the armings, so that a later one is not cleared
    };
    // Writes the frame as the target says; false when it cannot.
    static bool WriteFrame(const Target& target, const BYTE* pFrame, size_t nBytes);

    std::mutex m_mutex;
    Target m_target;
    dshowcam::SnapshotNotices* m_notices = nullptr;
    std::atomic<bool> m_armed{false};
};
