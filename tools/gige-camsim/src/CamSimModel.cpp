// The register-level model of a simulated GigE camera.
#include "camsim/CamSimModel.h"

#include "camsim/CamSimGenicam.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GvcpCodec.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace camsim {

using namespace gigenet;

namespace {

// Answers GVCP datagrams as a camera would, from state held in memory. Handle decodes a datagram,
// recognises a repeat of the last command and passes the rest to Execute, which picks a reader or
// writer. State is split by address: bootstrap bytes, a sparse map of camera registers, block
// registers, and a flash image for larger memory writes. Handle and the public accessors take one
// lock, while the private steps rely on it being held already. Target turns the registers into
// stream settings, and Peek, Poke and the access log let a test look in from outside.
constexpr uint32_t kBootstrapSize = 0x1000;
// Camera registers start here. Register access between the end of the bootstrap area and this
// address is refused as invalid.
constexpr uint32_t kCameraSpace = 0xF0000000;
constexpr uint32_t kSpecVersion = 0x00010002; // GigE Vision 1.2
constexpr uint32_t kDeviceModeBigEndian = 0x80000000;
constexpr uint32_t kIpConfigSupported = 0x80000007;
constexpr uint32_t kIpConfigDefault = 0x00000005;
constexpr uint32_t kPrivilegeMask = 0x3;
// Bounds the access log, so a long run with constant polling does not grow without limit.
constexpr size_t kMaxLogged = 65536;
constexpr uint32_t kRegTriggerDelay = 0xF0005200;
constexpr uint32_t kRegDitherTime = 0xF0005900;
constexpr uint32_t kRegFrameRateTicks = 0xF0005A00;
constexpr uint32_t kRegFrameRateLimit = 0xF0005B00;
constexpr uint32_t kRegBinningH = 0xF0000220;
constexpr uint32_t kRegBinningV = 0xF0000230;
constexpr uint32_t kRegBinningSingle = 0xF0000400;
constexpr uint32_t kRegReadoutMode = 0xF0000200;
constexpr uint32_t kReadoutHalf = 0x111C;
constexpr uint32_t kRegReadMode = 0xF00000D0;

// One readable stretch of the bootstrap area; writable applies to commands from the network, not
// to Poke.
struct BootstrapRange {
    uint32_t start;
    uint32_t size;
    bool writable;
};

// Addresses in no range are refused by register reads and writes. A new bootstrap register needs
// an entry here as well as its bytes in the image.
constexpr BootstrapRange kBootstrapRanges[] = {
    {kRegVersion, 4, false},           {kRegDeviceMode, 4, false},
    {kRegMacHigh, 4, false},           {kRegMacLow, 4, false},
    {kRegIpConfigOptions, 4, false},   {kRegIpConfigCurrent, 4, true},
    {kRegCurrentIp, 4, false},         {kRegCurrentMask, 4, false},
    {kRegCurrentGateway, 4, false},    {kRegManufacturerName, 32, false},
    {kRegModelName, 32, false},        {kRegDeviceVersion, 32, false},
    {kRegManufacturerInfo, 48, false}, {kRegSerialNumber, 16, false},
    {kRegUserName, 16, true},          {kRegFirstUrl, 512, false},
    {kRegNetworkInterfaces, 4, false}, {kRegPersistentIp, 4, true},
    {kRegPersistentMask, 4, true},     {kRegPersistentGateway, 4, true},
    {kRegMessageChannels, 4, false},   {kRegStreamChannels, 4, false},
    {kRegGvcpCapability, 4, false},    {kRegHeartbeatTimeout, 4, true},
    {kRegGvcpConfig, 4, true},         {kRegControlPrivilege, 4, true},
    {kRegStreamPort0, 4, true},        {kRegStreamPacketSize0, 4, true},
    {kRegStreamPacketDelay0, 4, true}, {kRegStreamDestination0, 4, true},
};

const BootstrapRange* FindRange(uint32_t address)
{
    for (const BootstrapRange& range : kBootstrapRanges) {
        // The end is exclusive: a 32-byte string at 0x48 covers 0x48 to 0x67, and 0x68 already
        // belongs to the next range.
        if (address >= range.start && address < range.start + range.size) {
            return &range;
        }
    }
    return nullptr;
}

// Words a block register holds, and how many of them a read answers with.
struct BlockShape {
    uint32_t stored;
    uint32_t answered;
};

// Decides which addresses are blocks; the constructor's list has to name the same addresses,
// because readers look the block up without a check.
std::optional<BlockShape> BlockOf(uint32_t address)
{
    switch (address) {
    case kRegBadPixels:
    case kRegEeprom:
        return BlockShape{16, 16};
    case kRegSerialBlock:
        // Sixteen words can be written, but a read returns the first four.
        return BlockShape{16, 4};
    case kRegParameterBlock:
        return BlockShape{64, 64};
    default:
        return std::nullopt;
    }
}

// Copies at most size - 1 bytes, so a 40-character name in a 32-byte field keeps 31 and a final
// zero. The rest of the field is not cleared, which relies on the image starting as zeros.
void PutString(std::vector<uint8_t>& image, uint32_t offset, uint32_t size, const std::string& s)
{
    std::memcpy(image.data() + offset, s.data(), std::min<size_t>(s.size(), size - 1));
}

std::vector<uint8_t> MakeAck(uint16_t status, uint16_t answer, uint16_t id,
                             std::span<const uint8_t> payload)
{
    // Encoded into a buffer of the largest message size, then cut to the length the encoder
    // reports.
    std::vector<uint8_t> out(GVCP_MAX_MESSAGE_SIZE);
    out.resize(EncodeGvcpAck({status, answer, 0, id}, payload, out));
    return out;
}

// The index tells the sender how far a write got: entries for WRITEREG, bytes for WRITEMEM.
std::vector<uint8_t> WriteAck(uint16_t status, uint16_t answer, uint16_t id, uint32_t index)
{
    uint8_t payload[GVCP_WRITE_ACK_SIZE] = {};
    StoreBe16(payload + GVCP_WRITE_ACK_INDEX_OFFSET, static_cast<uint16_t>(index));
    return MakeAck(status, answer, id, payload);
}

} // namespace

