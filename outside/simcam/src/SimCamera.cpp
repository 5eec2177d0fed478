// The session of a simulated camera: settings, the stream thread, snapshots, adjustments,
// display and movie.
#include "simcam/SimCamera.h"

#include "win32/paint.h"
#include "win32/vfw.h"

#include <cstring>

namespace outside::simcam {
namespace {

using Clock = std::chrono::steady_clock;

// The header and (for grey frames) colour table that DrawDib takes.
struct DisplayFormat {
    // The table must stay directly behind the header: ShowFrame passes only the header's address,
    // and the colours are looked for right after it.
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

void FillDisplayFormat(const ImageSettings& settings, DisplayFormat* format)
{
    const bool grey = BytesPerPixel(settings.format) == 1;
    format->header = BITMAPINFOHEADER{};
    format->header.biSize = sizeof(BITMAPINFOHEADER);
    format->header.biWidth = settings.width;
    format->header.biHeight = settings.height;
    format->header.biPlanes = 1;
    format->header.biBitCount = grey ? 8 : 24;
    format->header.biCompression = BI_RGB;
    format->header.biClrUsed = grey ? 256 : 0;
    // The table is filled for colour frames too, where a biClrUsed of 0 with 24 bits means that it
    // is not read.
    for (int i = 0; i < 256; ++i)
        format->colours[i] =
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
}

} // namespace

SimCamera::SimCamera(CameraModel model, const ImageSettings& settings)
    : m_model(std::move(model)), m_settings(settings)
{}

// The stream thread is joined before the movie is closed, so no frame is on its way to the
// recorder. Adjustments still pending run here, so what their steps and done callbacks use must
// still exist. Must not run on the stream thread: StopLive refuses there, and destroying a thread
// that is still joinable ends the program.
SimCamera::~SimCamera()
{
    StopLive();
    StopRecording();
}

// Takes effect with the next frame the stream thread starts; a frame already being rendered keeps
// the copy of the settings it took.
void SimCamera::SetImage(const ImageSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings = settings;
}

ImageSettings SimCamera::Image() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_settings;
}

void SimCamera::SetFrameCallback(FrameCallback callback, void* context)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = callback;
    m_callbackContext = context;
}

void SimCamera::SetPlacement(const VideoPlacement& placement)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_placement = placement;
}

VideoPlacement SimCamera::Placement() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_placement;
}

// The lock is held across the thread's creation, so the new thread waits in WaitForFrameTime until
// m_live is set. The frame number is not reset, so numbering and pattern carry on from the
// previous run.
bool SimCamera::StartLive()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_live)
        return false;
    // Still true from the last StopLive; without the reset the new thread would end at its first
    // wait.
    m_stop = false;
    m_frameTimes.clear();
    try {
        m_thread = std::thread(&SimCamera::StreamLoop, this);
    } catch (const std::system_error&) {
        return false;
    }
    m_live = true;
    return true;
}

// Requests the stop under the lock but joins without it, as the stream thread needs m_lock to
// finish its frame. m_live stays true until the join is done, so Adjust keeps queueing meanwhile.
// Returns true when no live video runs.
bool SimCamera::StopLive()
{
    std::vector<Adjustment> leftover;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_live)
            return true;
        if (std::this_thread::get_id() == m_thread.get_id())
            return false;
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_live = false;
        m_frameTimes.clear();
        // Adjustments queued after the loop last took m_pending would otherwise be lost; they run
        // below on the caller's thread, after the lock is released.
        leftover.swap(m_pending);
    }
    // Wakes the snapshots still waiting for a live frame; they see m_live false and render one
    // themselves.
    m_published.notify_all();
    RunAdjustmentsNow(std::move(leftover));
    return true;
}

bool SimCamera::IsLive() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_live;
}

