// IGigECamera: construction and destruction, the register helpers, the life cycle from
// InitCamera to UnInitCamera with the frame buffers, and the software image settings.
#include "IGigECamera.h"

#include "CCameraManager.h"
#include "CNIC.h"
#include "NetlynxLibrary.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GvcpCodec.h"
#include "writers/CAviWriter.h"

#include "win32/handle.h"
#include "win32/sync.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace netlynx {

namespace {

// Carries a camera from construction through InitCamera, streaming and UnInitCamera, and holds the
// settings that its models share. Register access goes through small helpers that convert to
// network order and pass the request to the adapter with the camera's addressing header. Settings
// that cannot change under a running stream are wrapped in PauseStream and ResumeStream. Frame
// buffers, callbacks and trigger workers are shared with other threads, so each has its own lock,
// and teardown stops the stream and waits for the workers before it frees memory.
constexpr int kMinPacketSize = 1500;
constexpr int kMaxPacketSize = 10000;
constexpr int kPacketOverhead = 36; // IP, UDP and GVSP headers
constexpr int kClassCappedPacketSize = 8000;
constexpr DWORD kRegMacAddress = 0xF0004100;
constexpr DWORD kDhcpOn = 3;  // persistent IP and DHCP
constexpr DWORD kDhcpOff = 5; // persistent IP and link-local
constexpr int kMaxSaturation = 16;
constexpr int kMaxSharpness = 8;

} // namespace

IGigECamera::IGigECamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : m_adapter(adapter), m_index(TakeCameraIndex())
{
    // The camera keeps its own copy of the record, which GetCameraInfo later hands out.
    std::memcpy(m_record.data(), record.data(), kDiscoveryRecordSize);
    m_addressing = AddressingHeaderFromRecord(record);
    m_algorithm.SetCamera(this);
}

IGigECamera::~IGigECamera()
{
    // The derived parts are already destroyed at this point, so the call names this class's
    // version outright.
    IGigECamera::FreeBuffers();
}

int IGigECamera::CheckAdapter() const
{
    return m_adapter == nullptr ? kNoAdapter : kOk;
}

int IGigECamera::CheckControl() const
{
    // The adapter is tested first, so a camera with neither adapter nor control reports
    // kNoAdapter.
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    return m_control ? kOk : kNoControl;
}

// Takes address and value in host order. The adapter pointer is used unchecked, so callers run
// CheckControl or CheckAdapter first.
int IGigECamera::WriteReg(DWORD address, DWORD value)
{
    return m_adapter->WriteRegister(m_addressing, htonl(address), htonl(value));
}

int IGigECamera::WriteRegs(const DWORD* addresses, const DWORD* values, int count)
{
    std::array<DWORD, gigenet::kGvcpMaxWriteRegCount> wireAddresses{};
    std::array<DWORD, gigenet::kGvcpMaxWriteRegCount> wireValues{};
    // The wire arrays have a fixed size, so a count of zero, a negative one or one above the limit
    // is refused before anything is converted or sent.
    if (count <= 0 || count > static_cast<int>(wireAddresses.size())) {
        return kOutOfRange;
    }
    for (int i = 0; i < count; ++i) {
        wireAddresses[i] = htonl(addresses[i]);
        wireValues[i] = htonl(values[i]);
    }
    return m_adapter->WriteRegisters(m_addressing, wireAddresses.data(), wireValues.data(), count);
}

int IGigECamera::ReadReg(DWORD address, DWORD* value)
{
    return m_adapter->ReadRegister(m_addressing, htonl(address), value, sizeof(DWORD));
}

int IGigECamera::WriteRegTwice(DWORD address, DWORD value)
{
    // The second attempt decides the result. A write may reach the camera twice, so this suits
    // registers where repeating the same value does no harm.
    return WriteReg(address, value) == kOk ? kOk : WriteReg(address, value);
}

int IGigECamera::ReadRegTwice(DWORD address, DWORD* value)
{
    return ReadReg(address, value) == kOk ? kOk : ReadReg(address, value);
}

// The life cycle. InitCamera stops at the first step that fails and returns its code; the
// camera then takes no frames (the dispatch-ready flag stays clear) and keeps what it
// allocated for FreeBuffers.
int IGigECamera::InitCamera(HWND window)
{
    m_dispatchReady = false;
    for (int result : {InitModel(), AllocBuffers()}) {
        if (result != kOk) {
            return result;
        }
    }
    if (const int result = SetupDisplay(window); result != kOk) {
        return result;
    }
    if (const int result = OpenControl(); result != kOk) {
        return result;
    }
    // Comes after OpenControl because a model's start-up writes can require control, as those of
    // CQMGigECamera do.
    if (const int result = ApplyStartupRegisters(); result != kOk) {
        return result;
    }
    LoadBadPixelFile();
    // Set last, once the buffers, the display, control and the start-up registers are in place.
    m_dispatchReady = true;
    return kOk;
}