// Derives register layout and binning from fragments of the model name, ignoring case. The three
// fields are reset first, so any earlier values in the profile are lost.
void ApplyModelFamily(CamSimProfile* profile)
{
    std::string name = profile->model;
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The order of the tests below matters, since a fragment may sit inside a longer one:
    // cmos130mg also contains cmos130m, so the longer name has to be tried first.
    const auto has = [&](const char* fragment) { return name.find(fragment) != std::string::npos; };
    profile->pixelFormatRegister = 0;
    profile->sampleBits = 12;
    profile->binning = CamSimBinning::Pair;
    if (has("ccd")) {
        profile->binning = CamSimBinning::None;
        if (has("ccd140h")) {
            profile->pixelFormatRegister = kRegPixelFormat;
        }
    } else if (has("cmos1400") || has("cmos1000")) {
        profile->binning = CamSimBinning::Single;
    } else if (has("cmos120cg") || has("cmos120mg")) {
        profile->binning = CamSimBinning::None;
    } else if (has("cmos36")) {
        profile->binning = CamSimBinning::ReadMode;
    } else if (has("cmos200") || has("cmos130mg") || has("cmos130cg")) {
        profile->pixelFormatRegister = kRegPixelFormat;
        profile->sampleBits = 10;
    } else if (has("cmos130m")) {
        profile->binning = CamSimBinning::Readout;
        profile->pixelFormatRegister = kRegPixelFormat;
        profile->sampleBits = 10;
    }
}

// The output size of a region under the family's binning.
uint32_t CamSimModel::Binned(uint32_t size, bool horizontal) const
{
    const auto reg = [&](uint32_t address) {
        const auto it = m_registers.find(address);
        return it == m_registers.end() ? 0u : it->second;
    };
    // The schemes below are reduced to one code: 1 halves, 3 quarters, anything else leaves the
    // size alone.
    uint32_t code = 0;
    switch (m_profile.binning) {
    case CamSimBinning::None:
        return size;
    case CamSimBinning::Pair:
        // The one scheme here with separate registers for the two directions; the others apply the
        // same code to width and height.
        code = reg(horizontal ? kRegBinningH : kRegBinningV);
        break;
    case CamSimBinning::Single:
        code = reg(kRegBinningSingle);
        break;
    case CamSimBinning::Readout:
        code = reg(kRegReadoutMode) == kReadoutHalf ? 1 : 0;
        break;
    case CamSimBinning::ReadMode: {
        // Bits 2 and 3 select the mode: 4 gives half, 8 gives a quarter, and 0 or 12 gives full
        // size.
        const uint32_t bits = reg(kRegReadMode) & 0xC;
        code = bits == 4 ? 1 : bits == 8 ? 3 : 0;
        break;
    }
    }
    // Rounds up, so a partial group still yields a pixel: 5 halved is 3, and 10 quartered is 3.
    return code == 1 ? (size + 1) / 2 : code == 3 ? (size + 3) / 4 : size;
}