bool SimCamera::GrabFrame(std::vector<uint8_t>* frame, ImageSettings* settings)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_live) {
        if (std::this_thread::get_id() == m_thread.get_id())
            return false;
        // Frames are numbered when they take their settings; the wanted one is taken next.
        const uint32_t wanted = m_frameNumber;
        // Without the count, the very first snapshot could match before any frame exists, because
        // m_latestNumber and the wanted number both start at 0.
        const uint64_t published = m_publishedCount;
        // With m_frameNumber at 7, frame 6 may still be under way with older settings: 6 - 7 is
        // negative, so the wait goes on until frame 7 or a later one. The signed difference also
        // holds when the number wraps: 0 - 0xFFFFFFFF gives 1. The end of live video ends the wait
        // too.
        if (!m_published.wait_for(lock, kFrameWait, [&] {
                return !m_live || (m_publishedCount > published &&
                                   static_cast<int32_t>(m_latestNumber - wanted) >= 0);
            }))
            return false;
        if (m_live) {
            *frame = m_latest;
            *settings = m_latestSettings;
            return true;
        }
    }
    *settings = m_settings;
    // The number is read but not advanced, so repeated snapshots without live video show the same
    // position of the pattern. Settings and number are copied under the lock, while the slow
    // rendering runs outside it.
    const uint32_t number = m_frameNumber;
    lock.unlock();
    frame->resize(FrameBytes(*settings));
    RenderFrame(*settings, number, frame->data());
    return Carry(*settings, frame);
}

// Runs on the stream thread and on callers' threads. The coding works on a local buffer and
// m_codedLock is held only for the swap, so LastCodedFrame does not wait for it. Grey frames with
// 3 bytes per pixel are coded like colour ones.
bool SimCamera::Carry(const ImageSettings& settings, std::vector<uint8_t>* frame)
{
    if (settings.wire == WireFormat::Rgb || BytesPerPixel(settings.format) != 3)
        return true;
    std::vector<uint8_t> coded;
    const bool carried = CarryFrame(settings.wire, settings.width, settings.height, frame, &coded);
    std::lock_guard<std::mutex> lock(m_codedLock);
    m_lastCoded.swap(coded);
    return carried;
}

std::vector<uint8_t> SimCamera::LastCodedFrame() const
{
    std::lock_guard<std::mutex> lock(m_codedLock);
    return m_lastCoded;
}

float SimCamera::FrameRate() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_live || m_frameTimes.size() < 2)
        return 0.0f;
    std::chrono::duration<double> span = m_frameTimes.back() - m_frameTimes.front();
    if (span.count() <= 0.0)
        return 0.0f;
    // n times enclose n - 1 intervals: 31 frames spanning 1.0 second give 30 frames per second.
    return static_cast<float>((m_frameTimes.size() - 1) / span.count());
}

// The check of m_live and the push happen under one lock. StopLive clears m_live and collects the
// queue under the same lock, so an adjustment is either collected there or run here, and is not
// stranded in between.
void SimCamera::Adjust(AdjustStep step, DoneCallback done, void* context)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_live) {
            m_pending.push_back({std::move(step), done, context});
            return;
        }
    }
    std::vector<Adjustment> now;
    now.push_back({std::move(step), done, context});
    RunAdjustmentsNow(std::move(now));
}

// Must be called without m_lock: Image takes it, and a step that leads to SetImage takes it again.
void SimCamera::RunAdjustmentsNow(std::vector<Adjustment> adjustments)
{
    if (adjustments.empty())
        return;
    ImageSettings settings = Image();
    std::vector<uint8_t> frame(FrameBytes(settings));
    RenderFrame(settings, 0, frame.data());
    // A frame that could not be carried leaves the rendered one, which is whole, to adjust on.
    Carry(settings, &frame);
    RunAdjustments(adjustments, settings, frame);
}

void SimCamera::RunAdjustments(std::vector<Adjustment>& adjustments, const ImageSettings& settings,
                               const std::vector<uint8_t>& frame)
{
    // The whole batch sees the same frame and settings, even when an earlier step has changed the
    // camera's image settings; the change shows in the next frame.
    for (Adjustment& adjustment : adjustments) {
        std::pair<int, int> values = adjustment.step(settings, frame.data());
        if (adjustment.done)
            adjustment.done(values.first, values.second, adjustment.context);
    }
}

bool SimCamera::StartRecording(const std::wstring& path, DWORD codec)
{
    // Image takes and releases m_lock before m_recordLock is taken, so the two locks are not
    // nested and no lock order has to be kept.
    const ImageSettings settings = Image();
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_recorder.Open(path, settings, m_model.fps, codec);
}

void SimCamera::StopRecording()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_recorder.Close();
}

bool SimCamera::IsRecording() const
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_recorder.IsOpen();
}

// --- The stream thread ---