int IGigECamera::UnInitCamera()
{
    // The buffers go first because releasing them also stops the stream, which happens while
    // control is still held. Both steps run whatever the other returns, and the codes are OR-ed,
    // so a nonzero result may be a mix of two codes.
    const int released = ReleaseBuffers();
    const int closed = CloseControl();
    ReleaseWindowDc();
    return released | closed;
}

int IGigECamera::LiveStart()
{
    return StartStream();
}

int IGigECamera::LiveStop()
{
    const int result = StopStream();
    ReleaseWindowDc();
    return result;
}

int IGigECamera::InitModel()
{
    return kOk;
}

// Every buffer of the frame path, sized for the largest frame and zeroed; 32 when one cannot
// be had (those allocated stay for FreeBuffers).
int IGigECamera::AllocBuffers()
{
    // Three bytes per pixel with two spare rows: 752 x 480 gives 752 * 482 * 3 = 1087392 bytes.
    // The cast comes first so that the product is computed in size_t.
    const size_t imageBytes = static_cast<size_t>(m_maxWidth) * (m_maxHeight + 2) * 3;
    const size_t rawBytes = RawBufferBytes();
    for (FrameBuffer* buffer :
         {&m_outputImage, &m_fileScratch, &m_conversionScratch, &m_triggerScratch}) {
        if (!buffer->Allocate(imageBytes)) {
            return kNoMemory;
        }
    }
    std::lock_guard lock(m_triggerLock);
    // The ring counts as empty while its buffers are replaced, and stays so if one of them cannot
    // be allocated.
    m_ringSize = 0;
    for (FrameBuffer& buffer : m_triggerRing) {
        if (!buffer.Allocate(rawBytes)) {
            return kNoMemory;
        }
    }
    m_ringSize = 3;
    m_ringRead = 0;
    m_ringWrite = 0;
    return kOk;
}

int IGigECamera::ReleaseBuffers()
{
    return FreeBuffers();
}

// Stops the stream, drops the callbacks and frees what the frame path holds. Safe to call
// again: what is gone already is skipped.
int IGigECamera::FreeBuffers()
{
    // The stream has to end before anything it uses is released below.
    if (m_streaming || m_fastStreamReady) {
        IGigECamera::StopStream();
    }
    m_dispatchReady = false;
    m_algorithm.ClearDoneCallback();
    {
        // Each callback is cleared together with its user pointer under the lock, so
        // CallbackSnapshot cannot return a half-cleared pair.
        std::lock_guard lock(m_callbackLock);
        m_callbacks.frame = nullptr;
        m_callbacks.frameUser = nullptr;
        m_callbacks.trigger = nullptr;
        m_callbacks.triggerUser = nullptr;
    }
    // Runs after the callback lock is released, since a worker that needs CallbackSnapshot could
    // otherwise never finish, and before the buffers that the workers use are freed.
    WaitForTriggerWorkers();
    if (m_firmwareThread != nullptr) {
        // The flag is cleared before the wait, and the handle is closed only once the thread has
        // ended. The wait has no time limit.
        m_firmwareRunning = false;
        WaitForSingleObject(m_firmwareThread, INFINITE);
        CloseHandle(m_firmwareThread);
        m_firmwareThread = nullptr;
    }
    if (m_frameEvent != nullptr) {
        CloseHandle(m_frameEvent);
        m_frameEvent = nullptr;
    }
    ReleaseWindowDc();
    if (m_display.drawDib != nullptr) {
        DrawDibClose(m_display.drawDib);
        m_display.drawDib = nullptr;
    }
    m_bitmapHeader.reset();
    m_displayOff = true;
    FreeFrameBuffers();
    return kOk;
}

void IGigECamera::FreeFrameBuffers()
{
    // The processing lock is taken before the trigger lock; code that needs both must keep this
    // order or risk a deadlock.
    std::lock_guard processing(m_processingLock);
    std::lock_guard trigger(m_triggerLock);
    for (FrameBuffer* buffer : {&m_outputImage, &m_fileScratch, &m_conversionScratch, &m_snapBuffer,
                                &m_triggerScratch, &m_badPixels}) {
        buffer->Free();
    }
    for (FrameBuffer& buffer : m_triggerRing) {
        buffer.Free();
    }
    m_ringSize = 0;
    // Cleared with the buffers, so that the next SetSharpness above 1 allocates them again.
    m_sharpenReady = false;
    for (FrameBuffer& buffer : m_sharpenBuffers) {
        buffer.Free();
    }
    m_badPixelCount = 0;
}

