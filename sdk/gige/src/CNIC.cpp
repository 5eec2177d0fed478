// One network adapter bound to the GigE network driver: set-up, cameras, streams and the read
// thread.
#include "CNIC.h"

#include "CCameraManager.h"
#include "CameraFactory.h"
#include "DriverIo.h"
#include "IGigECamera.h"
#include "NetlynxCodes.h"
#include "NetlynxLibrary.h"

#include "gigenet/GigENetDriver.h"

#include "win32/file.h"
#include "win32/handle.h"
#include "win32/sync.h"
#include "win32/thread.h"
#include "win32/time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace netlynx {

namespace {

constexpr size_t kMaxDiscoveryRecords = 10;
constexpr DWORD kDiscoveryBufferSize = 4096;
constexpr DWORD kStopWaitMs = 2000;
constexpr WORD kTriggerMarkA = 0xFF01;
constexpr WORD kTriggerMarkB = 0x4001;

// The adapter's number keeps the events of several adapters apart: number 3 gives
// "Local\QMGigENic_Ctrl_3" for the base used by the acknowledge event.
std::wstring EventName(const wchar_t* base, int number)
{
    wchar_t name[64];
    std::swprintf(name, 64, L"%ls%d", base, number);
    return name;
}

} // namespace

CNIC::CNIC(HANDLE driver, const GigEAdapterNode& node)
    : m_node(node), m_number(TakeAdapterNumber()), m_driver(driver)
{
    DWORD returned = 0;
    // No output buffer is passed: the driver hands back the packet size as the returned byte
    // count. When the request is refused, m_packetSize stays 0 and CreateCameras passes that 0 on.
    if (DriverControl(m_driver, IOCTL_GIGENET_OPEN_NIC, nullptr, 0, nullptr, 0, &returned)) {
        m_packetSize = returned;
    }
}

CNIC::~CNIC()
{
    // The thread has to stop before the handles go, since ReadLoop reads through m_driver into
    // m_readBuffer.
    if (m_threadStarted) {
        StopReadThread();
    }
    DWORD returned = 0;
    DriverControl(m_driver, IOCTL_GIGENET_CLOSE_NIC, nullptr, 0, nullptr, 0, &returned);
    for (HANDLE handle : {m_ackEvent, m_readStopEvent, m_driver}) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
}

int CNIC::Setup()
{
    // Manual reset: once signalled, the event stays so until it is explicitly reset. It is created
    // and given to the driver before Discover, the first exchange on this adapter.
    m_ackEvent =
        CreateEventW(nullptr, TRUE, FALSE, EventName(L"Local\\QMGigENic_Ctrl_", m_number).c_str());
    m_readStopEvent =
        CreateEventW(nullptr, FALSE, FALSE, EventName(L"Local\\QMGigENic_Read_", m_number).c_str());
    // Windows handles carry only 32 significant bits, so the cast loses nothing in a 64-bit
    // process.
    const uint32_t eventValue = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_ackEvent));
    DWORD returned = 0;
    if (DriverControl(m_driver, IOCTL_GIGENET_SET_ACK_EVENT, &eventValue, sizeof(eventValue),
                      nullptr, 0, &returned)) {
        DebugOutput("set event success\n");
    }
    // The order matters: the list read fills m_records, CreateCameras builds one camera per record
    // and raises m_readSize, and only then can the buffer be sized. A refused list does not stop
    // the set-up; without records there are no cameras, and the buffer stays empty.
    Discover();
    const int result = ReadDiscoveryList();
    CreateCameras();
    if (m_readSize != 0) {
        m_readBuffer.assign(m_readSize, 0);
    }
    return result;
}

