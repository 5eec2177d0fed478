// SimCamera: one open session of a simulated camera. It holds the image settings its library
// derives from the caller's parameters, runs live video on its own stream thread at the
// camera's rate (frame callback, display into the host's window, movie), hands out frames for
// snapshots and runs one-shot adjustments on a measured frame.
//
// Thread context: thread-safe. The frame callback, the display and the movie run on the stream
// thread, and so do adjustments made while live video runs (otherwise they run on the caller's
// thread); callbacks are called with no lock held. StopLive and GrabFrame refuse to run on the
// stream thread, which would wait for itself.
#pragma once

#include "simcam/CameraModel.h"
#include "simcam/MovieRecorder.h"
#include "simcam/TestPattern.h"

#include "win32/types.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

typedef struct HWND__* HWND;

namespace outside::simcam {

using FrameCallback = int(CALLBACK*)(BYTE* frame, int zero, void* context);
using DoneCallback = int(CALLBACK*)(int value1, int value2, void* context);
// One adjustment step: measures the frame, changes the owner's parameters (and so the image
// settings) and returns the two values its done callback reports.
using AdjustStep =
    std::function<std::pair<int, int>(const ImageSettings& settings, const uint8_t* frame)>;

// Where the live picture goes in the host's window: the frame is stretched to width x height
// at (x - scrollX, y - scrollY) of the client area.
struct VideoPlacement {
    HWND window = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int scrollX = 0;
    int scrollY = 0;
    bool shown = true;
};

class SimCamera {
public:
    // How long a snapshot waits for the next live frame.
    static constexpr std::chrono::milliseconds kFrameWait{2000};

    SimCamera(CameraModel model, const ImageSettings& settings);
    ~SimCamera();
    SimCamera(const SimCamera&) = delete;
    SimCamera& operator=(const SimCamera&) = delete;

    const CameraModel& Model() const { return m_model; }
    void SetImage(const ImageSettings& settings);
    ImageSettings Image() const;
    void SetFrameCallback(FrameCallback callback, void* context);
    void SetPlacement(const VideoPlacement& placement);
    VideoPlacement Placement() const;

    // false when live video already runs or the thread cannot start.
    bool StartLive();
    // Stops and joins the stream thread; false on the stream thread itself.
    bool StopLive();
    bool IsLive() const;
    // The first live frame that takes the image settings after the call (so a change of size
    // or format made before it is in the frame), or one rendered now when no live video runs;
    // false on the stream thread or when no such frame came within kFrameWait.
    bool GrabFrame(std::vector<uint8_t>* frame, ImageSettings* settings);
    // The last frame as the camera coded it for the link (empty while frames travel as BGR):
    // for tests that check what travels.
    std::vector<uint8_t> LastCodedFrame() const;
    // Frames per second over the last second of live video; 0 when none runs.
    float FrameRate() const;
    // Runs step on the next live frame, or now on a frame rendered for it, then done (may be
    // null) with the step's values and context.
    void Adjust(AdjustStep step, DoneCallback done, void* context);

    // A movie of the live frames at the current size; false when the file cannot be created.
    bool StartRecording(const std::wstring& path, DWORD codec);
    void StopRecording();
    bool IsRecording() const;

private:
    // Carries a rendered frame through its wire format; false when it is to be dropped.
    bool Carry(const ImageSettings& settings, std::vector<uint8_t>* frame);
    struct Adjustment {
        AdjustStep step;
        DoneCallback done;
        void* context;
    };

    void StreamLoop();
    bool WaitForFrameTime(std::chrono::steady_clock::time_point due);
    void ShowFrame(const ImageSettings& settings, const VideoPlacement& placement);
    void RecordFrame(const ImageSettings& settings);
    void Publish(const ImageSettings& settings, uint32_t number);
    static void RunAdjustments(std::vector<Adjustment>& adjustments, const ImageSettings& settings,
                               const std::vector<uint8_t>& frame);
    void RunAdjustmentsNow(std::vector<Adjustment> adjustments);

    const CameraModel m_model;

    mutable std::mutex m_lock;           // guards everything below up to m_recordLock
    std::condition_variable m_wake;      // the stream thread: stop requested
    std::condition_variable m_published; // snapshot waiters: a frame was published
    ImageSettings m_settings;
    FrameCallback m_callback = nullptr;
    void* m_callbackContext = nullptr;
    VideoPlacement m_placement;
    bool m_live = false;
    bool m_stop = false;
    uint32_t m_frameNumber = 0;
    uint64_t m_publishedCount = 0;
    std::vector<uint8_t> m_latest; // the last finished live frame, after the callback
    ImageSettings m_latestSettings;
    uint32_t m_latestNumber = 0; // the frame number of m_latest
    std::deque<std::chrono::steady_clock::time_point> m_frameTimes;
    std::vector<Adjustment> m_pending;
    std::thread m_thread;

    mutable std::mutex m_recordLock; // guards m_recorder; held while a frame is appended
    MovieRecorder m_recorder;

    // Owned by the stream thread.
    std::vector<uint8_t> m_frame;
    mutable std::mutex m_codedLock; // guards m_lastCoded
    std::vector<uint8_t> m_lastCoded;
    HANDLE m_drawDib = nullptr;
};

} // namespace outside::simcam
