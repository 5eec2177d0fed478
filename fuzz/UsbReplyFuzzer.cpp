// Fuzz target: the replies of a USB camera to the camera library's command blocks, as the
// device object reads them: camera information (serial number, firmware version), the IO
// state and the EEPROM, block by block and byte by byte. One simulated camera on the simulated
// bus, opened once through the driver as the library opens it, answers each command block of a
// run with the next reply of the input: a length (64 or fewer: a short reply) and 64 bytes.
//
// Each reply of the input is also handed to every decoder of the protocol's codec, as a reply
// and as a request the simulated cameras would decode: none may accept a block that is not
// exactly one block long, a reply decoder takes every whole block, and what a decoder accepts
// encodes back to the same bytes.
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"
#include "protocol/BlockCodec.h"

#include "usb/SimBus.h"
#include "user/Application.h"
#include "wdm/KernelHost.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace {

using pixlynx::device::EEPROM_USER_SIZE;
using pixlynx::device::SERIAL_NUMBER_SIZE;

namespace protocol = pixlynx::protocol;

constexpr size_t kReplyRecord = 1 + protocol::BLOCK_SIZE;

struct Camera {
    std::shared_ptr<platform::usb::SimCamera> sim;
    std::unique_ptr<CBaseDevice> device;
};

Camera& OpenCamera()
{
    static Camera* camera = [] {
        auto* c = new Camera;
        platform::usb::SimCameraConfig config;
        config.serial = L"FUZZ0001";
        config.pacing = platform::usb::FramePacing::Manual;
        c->sim = platform::usb::SimBus::Instance().Plug(config);
        c->device = std::make_unique<CBaseDevice>();
        CapInfo info;
        info.Width = 640;
        info.Height = 480;
        int index = 1;
        HANDLE handle = nullptr;
        if (c->device->Initialize(L"fuzz", &index, &info, &handle) != 0)
            std::abort();
        return c;
    }();
    return *camera;
}

// The replies of one run, handed out in order; past the last, the camera's own replies.
class Replies {
public:
    Replies(const uint8_t* data, size_t size) : m_bytes(data, data + size) {}

    size_t Next(std::array<uint8_t, 64>& reply)
    {
        std::lock_guard lock(m_lock);
        if (m_at + kReplyRecord > m_bytes.size())
            return reply.size();
        const size_t length = m_bytes[m_at] % (reply.size() + 1);
        std::memcpy(reply.data(), m_bytes.data() + m_at + 1, reply.size());
        m_at += kReplyRecord;
        return length;
    }

private:
    std::mutex m_lock;
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};

// A decoder's verdict on bytes: what it accepted must have been one whole block, and encoding
// its fields must give those bytes back.
template <class Fields, class Encode>
void Check(std::span<const uint8_t> bytes, const std::optional<Fields>& decoded, Encode encode)
{
    if (!decoded)
        return;
    if (bytes.size() != protocol::BLOCK_SIZE)
        __builtin_trap(); // a decoder took a short block
    const protocol::Block encoded = encode(*decoded);
    if (!std::equal(encoded.begin(), encoded.end(), bytes.begin()))
        __builtin_trap(); // the fields lost or changed bytes of the block
}

// The blocks a simulated camera decodes from the library.
void DecodeRequests(std::span<const uint8_t> bytes)
{
    Check(bytes, protocol::DecodeControl(bytes), protocol::EncodeControl);
    Check(bytes, protocol::DecodeData(bytes), [](const protocol::DataBlock& block) {
        return block.write ? protocol::EncodeDataWrite(block.data) : protocol::EncodeDataRead();
    });
    Check(bytes, protocol::DecodeRawIo(bytes), protocol::EncodeRawIo);
    Check(bytes, protocol::DecodeWhiteBalanceRange(bytes), protocol::EncodeWhiteBalanceRange);
    Check(bytes, protocol::DecodeHardPoints(bytes), protocol::EncodeHardPoints);
    // A read request's data bytes mean nothing: the request goes back with them.
    Check(bytes, protocol::DecodeEeprom(bytes), [bytes](const protocol::EepromBlock& block) {
        switch (block.operation) {
        case protocol::kEepromWrite:
            return protocol::EncodeEepromWrite(block.number, block.data);
        case protocol::kFirmwareStart:
            return protocol::EncodeFirmwareStart();
        case protocol::kFirmwareChunk:
            return protocol::EncodeFirmwareChunk(block.number, block.data);
        default:
            protocol::Block read = protocol::EncodeEepromRead(block.number);
            std::copy_n(bytes.begin() + protocol::EEPROM_DATA_OFFSET, protocol::EEPROM_DATA_SIZE,
                        read.begin() + protocol::EEPROM_DATA_OFFSET);
            return read;
        }
    });
}

// The replies the device object decodes from a camera: every whole block is one.
void DecodeReplies(std::span<const uint8_t> bytes)
{
    protocol::Block request{};
    const bool whole = bytes.size() == request.size();
    if (whole)
        std::copy(bytes.begin(), bytes.end(), request.begin());
    const auto io = protocol::DecodeIoReply(bytes);
    const auto information = protocol::DecodeInformationReply(bytes);
    const auto data = protocol::DecodeDataReply(bytes);
    const auto eeprom = protocol::DecodeEepromReply(bytes);
    if (io.has_value() != whole || information.has_value() != whole || data.has_value() != whole ||
        eeprom.has_value() != whole)
        __builtin_trap(); // a reply decoder judged more than the size
    Check(bytes, io, [&](uint8_t state) { return protocol::EncodeIoReply(request, state); });
    Check(bytes, information, [&](const protocol::CameraInformation& fields) {
        return protocol::EncodeInformationReply(request, fields);
    });
    Check(bytes, eeprom, [&](const protocol::EepromReply& reply) {
        return protocol::EncodeEepromReply(request, reply.valid, reply.data);
    });
    // A data reply is a read block with the data: only the kind byte may differ.
    Check(bytes, data, [&](const protocol::DataBytes& fields) {
        protocol::Block reply = protocol::EncodeDataReply(fields);
        reply[protocol::KIND_OFFSET] = request[protocol::KIND_OFFSET];
        return reply;
    });
}

void DecodeEveryReply(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + kReplyRecord <= size; at += kReplyRecord) {
        const size_t length = data[at] % (protocol::BLOCK_SIZE + 1);
        const std::span<const uint8_t> bytes(data + at + 1, length);
        DecodeRequests(bytes);
        DecodeReplies(bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Only the camera plugged here: none from the settings.
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    pixlynx::device::SetSleepForTesting([](DWORD) {});
    platform::user::EnsureApplication();
    platform::wdm::EnsureKernelStarted();
    OpenCamera();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodeEveryReply(data, size);
    Camera& camera = OpenCamera();
    auto replies = std::make_shared<Replies>(data, size);
    camera.sim->EditReplies(
        [replies](std::array<uint8_t, 64>& reply) { return replies->Next(reply); });
    CBaseDevice& device = *camera.device;
    BYTE serial[SERIAL_NUMBER_SIZE + 1] = {};
    device.GetSerialNumber(serial);
    char version[9] = {};
    device.GetDeviceVertion(version);
    BYTE state = 0;
    device.GetIO(&state);
    BYTE eeprom[EEPROM_USER_SIZE] = {};
    device.EEProm_Get(eeprom);
    device.EEProm_Get_Test(eeprom);
    const int offset = size > 0 ? data[0] % EEPROM_USER_SIZE : 0;
    device.EEProm_GetByte(offset, static_cast<int>(EEPROM_USER_SIZE) - offset, eeprom);
    camera.sim->EditReplies({});
    return 0;
}