int CNIC::ReadDiscoveryList()
{
    std::vector<BYTE> buffer(kDiscoveryBufferSize, 0);
    DWORD returned = 0;
    if (!DriverControl(m_driver, IOCTL_GIGENET_DISCOVERY_LIST, nullptr, 0, buffer.data(),
                       kDiscoveryBufferSize, &returned)) {
        return kDiscoveryFailed;
    }
    // The returned byte count is clamped to the buffer, then divided into whole records, so a
    // partial record at the end is dropped. At most ten records are kept.
    const size_t count =
        std::min<size_t>(std::min<DWORD>(returned, kDiscoveryBufferSize) / kDiscoveryRecordSize,
                         kMaxDiscoveryRecords);
    m_records.resize(count);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(m_records[i].data(), buffer.data() + i * kDiscoveryRecordSize,
                    kDiscoveryRecordSize);
    }
    return kOk;
}

int CNIC::CreateCameras()
{
    for (const auto& record : m_records) {
        const DWORD typeId = MatchModelName(record);
        IGigECamera* camera = CreateCamera(typeId, this, record);
        CameraManager().AddCamera(camera);
        // All cameras share one read buffer, so the largest frame decides: sizes of 300000 and
        // 1400000 give 1400000.
        m_readSize = std::max(m_readSize, camera->FrameReadSize());
        camera->SetPacketSize(static_cast<int>(m_packetSize));
    }
    return kOk;
}

int CNIC::AddStream(const std::array<BYTE, 10>& request)
{
    if (m_driver == nullptr) {
        return kNoDriver;
    }
    DWORD returned = 0;
    return DriverControl(m_driver, IOCTL_GIGENET_ADD_STREAM, request.data(), request.size(),
                         nullptr, 0, &returned)
               ? kOk
               : kFailed;
}

int CNIC::DeleteStream(const std::array<BYTE, 10>& request)
{
    if (m_driver == nullptr) {
        return kNoDriver;
    }
    DWORD returned = 0;
    return DriverControl(m_driver, IOCTL_GIGENET_DELETE_STREAM, request.data(), request.size(),
                         nullptr, 0, &returned)
               ? kOk
               : kFailed;
}

int CNIC::AddStreamUser()
{
    if (m_streamUsers == 0) {
        // Counted before the thread starts, because ReadLoop ends as soon as it sees no users.
        // StartReadThread returns kOk even when CreateThread fails, hence the second test on
        // m_threadStarted.
        m_streamUsers++;
        if (StartReadThread() != kOk || !m_threadStarted) {
            m_streamUsers--;
            return kFailed;
        }
        return kOk;
    }
    m_streamUsers++;
    return kOk;
}

int CNIC::RemoveStreamUser()
{
    // A surplus call finds the count at 0 and changes nothing, so the count never goes negative
    // here.
    if (m_streamUsers > 0 && --m_streamUsers == 0) {
        StopReadThread();
    }
    return kOk;
}

int CNIC::StartReadThread()
{
    if (m_threadStarted) {
        return kThreadStarted;
    }
    ResetEvent(m_readStopEvent);
    // Set before the thread exists; otherwise ReadLoop could find 0 at its first test and end at
    // once.
    m_run = 1;
    m_thread = CreateThread(nullptr, 0, &CNIC::ReadThreadProc, this, 0, nullptr);
    m_threadStarted = m_thread != nullptr;
    return kOk;
}

int CNIC::StopReadThread()
{
    if (!m_threadStarted) {
        return kThreadNotStarted;
    }
    SetEvent(m_readStopEvent);
    // ReadLoop tests m_run only between reads, so a read or dispatch in progress is finished
    // first; the wait below leaves time for that.
    m_run = 0;
    WaitForSingleObject(m_thread, kStopWaitMs);
    CloseHandle(m_thread);
    m_thread = nullptr;
    m_threadStarted = false;
    return kOk;
}

DWORD WINAPI CNIC::ReadThreadProc(LPVOID self)
{
    static_cast<CNIC*>(self)->ReadLoop();
    return 0;
}