// Trigger workers use the camera's buffers until they count themselves out.
void IGigECamera::WaitForTriggerWorkers()
{
    std::unique_lock lock(m_workersLock);
    // Returns at once when no worker is running; otherwise it waits without a time limit, testing
    // the count again after each wake-up.
    m_workersDone.wait(lock, [this] { return m_triggerWorkers.load() == 0; });
}

IGigECamera::Callbacks IGigECamera::CallbackSnapshot() const
{
    // The copy lets the caller invoke a callback without holding the lock. A snapshot taken before
    // a change still carries the old pointers.
    std::lock_guard lock(m_callbackLock);
    return m_callbacks;
}

int IGigECamera::SetStreamPort(WORD port)
{
    if (m_streaming) {
        return kStreaming;
    }
    m_streamPort = port;
    return kOk;
}

int IGigECamera::GetCameraPort(WORD* port)
{
    if (port == nullptr) {
        return kNullPointer;
    }
    *port = m_streamPort;
    return kOk;
}

int IGigECamera::IsNewVersionDevice()
{
    return m_deviceVersion;
}

int IGigECamera::GetCameraInfo(BYTE* record)
{
    if (record == nullptr) {
        return kNullPointer;
    }
    // The caller's buffer must hold the full kDiscoveryRecordSize of 248 bytes.
    std::memcpy(record, m_record.data(), kDiscoveryRecordSize);
    // The three address fields are turned from network to host order in the caller's copy only: on
    // a little-endian host the bytes 1, 2, 3, 4 become 4, 3, 2, 1. The stored record keeps its
    // order.
    for (size_t offset :
         {gigenet::DISCOVERY_CURRENT_IP_OFFSET, gigenet::DISCOVERY_SUBNET_MASK_OFFSET,
          gigenet::DISCOVERY_GATEWAY_OFFSET}) {
        const DWORD host = gigenet::LoadBe32(record + offset);
        std::memcpy(record + offset, &host, sizeof(host));
    }
    return kOk;
}

int IGigECamera::GetCameraType(int* type)
{
    if (type == nullptr) {
        return kNullPointer;
    }
    *type = static_cast<int>(m_typeId);
    // The type is written even when it is 0, and the return code then tells that no type is known.
    return m_typeId == 0 ? kNoTypeId : kOk;
}

int IGigECamera::GetCameraFrameRate(float* fps)
{
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    if (fps == nullptr) {
        return kNullPointer;
    }
    *fps = static_cast<float>(m_processedFps.load());
    return kOk;
}

int IGigECamera::GetNICFrameRate(float* fps)
{
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    if (fps == nullptr) {
        return kNullPointer;
    }
    *fps = static_cast<float>(m_adapter->ReceivedFramesPerSecond());
    return kOk;
}

// Packet sizes from 1500 to 10000 are taken, rounded down to a multiple of 4. The camera
// receives the size with its next stream start.
int IGigECamera::SetPackageSize(int size)
{
    if (size < kMinPacketSize || size > kMaxPacketSize) {
        return kOutOfRange;
    }
    // Both sizes change while the stream is stopped, so the restart works with a matching pair. A
    // size of 9999 gives packets of 9996 bytes with 9960 bytes of payload.
    const bool wasStreaming = PauseStream();
    const int rounded = std::max(kMinPacketSize, size & ~3);
    m_packetSize = static_cast<WORD>(rounded);
    m_payloadPerPacket = static_cast<WORD>(rounded - kPacketOverhead);
    ResumeStream(wasStreaming);
    return kOk;
}

int IGigECamera::SetPacketSize(int size)
{
    m_requestedPacketSize = size;
    // Device versions 0 and 3 are capped: a request for 9000 becomes 8000, which leaves 7964 bytes
    // of payload.
    if ((m_deviceVersion == 0 || m_deviceVersion == 3) && size > kClassCappedPacketSize) {
        m_requestedPacketSize = kClassCappedPacketSize;
    }
    return SetPackageSize(static_cast<WORD>(m_requestedPacketSize));
}

int IGigECamera::GetNicPackageSize(int* size)
{
    if (size == nullptr) {
        return kNullPointer;
    }
    if ((m_deviceVersion == 0 || m_deviceVersion == 3) &&
        m_requestedPacketSize > kClassCappedPacketSize) {
        m_requestedPacketSize = kClassCappedPacketSize;
    }
    *size = m_requestedPacketSize;
    return kOk;
}

int IGigECamera::WriterRegister(DWORD address, DWORD value)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    // Unlike WriteReg, this passes the address on as given, so the caller supplies it in network
    // order; only the value is converted. An adapter is enough here, control is not checked.
    return m_adapter->WriteRegister(m_addressing, address, htonl(value));
}

int IGigECamera::ReadRegister(DWORD address, DWORD* value)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    if (value == nullptr) {
        return kNullPointer;
    }
    // The address is taken in network order here as well.
    return m_adapter->ReadRegister(m_addressing, address, value, sizeof(DWORD));
}

