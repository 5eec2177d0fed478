// The register-level model of a simulated GigE camera: the bootstrap registers of GigE Vision,
// the camera family's own registers, its configuration memory, and the answer to every GVCP
// command. It knows nothing of sockets; each front end hands it the commands it receives and
// sends what it answers.
//
// Register behaviour:
//   - bootstrap registers as GigE Vision defines them; unknown bootstrap addresses answer
//     INVALID_ADDRESS, unaligned ones BAD_ALIGNMENT, read-only ones WRITE_PROTECT on write;
//   - the control channel privilege (0x0A00): while one host holds it, writes from any other
//     host answer ACCESS_DENIED; reads are always allowed;
//   - the stream's size is the region of the profile's size registers reduced by the family's
//     binning (CamSimProfile::binning), its pixel format Mono12 while the family's
//     pixel-format register holds Mono12;
//   - the camera's own space from 0xF0000000 reads back what was written (0 before), except:
//     0xF0005300 software trigger (writing 1 emits one triggered frame), 0xF0005800 input
//     lines (read-only), 0xF0006300 video mode (also read back at 0xF0007600), the blocks
//     0xF0007000 (bad pixels, 16 words), 0xF0007400 (EEPROM, 16 words) and 0xF0007500
//     (serial number, 4 words), where the n-th write of one request fills word n and a read
//     answers with the whole block, and 0xF0007700, whose read answers with the 64-word
//     parameter block as the camera keeps it (its own little-endian image: each word's low
//     byte first) and whose write of 0 stores the current settings into it;
//   - READMEM reads the device's memory as GigE Vision defines it: the bootstrap registers
//     (0x0000..0x0FFF), the GenICam description the first URL names and the camera's own
//     registers as words. A WRITEMEM of at most four whole words to the camera's own space or
//     to writable bootstrap registers writes those registers; any other WRITEMEM reaches the
//     configuration memory (the FPGA image), which a camera of version class 2 acknowledges
//     with the data's checksum in the first status byte.
// Every register access (address, value, written or read, status) goes into the access log,
// which tests compare with what a host should have sent.
// A command repeated with the same request id from the same host is answered again from the
// stored answer and not executed twice.
//
// Thread-safe.
#pragma once

#include "camsim/CamSimProfile.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace camsim {

constexpr uint32_t kRegSoftTrigger = 0xF0005300;
constexpr uint32_t kRegTriggerControl = 0xF0005100;
constexpr uint32_t kRegInputLines = 0xF0005800;
constexpr uint32_t kRegVideoModeWrite = 0xF0006300;
constexpr uint32_t kRegVideoModeRead = 0xF0007600;
constexpr uint32_t kRegBadPixels = 0xF0007000;
constexpr uint32_t kRegEeprom = 0xF0007400;
constexpr uint32_t kRegSerialBlock = 0xF0007500;
constexpr uint32_t kRegParameterBlock = 0xF0007700;
constexpr uint32_t kRegAcquisitionStart = 0xF0F00614;
constexpr uint32_t kRegPixelFormat = 0xF0000000;
constexpr uint32_t kPixelFormatMono12 = 0x01100005;

// Where the GenICam description lies in the device's memory.
constexpr uint32_t kXmlAddress = 0x00100000;

struct RegisterAccess {
    uint32_t address = 0;
    uint32_t value = 0; // written, or answered
    bool write = false;
    uint16_t status = 0;
};

// Where and how the camera streams, as the host programmed it.
struct StreamTarget {
    bool acquiring = false;
    uint32_t ip = 0;   // network order
    uint16_t port = 0; // host order
    uint32_t packetSize = 1500;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixelFormat = 0;
    bool triggerMode = false; // frames only when triggered
};

class CamSimModel {
public:
    // ip: the camera's address, network order.
    CamSimModel(CamSimProfile profile, uint32_t ip);

    // Answers one GVCP command datagram from host (fromIp, fromPort, network order); no
    // answer for a datagram that is not a command or does not ask for one.
    std::optional<std::vector<uint8_t>> Handle(std::span<const uint8_t> datagram, uint32_t fromIp,
                                               uint16_t fromPort);

    // The 248-byte discovery answer payload.
    std::vector<uint8_t> DiscoveryRecord() const;
    StreamTarget Target() const;
    // Software triggers received since the last call, and in all.
    uint32_t TakeTriggers();
    uint32_t TriggersReceived() const;

    // Direct access for front ends and tests; the same rules as a host's access do not apply.
    uint32_t Peek(uint32_t address) const;
    void Poke(uint32_t address, uint32_t value);
    std::vector<uint8_t> Flash(uint32_t address, uint32_t size) const;
    uint32_t CommandsHandled() const;
    // Sets one word of the parameter block that a READREG of 0xF0007700 answers with.
    void SetParameterWord(uint32_t word, uint32_t value);
    // The register accesses of hosts, oldest first (at most the last 65536).
    std::vector<RegisterAccess> AccessLog() const;
    void ClearAccessLog();
    // The GenICam description the first URL names.
    const std::string& GenicamXml() const { return m_xml; }
    const CamSimProfile& Profile() const { return m_profile; }
    uint32_t Ip() const { return m_ip; }

private:
    struct Host {
        uint32_t ip = 0;
        uint16_t port = 0;
        bool operator==(const Host&) const = default;
    };

    uint16_t ReadRegister(uint32_t address, std::vector<uint32_t>* words) const;
    uint32_t Binned(uint32_t size, bool horizontal) const;
    void Log(uint32_t address, uint32_t value, bool write, uint16_t status) const;
    bool ReadMemory(uint32_t address, uint32_t count, uint8_t* out) const;
    uint16_t WriteRegister(uint32_t address, uint32_t value, const Host& host,
                           std::map<uint32_t, uint32_t>* blockIndex);
    uint16_t WriteBootstrap(uint32_t address, uint32_t value, const Host& host);
    bool IsBootstrapReadable(uint32_t address) const;
    bool IsRegisterMemoryWrite(uint32_t address, size_t bytes) const;
    void StoreSettings();
    std::vector<uint8_t> Execute(uint16_t command, uint16_t reqId, std::span<const uint8_t> payload,
                                 const Host& host);
    std::vector<uint8_t> DoReadReg(uint16_t reqId, std::span<const uint8_t> payload) const;
    std::vector<uint8_t> ReadBlockAnswer(uint32_t address, uint16_t reqId) const;
    std::vector<uint8_t> DoWriteReg(uint16_t reqId, std::span<const uint8_t> payload,
                                    const Host& host);
    std::vector<uint8_t> DoReadMem(uint16_t reqId, std::span<const uint8_t> payload) const;
    std::vector<uint8_t> DoWriteMem(uint16_t reqId, std::span<const uint8_t> payload,
                                    const Host& host);

    const CamSimProfile m_profile;
    const uint32_t m_ip;
    const int m_versionClass;

    mutable std::mutex m_lock;
    std::map<uint32_t, uint32_t> m_registers;
    std::vector<uint8_t> m_bootstrapStrings; // 0x0000..0x0FFF as bytes, for the string areas
    std::map<uint32_t, std::vector<uint32_t>> m_blocks;
    std::vector<uint8_t> m_flash;
    std::string m_xml;
    mutable std::deque<RegisterAccess> m_log;
    std::optional<Host> m_controller;
    uint32_t m_triggers = 0;
    uint32_t m_triggerTotal = 0;
    uint32_t m_commands = 0;
    Host m_lastHost;
    uint16_t m_lastReqId = 0;
    std::vector<uint8_t> m_lastAnswer;
};

} // namespace camsim