// Sorts firmware into 0, 1 or 2 from the characters at positions 1, 3 and 5. For V4.5.2 these are
// 4, 5 and 2, giving class 2; V4.5.1 gives 1 and V4.4.2 gives 0.
int VersionClass(const std::string& version)
{
    // A position past the end counts as -48, below every digit, so a short or empty version falls
    // into a lower class instead of being read out of bounds.
    auto digit = [&](size_t n) { return n < version.size() ? version[n] - '0' : -'0'; };
    if (digit(1) < 4 || digit(3) < 5) {
        return 0;
    }
    return digit(5) < 2 ? 1 : 2;
}

// The version class, flash and XML are built from m_profile, which therefore has to be declared
// before them: members are initialised in declaration order. Flash starts as 0xFF bytes, like
// erased memory.
CamSimModel::CamSimModel(CamSimProfile profile, uint32_t ip)
    : m_profile(std::move(profile)), m_ip(ip), m_versionClass(VersionClass(m_profile.version)),
      m_bootstrapStrings(kBootstrapSize, 0), m_flash(m_profile.flashBytes, 0xFF),
      m_xml(MakeGenicamXml(m_profile))
{
    std::vector<uint8_t>& b = m_bootstrapStrings;
    const auto& mac = m_profile.mac;
    StoreBe32(b.data() + kRegVersion, kSpecVersion);
    StoreBe32(b.data() + kRegDeviceMode, kDeviceModeBigEndian);
    // The address is split as two high bytes and four low ones: 00:11:22:33:44:55 gives 0x00000011
    // and 0x22334455.
    StoreBe32(b.data() + kRegMacHigh, static_cast<uint32_t>(mac[0] << 8 | mac[1]));
    StoreBe32(b.data() + kRegMacLow,
              static_cast<uint32_t>(mac[2]) << 24 | mac[3] << 16 | mac[4] << 8 | mac[5]);
    StoreBe32(b.data() + kRegIpConfigOptions, kIpConfigSupported);
    StoreBe32(b.data() + kRegIpConfigCurrent, kIpConfigDefault);
    // The address is already in network order, so its bytes are copied as they are; StoreBe32
    // would swap them on a little-endian host. Mask and gateway are ordinary numbers and do need
    // it.
    std::memcpy(b.data() + kRegCurrentIp, &m_ip, 4);
    StoreBe32(b.data() + kRegCurrentMask, m_profile.mask);
    StoreBe32(b.data() + kRegCurrentGateway, m_profile.gateway);
    PutString(b, kRegManufacturerName, 32, m_profile.manufacturer);
    PutString(b, kRegModelName, 32, m_profile.model);
    PutString(b, kRegDeviceVersion, 32, m_profile.version);
    PutString(b, kRegManufacturerInfo, 48, m_profile.manufacturerInfo);
    PutString(b, kRegSerialNumber, 16, m_profile.serial);
    PutString(b, kRegUserName, 16, m_profile.userName);
    // Needs the finished XML, because the URL carries its size.
    PutString(b, kRegFirstUrl, 512, GenicamUrl(kXmlAddress, m_xml.size()));
    StoreBe32(b.data() + kRegNetworkInterfaces, 1);
    StoreBe32(b.data() + kRegStreamChannels, 1);
    StoreBe32(b.data() + kRegHeartbeatTimeout, 3000);
    StoreBe32(b.data() + kRegStreamPacketSize0, 1500);
    m_registers[kRegVideoModeRead] = m_profile.videoMode;
    // The region starts at the full sensor. Registers not set here are absent from the map and
    // read as 0.
    m_registers[m_profile.widthRegister] = m_profile.sensorWidth;
    m_registers[m_profile.heightRegister] = m_profile.sensorHeight;
    for (uint32_t address : {kRegBadPixels, kRegEeprom, kRegSerialBlock, kRegParameterBlock}) {
        m_blocks[address].assign(BlockOf(address)->stored, 0);
    }
}

