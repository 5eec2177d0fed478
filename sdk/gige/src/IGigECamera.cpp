// IGigECamera: construction and the operations of the stream port, packet size and camera
// registers that need no more than the adapter.
#include "IGigECamera.h"

#include "CCameraManager.h"
#include "CNIC.h"
#include "NetlynxLibrary.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GvcpCodec.h"

#include <arpa/inet.h>

#include <cstring>

namespace netlynx {

namespace {

constexpr int kMinPacketSize = 1500;
constexpr int kPacketSizeRange = 8500; // sizes 1500 to 10000
constexpr int kPacketOverhead = 36;    // IP, UDP and GVSP headers
constexpr int kClassCappedPacketSize = 8000;
constexpr DWORD kRegMacAddress = 0xF0004100;
constexpr DWORD kDhcpOn = 3;  // persistent IP and DHCP
constexpr DWORD kDhcpOff = 5; // persistent IP and link-local

} // namespace

IGigECamera::IGigECamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record)
    : m_adapter(adapter), m_index(TakeCameraIndex())
{
    std::memcpy(m_record.data(), record.data(), kDiscoveryRecordSize);
    m_addressing = AddressingHeaderFromRecord(record);
}

IGigECamera::~IGigECamera() = default;

int IGigECamera::CheckAdapter() const
{
    return m_adapter == nullptr ? kNoAdapter : kOk;
}

int IGigECamera::CheckControl() const
{
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    return m_control ? kOk : kNoControl;
}

int IGigECamera::SetStreamPort(WORD port)
{
    if (m_streaming) {
        return kStreaming;
    }
    m_streamPort = port;
    return kOk;
}

int IGigECamera::ResetCameraPort(WORD port)
{
    if (m_streaming) {
        return kStreaming;
    }
    if (m_adapter == nullptr) {
        return kNoAdapter;
    }
    if (CameraManager().ChangePort(m_streamPort, port) == kOk) {
        m_streamPort = port;
    }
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
    std::memcpy(record, m_record.data(), kDiscoveryRecordSize);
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
    return m_typeId == 0 ? kNoTypeId : kOk;
}

// Packet sizes from 1500 to 10000 are taken, rounded down to a multiple of 4. The camera
// receives the size with its next stream start.
int IGigECamera::SetPackageSize(int size)
{
    if (static_cast<WORD>(size - kMinPacketSize) > kPacketSizeRange) {
        return kOutOfRange;
    }
    const int rounded = std::max(kMinPacketSize, size & ~3);
    m_packetSize = static_cast<WORD>(rounded);
    m_payloadPerPacket = static_cast<WORD>(rounded - kPacketOverhead);
    return kOk;
}

int IGigECamera::SetPacketSize(int size)
{
    m_requestedPacketSize = size;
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
    return m_adapter->ReadRegister(m_addressing, address, value, sizeof(DWORD));
}

int IGigECamera::SetMacAddr(DWORD value)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    return m_adapter->WriteRegister(m_addressing, htonl(kRegMacAddress), htonl(value));
}

int IGigECamera::SetDhcpEnable(int flag)
{
    if (const int guard = CheckAdapter(); guard != kOk) {
        return guard;
    }
    return m_adapter->WriteRegister(m_addressing, htonl(gigenet::kRegIpConfigCurrent),
                                    htonl(flag != 0 ? kDhcpOn : kDhcpOff));
}

int IGigECamera::SetFreezeMode(int flag)
{
    if (m_streaming) {
        m_freeze = flag;
    }
    return kOk;
}

} // namespace netlynx
