// IGigECamera: the frame path. The live path converts, hands over, displays and records every
// frame on the adapter's read thread; the trigger path queues marked frames in a ring and
// converts each on a short worker thread for the trigger callback; in fast capture mode
// GetFrame triggers the camera and reads one frame itself. The host takes copies of the
// output image with GetFrame and GetFrameNow.
#include "IGigECamera.h"

#include "CNIC.h"

#include "win32/handle.h"
#include "win32/thread.h"
#include "win32/time.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace netlynx {

namespace {

constexpr DWORD kRateIntervalMs = 2000;
constexpr int kRateFrames = 100;
constexpr auto kFrameWait = std::chrono::milliseconds(500);

int BytesPerPixel(int bits)
{
    return std::max(1, bits / 8);
}

} // namespace

// A frame carries at least the image the conversion reads: output width x height samples.
bool IGigECamera::FrameFits(DWORD size) const
{
    const size_t sampleBytes = m_colorMode == 4 ? 2 : 1;
    const size_t image = static_cast<size_t>(m_outputWidth) * m_outputHeight * sampleBytes;
    return image > 0 && size >= m_payloadPerPacket + image;
}

int IGigECamera::PushLiveFrame(BYTE* frame, DWORD size)
{
    if (m_live && FrameFits(size)) {
        ProcessLiveFrame(frame + m_payloadPerPacket);
    }
    return kOk;
}

void IGigECamera::ProcessLiveFrame(BYTE* raw)
{
    {
        std::lock_guard lock(m_processingLock);
        if (!m_outputImage) {
            return;
        }
        const int width = m_outputWidth;
        const int height = m_outputHeight;
        if (!m_freeze) {
            ConvertFrame(raw, width, height, m_outputImage.Data(), m_conversionScratch.Data());
        }
        DeliverFrame(m_outputImage.Data(), width, height);
        RecordFrame(width, height, m_outputImage.Data(), m_outputBits);
        {
            std::lock_guard ready(m_frameReadyLock);
            m_frameReady = true;
        }
        m_frameReadyChanged.notify_all();
    }
    CountProcessedFrame();
}

void IGigECamera::CountProcessedFrame()
{
    const int count = ++m_rateCount;
    const DWORD now = GetTickCount();
    const DWORD elapsed = now - m_rateTick;
    if (elapsed > kRateIntervalMs || count > kRateFrames) {
        m_processedFps = count * 1000.0 / std::max<DWORD>(elapsed, 1);
        m_rateCount = 0;
        m_rateTick = now;
    }
}

// The software pipeline of one raw frame into out (width x height of the colour mode):
// bad pixels, contrast, white balance and auto exposure, Bayer correction and gamma on the
// raw frame; the software flip; the conversion; saturation, sharpening and the rotations.
int IGigECamera::ConvertFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch)
{
    std::lock_guard lock(m_conversionLock);
    const int colorMode = m_colorMode;
    const int flipMode = m_flipMode;
    const int bits = m_outputBits;
    BadPixelHook(raw, width, height);
    m_algorithm.ApplyContrast(raw, width, height, m_contrast, colorMode);
    m_algorithm.WhiteBalanceStep(width, height, raw);
    m_algorithm.AutoExposureStep(width, height, raw);
    m_algorithm.CorrectBayer(raw, width, height);
    m_algorithm.ApplyGamma(width, height, raw);
    const BYTE* input = raw;
    if (m_flipInConversion == 0 && flipMode >= 1 && flipMode <= 3) {
        if (scratch != nullptr) {
            m_algorithm.FlipRaw(scratch, raw, width, height, flipMode);
            input = scratch;
        } else {
            m_algorithm.FlipRaw(out, raw, width, height, flipMode);
            std::memcpy(raw, out, static_cast<size_t>(width) * height);
        }
    }
    m_algorithm.ConvertRaw(width, height, out, input, colorMode);
    if (bits == 24) {
        m_algorithm.ApplySaturation(out, width, height, m_saturation);
    }
    if (m_sharpness > 1 && m_sharpenReady) {
        m_algorithm.Sharpen(out, m_sharpenBuffers[0].Data(), m_sharpenBuffers[1].Data(),
                            m_sharpenBuffers[2].Data(), width, height, m_sharpness, bits);
    }
    if ((flipMode == 4 || flipMode == 5) && scratch != nullptr) {
        m_algorithm.Rotate(scratch, out, width, height, colorMode, flipMode);
        std::memcpy(out, scratch, static_cast<size_t>(bits) * width * height / 8);
    }
    return kOk;
}

// Hands the converted frame to the frame callback (the crop region alone when it is on; what
// the callback draws there goes back into the image), then displays it and calls the
// user-draw callback.
int IGigECamera::DeliverFrame(BYTE* image, int width, int height)
{
    const Callbacks callbacks = CallbackSnapshot();
    const MappedCrop rect = HandToFrameCallback(callbacks, image, width, height, true);
    ShowFrame(callbacks, image, rect);
    return kOk;
}