// Mostly copied from the bootstrap image, so a user name written at run time shows up in the next
// discovery. Takes no lock itself; Execute calls it with the lock held.
std::vector<uint8_t> CamSimModel::DiscoveryRecord() const
{
    const std::vector<uint8_t>& b = m_bootstrapStrings;
    std::vector<uint8_t> record(DISCOVERY_ACK_SIZE, 0);
    std::memcpy(record.data() + DISCOVERY_SPEC_VERSION_OFFSET, b.data() + kRegVersion, 4);
    std::memcpy(record.data() + DISCOVERY_DEVICE_MODE_OFFSET, b.data() + kRegDeviceMode, 4);
    std::memcpy(record.data() + DISCOVERY_MAC_OFFSET, m_profile.mac.data(), 6);
    std::memcpy(record.data() + DISCOVERY_IP_CONFIG_OPTIONS_OFFSET, b.data() + kRegIpConfigOptions,
                4);
    std::memcpy(record.data() + DISCOVERY_IP_CONFIG_CURRENT_OFFSET, b.data() + kRegIpConfigCurrent,
                4);
    std::memcpy(record.data() + DISCOVERY_CURRENT_IP_OFFSET, b.data() + kRegCurrentIp, 4);
    std::memcpy(record.data() + DISCOVERY_SUBNET_MASK_OFFSET, b.data() + kRegCurrentMask, 4);
    std::memcpy(record.data() + DISCOVERY_GATEWAY_OFFSET, b.data() + kRegCurrentGateway, 4);
    std::memcpy(record.data() + DISCOVERY_MANUFACTURER_OFFSET, b.data() + kRegManufacturerName, 32);
    std::memcpy(record.data() + DISCOVERY_MODEL_OFFSET, b.data() + kRegModelName, 32);
    std::memcpy(record.data() + DISCOVERY_VERSION_OFFSET, b.data() + kRegDeviceVersion, 32);
    std::memcpy(record.data() + DISCOVERY_MANUFACTURER_INFO_OFFSET, b.data() + kRegManufacturerInfo,
                48);
    std::memcpy(record.data() + DISCOVERY_SERIAL_OFFSET, b.data() + kRegSerialNumber, 16);
    std::memcpy(record.data() + DISCOVERY_USER_NAME_OFFSET, b.data() + kRegUserName, 16);
    return record;
}

std::optional<std::vector<uint8_t>> CamSimModel::Handle(std::span<const uint8_t> datagram,
                                                        uint32_t fromIp, uint16_t fromPort)
{
    GvcpCommandHeader header;
    std::span<const uint8_t> payload;
    // Undecodable datagrams get no answer and are not counted.
    if (DecodeGvcpCommand(datagram, &header, &payload) != GvcpDecodeError::None) {
        return std::nullopt;
    }
    const Host host{fromIp, fromPort};
    std::lock_guard lock(m_lock);
    m_commands++;
    // A sender that missed the answer repeats its command with the same id. Returning the stored
    // answer avoids running it twice, which would, for example, count one software trigger as two.
    // Only the latest command is remembered, and the host includes the port.
    if (host == m_lastHost && header.reqId == m_lastReqId && !m_lastAnswer.empty()) {
        return m_lastAnswer;
    }
    std::vector<uint8_t> answer = Execute(header.command, header.reqId, payload, host);
    m_lastHost = host;
    m_lastReqId = header.reqId;
    m_lastAnswer = answer;
    // Checked after execution: a command that asks for no acknowledgement still takes effect.
    if ((header.flags & kGvcpFlagAckRequired) == 0) {
        return std::nullopt;
    }
    return answer;
}

std::vector<uint8_t> CamSimModel::Execute(uint16_t command, uint16_t reqId,
                                          std::span<const uint8_t> payload, const Host& host)
{
    switch (command) {
    case kGvcpDiscoveryCmd: {
        const std::vector<uint8_t> record = DiscoveryRecord();
        return MakeAck(kGvcpStatusSuccess, kGvcpDiscoveryAck, reqId, record);
    }
    case kGvcpReadRegCmd:
        return DoReadReg(reqId, payload);
    case kGvcpWriteRegCmd:
        return DoWriteReg(reqId, payload, host);
    case kGvcpReadMemCmd:
        return DoReadMem(reqId, payload);
    case kGvcpWriteMemCmd:
        return DoWriteMem(reqId, payload, host);
    default:
        // In GVCP an acknowledge code is the command code plus one, so even an unknown command
        // gets a matching answer.
        return MakeAck(kGvcpStatusNotImplemented, static_cast<uint16_t>(command + 1), reqId, {});
    }
}

// Short writes of whole words to the camera's registers (its own space, or the bootstrap's
// writable registers) set those registers; any other memory write, a configuration chunk,
// goes to the configuration memory.
bool CamSimModel::IsRegisterMemoryWrite(uint32_t address, size_t bytes) const
{
    // Up to four aligned words count as register writes: 16 bytes qualify, 20 or 6 do not.
    if (bytes == 0 || bytes > 16 || bytes % 4 != 0 || address % 4 != 0) {
        return false;
    }
    if (address >= kCameraSpace) {
        return true;
    }
    // Every word has to be writable. A single read-only or unlisted one sends the whole write to
    // configuration memory, whose low addresses overlap the bootstrap area.
    for (size_t offset = 0; offset < bytes; offset += 4) {
        const BootstrapRange* range = FindRange(address + static_cast<uint32_t>(offset));
        if (range == nullptr || !range->writable) {
            return false;
        }
    }
    return true;
}