bool SimCamera::WaitForFrameTime(Clock::time_point due)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // wait_until returns the predicate's value, so the result is true when the time came and false
    // when a stop was requested. The predicate is tested first, so a stop is noticed even when due
    // has already passed.
    return !m_wake.wait_until(lock, due, [this] { return m_stop; });
}

// Each frame: render, adjust, callback, display, movie, publish; paced at the camera's rate
// (a late frame moves the schedule on rather than bursting to catch up).
void SimCamera::StreamLoop()
{
    // Whole microseconds: 30 frames per second give 33333. The rate must not be 0, which would
    // divide by zero.
    const auto period = std::chrono::microseconds(1000000 / m_model.fps);
    Clock::time_point due = Clock::now();
    while (WaitForFrameTime(due)) {
        ImageSettings settings;
        FrameCallback callback;
        void* context;
        VideoPlacement placement;
        std::vector<Adjustment> adjustments;
        uint32_t number;
        {
            // One lock covers the whole snapshot. Settings and number in particular must be taken
            // together, because GrabFrame concludes from the number that the frame has the
            // settings made before its call.
            std::lock_guard<std::mutex> lock(m_lock);
            settings = m_settings;
            callback = m_callback;
            context = m_callbackContext;
            placement = m_placement;
            // The queue is emptied before the steps run, so an adjustment requested from a step or
            // a done callback waits for the next frame.
            adjustments.swap(m_pending);
            number = m_frameNumber++;
        }
        m_frame.resize(FrameBytes(settings));
        RenderFrame(settings, number, m_frame.data());
        // A frame that could not be carried is dropped: it reaches no callback, display, movie
        // or grab. Its rendered pixels are whole, so pending adjustments still run on them.
        const bool carried = Carry(settings, &m_frame);
        if (!adjustments.empty())
            RunAdjustments(adjustments, settings, m_frame);
        if (carried) {
            // The callback gets the writable frame itself, so whatever it changes appears in the
            // display, the movie and the published frame. It therefore has to run before those
            // three.
            if (callback && !m_frame.empty())
                callback(m_frame.data(), 0, context);
            ShowFrame(settings, placement);
            RecordFrame(settings);
            Publish(settings, number);
        }
        due += period;
        // With a period of 33 ms from 0, a frame done at 20 ms leaves the next one due at 33 ms;
        // one done at 50 ms makes the next due at once, and later times count from 50.
        due = std::max(due, Clock::now());
    }
    // Opened by ShowFrame on this thread when first needed, and closed here on the same thread;
    // the next live run opens its own.
    if (m_drawDib) {
        DrawDibClose(m_drawDib);
        m_drawDib = nullptr;
    }
}

void SimCamera::ShowFrame(const ImageSettings& settings, const VideoPlacement& placement)
{
    if (!placement.window || !placement.shown || m_frame.empty() || placement.width <= 0 ||
        placement.height <= 0)
        return;
    HDC dc = GetDC(placement.window);
    if (!dc)
        return;
    if (!m_drawDib)
        m_drawDib = DrawDibOpen();
    DisplayFormat format;
    FillDisplayFormat(settings, &format);
    DrawDibDraw(m_drawDib, dc, placement.x - placement.scrollX, placement.y - placement.scrollY,
                placement.width, placement.height, &format.header, m_frame.data(), 0, 0, -1, -1, 0);
    ReleaseDC(placement.window, dc);
}

void SimCamera::RecordFrame(const ImageSettings& settings)
{
    // Append's result is not passed on: after a failure the recorder refuses the frames that
    // follow, and live video continues.
    std::lock_guard<std::mutex> lock(m_recordLock);
    if (m_recorder.IsOpen() && !m_frame.empty())
        m_recorder.Append(settings, m_frame.data());
}

void SimCamera::Publish(const ImageSettings& settings, uint32_t number)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A copy, so m_frame keeps its buffer for the next frame and snapshots read m_latest under
        // the lock while the thread renders without it.
        m_latest = m_frame;
        m_latestSettings = settings;
        m_latestNumber = number;
        ++m_publishedCount;
        m_frameTimes.push_back(Clock::now());
        // Drops times more than a second older than the newest, which gives FrameRate its window;
        // the newest itself always stays.
        while (m_frameTimes.size() > 1 &&
               m_frameTimes.back() - m_frameTimes.front() > std::chrono::seconds(1))
            m_frameTimes.pop_front();
    }
    m_published.notify_all();
}

} // namespace outside::simcam