int IGigECamera::SetMacAddr(DWORD value)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    return WriteReg(kRegMacAddress, value);
}

int IGigECamera::SetDhcpEnable(int flag)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    // Any nonzero flag selects DHCP, and both choices keep the persistent IP bit set.
    return WriteReg(gigenet::kRegIpConfigCurrent, flag != 0 ? kDhcpOn : kDhcpOff);
}

int IGigECamera::SetFreezeMode(int flag)
{
    // Without a running stream the call changes nothing and still returns kOk.
    if (m_streaming) {
        m_freeze = flag != 0;
    }
    return kOk;
}

// The software image settings, which the next frame picks up.
int IGigECamera::SetContrast(int value)
{
    // A value outside 1 to 63 leaves the old contrast in place and still returns kOk, whereas
    // saturation and sharpness are clamped.
    if (value >= 1 && value <= 63) {
        m_contrast = value;
    }
    return kOk;
}

int IGigECamera::SetSaturation(int value)
{
    // Values are pulled into range, so 0 is stored as 1 and 20 as 16.
    m_saturation = std::clamp(value, 1, kMaxSaturation);
    return kOk;
}

int IGigECamera::GetSaturation(int* value)
{
    if (value == nullptr) {
        return kNullPointer;
    }
    *value = m_saturation;
    return kOk;
}

int IGigECamera::SetSharpness(int value)
{
    // The extra buffers are allocated only when a value above 1 is first asked for. If one cannot
    // be had, the old sharpness stays and the ready flag remains clear, so a later call tries
    // again.
    if (value > 1 && !m_sharpenReady) {
        const size_t rawBytes = RawBufferBytes();
        for (FrameBuffer& buffer : m_sharpenBuffers) {
            if (!buffer.Ensure(rawBytes)) {
                return kNoMemory;
            }
        }
        m_sharpenReady = true;
    }
    m_sharpness = std::clamp(value, 1, kMaxSharpness);
    return kOk;
}

int IGigECamera::GetSharpness(int* value)
{
    if (value == nullptr) {
        return kNullPointer;
    }
    *value = m_sharpness;
    return kOk;
}

int IGigECamera::SetGamma(int value)
{
    return m_algorithm.SetGamma(value);
}

int IGigECamera::GetGamma(int* value)
{
    return m_algorithm.GetGamma(value);
}

int IGigECamera::HDR_Enable(int flag)
{
    // The base version works in software through the tone curve and writes no register;
    // CQMGigECamera overrides it with the sensor's own HDR.
    m_algorithm.EnableToneCurve(flag);
    return kOk;
}

int IGigECamera::SetColorModeFlag(int flag)
{
    m_algorithm.EnableColorEnhancement(flag);
    return kOk;
}

int IGigECamera::SetFrameCallBack(GigEFrameCallBackProc callback, void* user)
{
    // The function and its user pointer change together under the lock, so no snapshot pairs a new
    // callback with an old user pointer.
    std::lock_guard lock(m_callbackLock);
    m_callbacks.frame = callback;
    m_callbacks.frameUser = user;
    return kOk;
}

int IGigECamera::UserDrawCallBack(GigEUserDrawProc callback, void* user)
{
    std::lock_guard lock(m_callbackLock);
    m_callbacks.userDraw = callback;
    m_callbacks.userDrawUser = user;
    return kOk;
}

int IGigECamera::SetCopyMemoryAdd(BYTE* buffer)
{
    std::lock_guard lock(m_callbackLock);
    // Only the pointer is kept, so the buffer remains the caller's and has to stay valid for as
    // long as it is set.
    m_callbacks.copyTarget = buffer;
    return kOk;
}

// The value handed out is the current number of trigger workers.
int IGigECamera::SetLostFrameCount(int /*unused*/, int* count)
{
    if (count == nullptr) {
        return kNullPointer;
    }
    *count = m_triggerWorkers;
    return kOk;
}

int IGigECamera::GetHBlank(int* value)
{
    if (value == nullptr) {
        return kNullPointer;
    }
    *value = m_horizontalBlank;
    return kOk;
}

// Returns whether a stream was running; the caller passes that to ResumeStream, so a camera that
// was idle is not started by a change of settings.
bool IGigECamera::PauseStream()
{
    if (!m_streaming) {
        return false;
    }
    StopStream();
    return true;
}

void IGigECamera::ResumeStream(bool wasStreaming)
{
    if (wasStreaming) {
        // A failed restart is not reported to the caller.
        StartStream();
    }
}

void IGigECamera::SetOutputSize(int width, int height)
{
    m_outputWidth = width;
    m_outputHeight = height;
}

} // namespace netlynx