bool CamSimModel::IsBootstrapReadable(uint32_t address) const
{
    return FindRange(address) != nullptr;
}

// Appends one word to words on success and nothing on failure, so callers may use the last element
// only after checking the status.
uint16_t CamSimModel::ReadRegister(uint32_t address, std::vector<uint32_t>* words) const
{
    if (address % 4 != 0) {
        return kGvcpStatusBadAlignment;
    }
    if (address < kBootstrapSize) {
        if (!IsBootstrapReadable(address)) {
            return kGvcpStatusInvalidAddress;
        }
        words->push_back(LoadBe32(m_bootstrapStrings.data() + address));
        return kGvcpStatusSuccess;
    }
    if (address < kCameraSpace) {
        return kGvcpStatusInvalidAddress;
    }
    // A register never written reads as 0 and succeeds, rather than being reported as missing.
    const auto it = m_registers.find(address);
    words->push_back(it == m_registers.end() ? 0 : it->second);
    return kGvcpStatusSuccess;
}

void CamSimModel::Log(uint32_t address, uint32_t value, bool write, uint16_t status) const
{
    // The oldest entry makes room for the new one, so the log holds the latest 65536 accesses.
    if (m_log.size() == kMaxLogged) {
        m_log.pop_front();
    }
    m_log.push_back({address, value, write, status});
}

// A block register answers with the whole block; the parameter block is the camera's own
// little-endian image of its words.
std::vector<uint8_t> CamSimModel::ReadBlockAnswer(uint32_t address, uint16_t reqId) const
{
    const std::vector<uint32_t>& stored = m_blocks.at(address);
    const uint32_t answered = BlockOf(address)->answered;
    std::vector<uint8_t> bytes(answered * 4);
    for (uint32_t i = 0; i < answered; ++i) {
        if (address == kRegParameterBlock) {
            // Least significant byte first: 0x11223344 goes out as 44 33 22 11, while other blocks
            // send 11 22 33 44.
            for (int b = 0; b < 4; ++b) {
                bytes[4 * i + b] = static_cast<uint8_t>(stored[i] >> (8 * b));
            }
        } else {
            StoreBe32(bytes.data() + 4 * i, stored[i]);
        }
    }
    // The whole block is logged as one access, with its first word as the value.
    Log(address, stored[0], false, kGvcpStatusSuccess);
    return MakeAck(kGvcpStatusSuccess, kGvcpReadRegAck, reqId, bytes);
}

std::vector<uint8_t> CamSimModel::DoReadReg(uint16_t reqId, std::span<const uint8_t> payload) const
{
    size_t count = 0;
    if (!DecodeReadRegPayload(payload, &count)) {
        return MakeAck(kGvcpStatusInvalidParameter, kGvcpReadRegAck, reqId, {});
    }
    const uint32_t first = LoadBe32(payload.data());
    // Only a read of a single address gets the block answer; within a longer list the same address
    // is treated as a plain register.
    if (count == 1 && BlockOf(first)) {
        return ReadBlockAnswer(first, reqId);
    }
    std::vector<uint32_t> words;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t address = LoadBe32(payload.data() + 4 * i);
        const uint16_t status = ReadRegister(address, &words);
        Log(address, status == kGvcpStatusSuccess ? words.back() : 0, false, status);
        if (status != kGvcpStatusSuccess) {
            // One bad address fails the whole read: words already gathered are dropped and the
            // answer carries no data.
            return MakeAck(status, kGvcpReadRegAck, reqId, {});
        }
    }
    std::vector<uint8_t> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) {
        StoreBe32(bytes.data() + 4 * i, words[i]);
    }
    return MakeAck(kGvcpStatusSuccess, kGvcpReadRegAck, reqId, bytes);
}

uint16_t CamSimModel::WriteBootstrap(uint32_t address, uint32_t value, const Host& host)
{
    const BootstrapRange* range = FindRange(address);
    if (range == nullptr) {
        return kGvcpStatusInvalidAddress;
    }
    if (!range->writable) {
        return kGvcpStatusWriteProtect;
    }
    // Either of the two low bits makes the sender the controller, and clearing both releases
    // control. WriteRegister has already turned away other hosts, so control can be taken only
    // when free and released only by its holder.
    if (address == kRegControlPrivilege) {
        if ((value & kPrivilegeMask) != 0) {
            m_controller = host;
        } else {
            m_controller.reset();
        }
    }
    StoreBe32(m_bootstrapStrings.data() + address, value);
    return kGvcpStatusSuccess;
}