MappedCrop IGigECamera::HandToFrameCallback(const Callbacks& callbacks, BYTE* image, int width,
                                            int height, bool requireLive)
{
    const int bits = m_outputBits;
    const int bytes = BytesPerPixel(bits);
    const int flipMode = m_flipMode;
    CropState crop;
    {
        std::lock_guard lock(m_cropLock);
        crop = m_crop;
    }
    const bool cropped = crop.on && m_conversionScratch;
    const MappedCrop rect =
        cropped ? MapCrop(crop.rect, width, height, flipMode) : WholeImage(width, height, flipMode);
    if (callbacks.frame == nullptr || (requireLive && !m_live)) {
        return rect;
    }
    const size_t taken = static_cast<size_t>(rect.width) * rect.height * bytes;
    GigEFrameInfo info{rect.width, rect.height, bits};
    if (cropped) {
        BYTE* part = m_conversionScratch.Data();
        CopyRect(image, rect, bytes, part);
        if (callbacks.copyTarget != nullptr) {
            std::memcpy(callbacks.copyTarget, part, taken);
        }
        callbacks.frame(part, &info, callbacks.frameUser);
        PasteRect(part, rect, bytes, image);
    } else {
        if (callbacks.copyTarget != nullptr) {
            std::memcpy(callbacks.copyTarget, image, taken);
        }
        callbacks.frame(image, &info, callbacks.frameUser);
    }
    return rect;
}

void IGigECamera::ShowFrame(const Callbacks& callbacks, BYTE* image, const MappedCrop& rect)
{
    if (m_displayOff) {
        return;
    }
    DrawOutput(image, rect);
    if (callbacks.userDraw != nullptr && m_display.dc != nullptr) {
        callbacks.userDraw(m_display.dc, 0, callbacks.userDrawUser);
    }
}

// The trigger path. A frame enters the ring under the trigger lock; a full ring keeps
// overwriting its newest slot. Each frame starts a worker while fewer than 51 are in flight.
int IGigECamera::PushTriggerFrame(const BYTE* frame, DWORD size)
{
    if (size <= m_payloadPerPacket) {
        return kOk;
    }
    {
        std::lock_guard lock(m_triggerLock);
        if (m_ringSize == 0) {
            return kOk;
        }
        FrameBuffer& slot = m_triggerRing[m_ringWrite];
        const size_t bytes = std::min<size_t>(
            {static_cast<size_t>(m_rawFrameBytes), size - m_payloadPerPacket, slot.Size()});
        std::memcpy(slot.Data(), frame + m_payloadPerPacket, bytes);
        const int next = (m_ringWrite + 1) % m_ringSize;
        if (next != m_ringRead) {
            m_ringWrite = next;
        }
    }
    int inFlight = m_triggerWorkers.load();
    while (inFlight < kMaxTriggerWorkers) {
        if (m_triggerWorkers.compare_exchange_weak(inFlight, inFlight + 1)) {
            HANDLE worker =
                CreateThread(nullptr, 0, &IGigECamera::TriggerThreadProc, this, 0, nullptr);
            if (worker == nullptr) {
                std::lock_guard lock(m_workersLock);
                --m_triggerWorkers;
                m_workersDone.notify_all();
            } else {
                CloseHandle(worker);
            }
            break;
        }
    }
    return kOk;
}

DWORD WINAPI IGigECamera::TriggerThreadProc(LPVOID self)
{
    static_cast<IGigECamera*>(self)->TriggerFrameThread();
    return 0;
}

int IGigECamera::TriggerFrameThread()
{
    RunTriggerWorker();
    std::lock_guard lock(m_workersLock);
    --m_triggerWorkers;
    m_workersDone.notify_all();
    return kOk;
}

// One worker, one frame: the oldest frame of the ring is converted into a scratch of the
// worker's own and handed to the trigger callback outside every lock. A worker that gets no
// scratch drops its frame.
void IGigECamera::RunTriggerWorker()
{
    const int width = m_outputWidth;
    const int height = m_outputHeight;
    const int bits = m_outputBits;
    FrameBuffer scratch;
    const bool allocated = scratch.Allocate(static_cast<size_t>(width + 1) * height * 3);
    {
        std::lock_guard lock(m_triggerLock);
        if (m_ringSize == 0) {
            return;
        }
        if (allocated) {
            ConvertFrame(m_triggerRing[m_ringRead].Data(), width, height, scratch.Data(),
                         m_triggerScratch.Data());
        }
        if (m_ringRead != m_ringWrite) {
            m_ringRead = (m_ringRead + 1) % m_ringSize;
        }
    }
    if (allocated) {
        HandToTriggerCallback(CallbackSnapshot(), scratch.Data(), width, height, bits);
    }
}

