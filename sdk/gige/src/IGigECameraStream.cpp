// IGigECamera: the operations every camera model shares one body for: taking and releasing
// the control channel, starting and stopping the stream, and the network configuration.
//
// A setter stores its accepted value before it writes the register (also when the write then
// fails); StartStream writes the stored settings again (ReapplySettings) so that what was set
// while the stream was stopped reaches the camera.
#include "IGigECamera.h"

#include "CNIC.h"

#include "gigenet/GvcpCodec.h"

#include "win32/thread.h"
#include "win32/time.h"

#include <arpa/inet.h>

namespace netlynx {

namespace {

constexpr DWORD kRegAcquisition = 0xF0F00614;
constexpr DWORD kRegIpConfigCommand = 0xF0004000;
constexpr DWORD kTakeControl = 3; // exclusive and control access
constexpr DWORD kDoNotFragment = 0x40000000;
constexpr int kSnapWaitSteps = 200;
constexpr DWORD kSnapWaitStepMs = 5;

} // namespace

// Takes the control channel only from a camera that no host holds: a camera whose privilege
// register is not 0 is left as it is (-1, nothing written).
int IGigECamera::OpenControl()
{
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    if (m_control) {
        return kOk;
    }
    DWORD privilege = 0;
    if (ReadRegTwice(gigenet::kRegControlPrivilege, &privilege) != kOk || privilege != 0) {
        return kFailed;
    }
    if (WriteRegTwice(gigenet::kRegControlPrivilege, kTakeControl) != kOk) {
        return kFailed;
    }
    m_control = true;
    return WriteReg(kRegAcquisition, 0);
}

int IGigECamera::CloseControl()
{
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    if (!m_control) {
        return kOk;
    }
    const int result = WriteRegTwice(gigenet::kRegControlPrivilege, 0);
    m_control = false;
    return result;
}

std::array<BYTE, 10> IGigECamera::StreamRequest(int width, int height) const
{
    return BuildStreamRequest(static_cast<WORD>(width), static_cast<WORD>(height), m_streamPort,
                              m_payloadPerPacket, m_captureMode == 1 ? 0 : 1);
}

// Registers the stream, programs the stream channel (packet size, destination, port) and
// starts acquisition. A step that fails undoes the earlier ones and gives -1.
int IGigECamera::OpenStreamChannel(bool fast)
{
    const std::array<BYTE, 10> request = StreamRequest(StreamWidth(), m_outputHeight);
    if (m_adapter->AddStream(request) != kOk) {
        return kFailed;
    }
    if (!fast) {
        m_streaming = true;
    }
    BeforeStreamChannel();
    const DWORD addresses[3] = {gigenet::kRegStreamPacketSize0, gigenet::kRegStreamDestination0,
                                gigenet::kRegStreamPort0};
    const DWORD values[3] = {kDoNotFragment | m_packetSize, ntohl(m_adapter->GetAdapterIp()),
                             m_streamPort};
    if (WriteRegs(addresses, values, 3) != kOk || WriteReg(kRegAcquisition, 1) != kOk) {
        WriteReg(kRegAcquisition, 0);
        m_adapter->DeleteStream(request);
        m_streaming = false;
        return kFailed;
    }
    m_rateTick = GetTickCount();
    m_rateCount = 0;
    return kOk;
}

int IGigECamera::StartStream()
{
    return BeginStream(true);
}

int IGigECamera::StartPlainStream()
{
    return BeginStream(false);
}

// The stream start of the models; withFastMode: the variant with fast capture mode and the
// re-application of the stored settings.
int IGigECamera::BeginStream(bool withFastMode)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    const bool fast = withFastMode && m_fastMode;
    if (m_streaming || (fast && m_fastStreamReady)) {
        return kOk;
    }
    if (!fast) {
        m_streaming = false;
        m_frameReady = false;
        if (withFastMode) {
            ReapplySettings();
        }
    }
    BeforeAddStream();
    if (OpenStreamChannel(fast) != kOk) {
        return kFailed;
    }
    if (fast) {
        m_fastStreamReady = true;
        return kOk;
    }
    if (m_adapter->AddStreamUser() != kOk) {
        StopStreamChannel();
        m_streaming = false;
        return kFailed;
    }
    m_live = true;
    return kOk;
}

// Acquisition off and the stream deleted at the adapter; the two results ORed.
int IGigECamera::StopStreamChannel()
{
    const int stopped = WriteReg(kRegAcquisition, 0);
    const int deleted = m_adapter->DeleteStream(StreamRequest(m_rawWidth, m_rawHeight));
    return StopResult(stopped, deleted);
}

int IGigECamera::StopStream()
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    if (m_fastMode) {
        m_fastStreamReady = false;
        for (int step = 0; step < kSnapWaitSteps && m_snapReady; ++step) {
            Sleep(kSnapWaitStepMs);
        }
        return StopStreamChannel();
    }
    if (!m_streaming) {
        return kOk;
    }
    m_live = false;
    StopMovie();
    if (m_adapter->RemoveStreamUser() != kOk) {
        return kFailed;
    }
    const int result = StopStreamChannel();
    m_streaming = false;
    return result;
}

int IGigECamera::SetCameraIP(DWORD ip, DWORD mask, DWORD gateway)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    return WriteReg(gigenet::kRegPersistentIp, ip) | WriteReg(gigenet::kRegPersistentMask, mask) |
           WriteReg(gigenet::kRegPersistentGateway, gateway);
}

int IGigECamera::IPConfig(int value)
{
    if (const int guard = CheckControl(); guard != kOk) {
        return guard;
    }
    return WriteReg(kRegIpConfigCommand, value != 0 ? 1 : 0xFF);
}

} // namespace netlynx