// The settings the camera keeps in its parameter block, in the words of its layout.
void CamSimModel::StoreSettings()
{
    std::vector<uint32_t>& block = m_blocks[kRegParameterBlock];
    const auto reg = [&](uint32_t address) {
        const auto it = m_registers.find(address);
        return it == m_registers.end() ? 0u : it->second;
    };
    // The indices are positions in the block as ReadBlockAnswer sends it; words not assigned here
    // keep what they held.
    block[1] = reg(m_profile.widthRegister);
    block[2] = reg(m_profile.heightRegister);
    block[23] = reg(kRegDitherTime);
    block[26] = reg(kRegFrameRateTicks);
    block[27] = reg(kRegFrameRateLimit);
    block[28] = reg(kRegTriggerDelay);
}

// Order of checks: alignment, then control, then address. blockIndex counts the writes to each
// block address within one command and has to start empty for every command.
uint16_t CamSimModel::WriteRegister(uint32_t address, uint32_t value, const Host& host,
                                    std::map<uint32_t, uint32_t>* blockIndex)
{
    if (address % 4 != 0) {
        return kGvcpStatusBadAlignment;
    }
    // With no controller anyone may write. Once there is one, every other address and port pair is
    // refused, even for the privilege register.
    if (m_controller && !(*m_controller == host)) {
        return kGvcpStatusAccessDenied;
    }
    if (address < kBootstrapSize) {
        return WriteBootstrap(address, value, host);
    }
    if (address < kCameraSpace) {
        return kGvcpStatusInvalidAddress;
    }
    if (const std::optional<BlockShape> block = BlockOf(address);
        block && address != kRegParameterBlock) {
        // Repeated writes to one block address fill successive words: three in a command set words
        // 0, 1 and 2, and the next command starts again at 0. Writes beyond the block succeed but
        // are dropped.
        const uint32_t index = (*blockIndex)[address]++;
        if (index < block->stored) {
            m_blocks[address][index] = value;
        }
        return kGvcpStatusSuccess;
    }
    switch (address) {
    case kRegSoftTrigger:
        // Only the value 1 fires. One count is drained by TakeTriggers, the other keeps the total;
        // the register itself is not stored.
        m_triggers += value == 1 ? 1 : 0;
        m_triggerTotal += value == 1 ? 1 : 0;
        return kGvcpStatusSuccess;
    case kRegInputLines:
    case kRegVideoModeRead:
        return kGvcpStatusWriteProtect;
    case kRegParameterBlock:
        // Writing 0 is the command to save the current settings into the block; other values are
        // refused and change nothing.
        if (value != 0) {
            return kGvcpStatusInvalidParameter;
        }
        StoreSettings();
        return kGvcpStatusSuccess;
    case kRegVideoModeWrite:
        // The mode is written at one address and read back at another, so the value is stored
        // under both.
        m_registers[kRegVideoModeRead] = value;
        break;
    default:
        break;
    }
    m_registers[address] = value;
    return kGvcpStatusSuccess;
}

std::vector<uint8_t> CamSimModel::DoWriteReg(uint16_t reqId, std::span<const uint8_t> payload,
                                             const Host& host)
{
    size_t count = 0;
    if (!DecodeWriteRegPayload(payload, &count)) {
        return WriteAck(kGvcpStatusInvalidParameter, kGvcpWriteRegAck, reqId, 0);
    }
    std::map<uint32_t, uint32_t> blockIndex;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t address = LoadBe32(payload.data() + 8 * i);
        const uint32_t value = LoadBe32(payload.data() + 8 * i + 4);
        const uint16_t status = WriteRegister(address, value, host, &blockIndex);
        Log(address, value, true, status);
        if (status != kGvcpStatusSuccess) {
            // Stops at the first failure without undoing earlier writes. If the second of three is
            // refused, the index is 1, the first stays in force and the third is not tried.
            return WriteAck(status, kGvcpWriteRegAck, reqId, static_cast<uint32_t>(i));
        }
    }
    return WriteAck(kGvcpStatusSuccess, kGvcpWriteRegAck, reqId, static_cast<uint32_t>(count));
}