void IGigECamera::HandToTriggerCallback(const Callbacks& callbacks, BYTE* image, int width,
                                        int height, int bits)
{
    if (callbacks.trigger == nullptr) {
        return;
    }
    CropState crop;
    {
        std::lock_guard lock(m_cropLock);
        crop = m_crop;
    }
    const int flipMode = m_flipMode;
    if (!crop.on) {
        const MappedCrop whole = WholeImage(width, height, flipMode);
        GigEFrameInfo info{whole.width, whole.height, bits};
        callbacks.trigger(image, &info, callbacks.triggerUser);
        return;
    }
    const MappedCrop rect = MapCrop(crop.rect, width, height, flipMode);
    FrameBuffer cropped;
    if (!cropped.Allocate(static_cast<size_t>(rect.width + 1) * rect.height * 3)) {
        return;
    }
    CopyRect(image, rect, BytesPerPixel(bits), cropped.Data());
    GigEFrameInfo info{rect.width, rect.height, bits};
    callbacks.trigger(cropped.Data(), &info, callbacks.triggerUser);
}

size_t IGigECamera::RawFrameBufferBytes() const
{
    return m_triggerRing[0].Size();
}

bool IGigECamera::LinkTwoTriggerBuffers()
{
    const size_t rawBytes = RawBufferBytes();
    std::lock_guard lock(m_triggerLock);
    for (int i = 0; i < 2; ++i) {
        if (!m_triggerRing[i].Allocate(rawBytes)) {
            return false;
        }
    }
    m_ringSize = 2;
    m_ringRead = 0;
    m_ringWrite = 0;
    return true;
}

int IGigECamera::SetTriggerState(int state, GigEFrameCallBackProc callback, void* user)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    bool linked = false;
    {
        std::lock_guard lock(m_triggerLock);
        linked = m_ringSize != 0;
    }
    if (state == 1 && !linked && !LinkTwoTriggerBuffers()) {
        return kNoMemory;
    }
    {
        std::lock_guard lock(m_callbackLock);
        m_callbacks.trigger = callback;
        m_callbacks.triggerUser = user;
    }
    m_triggerState = state;
    return kOk;
}

int IGigECamera::PushSnapFrame(const BYTE* frame, DWORD size)
{
    if (size <= m_payloadPerPacket) {
        return kOk;
    }
    std::lock_guard lock(m_triggerLock);
    if (!m_snapBuffer) {
        return kOk;
    }
    const size_t bytes = std::min<size_t>(
        {static_cast<size_t>(m_rawFrameBytes), size - m_payloadPerPacket, m_snapBuffer.Size()});
    std::memcpy(m_snapBuffer.Data(), frame + m_payloadPerPacket, bytes);
    m_snapReady = true;
    return kOk;
}

// Fast capture: one software trigger, one frame read directly from the driver.
int IGigECamera::TakeFastFrame()
{
    if (!m_fastStreamReady) {
        return kNoFastFrame;
    }
    m_snapReady = false;
    SoftTrigger();
    m_adapter->ReadOneFrame();
    if (!m_snapReady) {
        return kNoFastFrame;
    }
    std::lock_guard lock(m_triggerLock);
    ConvertFrame(m_snapBuffer.Data(), m_outputWidth, m_outputHeight, m_outputImage.Data(),
                 m_triggerScratch.Data());
    m_snapReady = false;
    return kOk;
}

bool IGigECamera::WaitFrameReady()
{
    std::unique_lock lock(m_frameReadyLock);
    return m_frameReadyChanged.wait_for(lock, kFrameWait, [this] { return m_frameReady.load(); });
}

// The crop region (or the whole output image) into buffer, under the processing lock.
void IGigECamera::CopyOutput(BYTE* buffer)
{
    std::lock_guard lock(m_processingLock);
    const int width = m_outputWidth;
    const int height = m_outputHeight;
    const int bits = m_outputBits;
    CropState crop;
    {
        std::lock_guard cropLock(m_cropLock);
        crop = m_crop;
    }
    if (crop.on) {
        CopyRect(m_outputImage.Data(), MapCrop(crop.rect, width, height, m_flipMode),
                 BytesPerPixel(bits), buffer);
    } else {
        std::memcpy(buffer, m_outputImage.Data(), static_cast<size_t>(bits) * width * height / 8);
    }
}

int IGigECamera::GetFrame(BYTE* buffer)
{
    if (buffer == nullptr) {
        return kNullPointer;
    }
    if (!m_outputImage) {
        return kNoControl;
    }
    if (m_fastMode) {
        if (const int result = TakeFastFrame(); result != kOk) {
            return result;
        }
    } else if (!WaitFrameReady()) {
        return kFailed;
    }
    CopyOutput(buffer);
    m_frameReady = false;
    return kOk;
}

int IGigECamera::GetFrameNow(BYTE* buffer)
{
    if (buffer == nullptr) {
        return kNullPointer;
    }
    if (!m_outputImage) {
        return kNoControl;
    }
    CopyOutput(buffer);
    return kOk;
}

int IGigECamera::CapFastMode(int flag)
{
    if (m_streaming) {
        return kNotSupported;
    }
    if (flag != 0) {
        if (!m_snapBuffer.Ensure(RawBufferBytes())) {
            return kNoMemory;
        }
        m_fastMode = true;
        SetCapMode(0);
        StartStream();
    } else {
        StopStream();
        SetCapMode(1);
        m_fastMode = false;
    }
    return kOk;
}

} // namespace netlynx