// Reads whole frames while a camera of this adapter streams. The driver's read waits a short
// while for a frame, so the loop neither spins nor sleeps between frames; after a failed read
// it pauses 10 ms. The received frame rate is brought up to date every 2 s or 100 frames.
void CNIC::ReadLoop()
{
    m_receivedFps = 0.0;
    DWORD tick = GetTickCount();
    int frames = 0;
    while (m_run != 0 && m_streamUsers > 0) {
        DWORD got = 0;
        // An empty buffer means no camera gave a frame size. It takes the same pause as a failed
        // read, which keeps the loop from spinning.
        if (m_readBuffer.empty() ||
            !ReadFile(m_driver, m_readBuffer.data(), m_readSize, &got, nullptr)) {
            Sleep(10);
            continue;
        }
        if (got == 0) {
            continue;
        }
        ++frames;
        const DWORD elapsed = GetTickCount() - tick;
        // Tested only when a frame arrives, so the last rate stands while none come. The 101st
        // frame triggers it: 101 frames in 1010 ms give 100.0. The floor of 1 avoids dividing by
        // zero when all fall within one tick, and the unsigned subtraction stays right when the
        // tick count wraps.
        if (elapsed > 2000 || frames > 100) {
            m_receivedFps = static_cast<float>(frames * 1000.0 / std::max<DWORD>(elapsed, 1));
            frames = 0;
            tick = GetTickCount();
        }
        // Runs on the read thread and in the shared buffer, so the next read overwrites the frame
        // once this returns.
        DispatchFrame(m_readBuffer.data(), got);
    }
}

int CNIC::DispatchFrame(BYTE* frame, DWORD size)
{
    FrameHeaderView header;
    if (!ParseFrameHeader(std::span(frame, size), &header)) {
        return kPortUnknown;
    }
    IGigECamera* camera = CameraManager().FindByPort(header.port);
    if (camera == nullptr) {
        return kPortUnknown;
    }
    if (camera->DispatchReady()) {
        // With the trigger state set, a capture mode word of 0 takes every frame; with any other
        // word, one of the two marks must match. An unmarked frame in mode 2 therefore goes only
        // to the live path. Both paths get the same writable buffer, the trigger path first.
        if (camera->TriggerState() != 0 &&
            (camera->CaptureModeWord() == 0 || header.markA == kTriggerMarkA ||
             header.markB == kTriggerMarkB)) {
            camera->PushTriggerFrame(frame, size);
        }
        camera->PushLiveFrame(frame, size);
    }
    return kOk;
}

// Fast capture: up to 50 reads (each waits a short while in the driver) until one returns
// a frame.
int CNIC::ReadOneFrame()
{
    // Shares m_readBuffer with ReadLoop without a lock, so it must not run alongside the read
    // thread. kOk does not prove that a frame came: an empty buffer and 50 fruitless reads return
    // it too.
    if (m_readBuffer.empty()) {
        return kOk;
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
        DWORD got = 0;
        if (!ReadFile(m_driver, m_readBuffer.data(), m_readSize, &got, nullptr)) {
            Sleep(5);
            continue;
        }
        if (got > 0) {
            // The first frame ends the search whatever its port; an unknown port is returned as
            // kPortUnknown without another read.
            return DispatchSnapFrame(m_readBuffer.data(), got);
        }
    }
    return kOk;
}

int CNIC::DispatchSnapFrame(const BYTE* frame, DWORD size)
{
    FrameHeaderView header;
    if (!ParseFrameHeader(std::span(frame, size), &header)) {
        return kPortUnknown;
    }
    DebugOutput("-Port %d \n", header.port);
    IGigECamera* camera = CameraManager().FindByPort(header.port);
    if (camera == nullptr) {
        return kPortUnknown;
    }
    // Unlike DispatchFrame, this does not ask DispatchReady, and the camera's own result goes back
    // to the caller.
    return camera->PushSnapFrame(frame, size);
}

} // namespace netlynx