// The device's memory as READMEM sees it: the bootstrap registers and the description.
bool CamSimModel::ReadMemory(uint32_t address, uint32_t count, uint8_t* out) const
{
    // Computed in 64 bits so that an address near the top of the range cannot wrap round to a
    // small end and pass the check.
    const uint64_t end = static_cast<uint64_t>(address) + count;
    if (end <= kBootstrapSize) {
        // Raw bytes, with no table lookup or alignment rule: bootstrap gaps that a register read
        // refuses are readable here.
        std::memcpy(out, m_bootstrapStrings.data() + address, count);
        return true;
    }
    if (address >= kXmlAddress && end <= kXmlAddress + static_cast<uint64_t>(m_xml.size())) {
        std::memcpy(out, m_xml.data() + (address - kXmlAddress), count);
        return true;
    }
    // The camera's own registers read as memory: whole words, in network order.
    if (address < kCameraSpace || address % 4 != 0 || count % 4 != 0) {
        return false;
    }
    for (uint32_t offset = 0; offset < count; offset += 4) {
        const auto it = m_registers.find(address + offset);
        const uint32_t value = it == m_registers.end() ? 0 : it->second;
        StoreBe32(out + offset, value);
        Log(address + offset, value, false, kGvcpStatusSuccess);
    }
    return true;
}

std::vector<uint8_t> CamSimModel::DoReadMem(uint16_t reqId, std::span<const uint8_t> payload) const
{
    uint32_t address = 0;
    uint16_t count = 0;
    if (!DecodeReadMemPayload(payload, &address, &count)) {
        return MakeAck(kGvcpStatusInvalidParameter, kGvcpReadMemAck, reqId, {});
    }
    // The answer repeats the address ahead of the data, and ReadMemory fills in the rest directly.
    std::vector<uint8_t> answer(GVCP_MEM_DATA_OFFSET + count);
    StoreBe32(answer.data() + GVCP_MEM_ADDRESS_OFFSET, address);
    if (!ReadMemory(address, count, answer.data() + GVCP_MEM_DATA_OFFSET)) {
        return MakeAck(kGvcpStatusInvalidAddress, kGvcpReadMemAck, reqId, {});
    }
    return MakeAck(kGvcpStatusSuccess, kGvcpReadMemAck, reqId, answer);
}

std::vector<uint8_t> CamSimModel::DoWriteMem(uint16_t reqId, std::span<const uint8_t> payload,
                                             const Host& host)
{
    uint32_t address = 0;
    std::span<const uint8_t> data;
    if (!DecodeWriteMemPayload(payload, &address, &data)) {
        return WriteAck(kGvcpStatusInvalidParameter, kGvcpWriteMemAck, reqId, 0);
    }
    // Needed here as well as in WriteRegister, because the configuration memory path below has no
    // control check of its own.
    if (m_controller && !(*m_controller == host)) {
        return WriteAck(kGvcpStatusAccessDenied, kGvcpWriteMemAck, reqId, 0);
    }
    if (IsRegisterMemoryWrite(address, data.size())) {
        std::map<uint32_t, uint32_t> blockIndex;
        for (size_t offset = 0; offset < data.size(); offset += 4) {
            const uint32_t value = LoadBe32(data.data() + offset);
            const uint16_t status =
                WriteRegister(address + static_cast<uint32_t>(offset), value, host, &blockIndex);
            Log(address + static_cast<uint32_t>(offset), value, true, status);
            if (status != kGvcpStatusSuccess) {
                // The index is the byte offset of the failing word: a refusal at the third word
                // reports 8, with the first two already written.
                return WriteAck(status, kGvcpWriteMemAck, reqId, static_cast<uint32_t>(offset));
            }
        }
        return WriteAck(kGvcpStatusSuccess, kGvcpWriteMemAck, reqId,
                        static_cast<uint32_t>(data.size()));
    }
    if (static_cast<uint64_t>(address) + data.size() > m_flash.size()) {
        return WriteAck(kGvcpStatusInvalidAddress, kGvcpWriteMemAck, reqId, 0);
    }
    std::memcpy(m_flash.data() + address, data.data(), data.size());
    uint8_t checksum = 0;
    // The sum wraps at 256: bytes F0 and 20 add up to 0x110, leaving 0x10 and a status of 0x1000.
    // A non-zero status is therefore not an error in this case.
    for (uint8_t byte : data) {
        checksum = static_cast<uint8_t>(checksum + byte);
    }
    // Cameras of the newer firmware echo the checksum of the data in the first status byte.
    const uint16_t status = m_versionClass >= 2 ? static_cast<uint16_t>(checksum << 8) : 0;
    return WriteAck(status, kGvcpWriteMemAck, reqId, static_cast<uint32_t>(data.size()));
}

// Takes one consistent snapshot under the lock, so a stream never sees half of a register update
// made by a single command.
StreamTarget CamSimModel::Target() const
{
    std::lock_guard lock(m_lock);
    StreamTarget target;
    const auto reg = [&](uint32_t address) {
        const auto it = m_registers.find(address);
        return it == m_registers.end() ? 0u : it->second;
    };
    target.acquiring = reg(kRegAcquisitionStart) == 1;
    const uint32_t destination = LoadBe32(m_bootstrapStrings.data() + kRegStreamDestination0);
    // The register value is a plain number after loading; htonl puts it back into network order
    // for socket use.
    target.ip = htonl(destination);
    target.port =
        static_cast<uint16_t>(LoadBe32(m_bootstrapStrings.data() + kRegStreamPort0) & 0xFFFF);
    target.packetSize = LoadBe32(m_bootstrapStrings.data() + kRegStreamPacketSize0) & 0xFFFF;
    const uint32_t width = reg(m_profile.widthRegister);
    const uint32_t height = reg(m_profile.heightRegister);
    // Zero means the full sensor, and larger values are clamped before binning: a width of 1000 on
    // a 640 sensor becomes 640, or 320 when halved.
    target.width =
        Binned(width == 0 ? m_profile.sensorWidth : std::min(width, m_profile.sensorWidth), true);
    target.height = Binned(
        height == 0 ? m_profile.sensorHeight : std::min(height, m_profile.sensorHeight), false);
    target.pixelFormat = m_profile.pixelFormat;
    // The register can only switch the stream to Mono12; any other content leaves the profile's
    // format.
    if (m_profile.pixelFormatRegister != 0 &&
        reg(m_profile.pixelFormatRegister) == kPixelFormatMono12) {
        target.pixelFormat = kPixelFormatMono12;
    }
    target.triggerMode = (reg(kRegTriggerControl) & 0x3) != 0;
    return target;
}

// Reads and clears in one locked step, so a trigger arriving meanwhile is left for the next call
// and none is handed out twice.
uint32_t CamSimModel::TakeTriggers()
{
    std::lock_guard lock(m_lock);
    const uint32_t triggers = m_triggers;
    m_triggers = 0;
    return triggers;
}

// Unlike TakeTriggers this clears nothing, so it covers the model's whole lifetime.
uint32_t CamSimModel::TriggersReceived() const
{
    std::lock_guard lock(m_lock);
    return m_triggerTotal;
}

// Looks at a word without logging it or checking the bootstrap table. A block address gives the
// block's first word.
uint32_t CamSimModel::Peek(uint32_t address) const
{
    std::lock_guard lock(m_lock);
    if (address < kBootstrapSize && address % 4 == 0) {
        return LoadBe32(m_bootstrapStrings.data() + address);
    }
    if (const auto block = m_blocks.find(address); block != m_blocks.end()) {
        return block->second[0];
    }
    const auto it = m_registers.find(address);
    return it == m_registers.end() ? 0 : it->second;
}

// Bypasses write protection, control and the log, so a test can set registers that WriteRegister
// refuses, such as the input lines. Block contents are not reached this way; SetParameterWord does
// that for the parameter block.
void CamSimModel::Poke(uint32_t address, uint32_t value)
{
    std::lock_guard lock(m_lock);
    if (address < kBootstrapSize && address % 4 == 0) {
        StoreBe32(m_bootstrapStrings.data() + address, value);
    } else {
        m_registers[address] = value;
    }
}

// Returns an empty vector if any part lies outside the memory, not a shortened one.
std::vector<uint8_t> CamSimModel::Flash(uint32_t address, uint32_t size) const
{
    std::lock_guard lock(m_lock);
    if (static_cast<uint64_t>(address) + size > m_flash.size()) {
        return {};
    }
    return std::vector<uint8_t>(m_flash.begin() + address, m_flash.begin() + address + size);
}

// Sets one word of the 64 as it will be read back; an index of 64 or more is ignored.
void CamSimModel::SetParameterWord(uint32_t word, uint32_t value)
{
    std::lock_guard lock(m_lock);
    std::vector<uint32_t>& block = m_blocks[kRegParameterBlock];
    if (word < block.size()) {
        block[word] = value;
    }
}

// Returns a copy, oldest first, which stays valid while further commands are logged.
std::vector<RegisterAccess> CamSimModel::AccessLog() const
{
    std::lock_guard lock(m_lock);
    return std::vector<RegisterAccess>(m_log.begin(), m_log.end());
}

void CamSimModel::ClearAccessLog()
{
    std::lock_guard lock(m_lock);
    m_log.clear();
}

// Repeats answered from the stored answer are included, so this can exceed the number of commands
// executed.
uint32_t CamSimModel::CommandsHandled() const
{
    std::lock_guard lock(m_lock);
    return m_commands;
}

} // namespace camsim
