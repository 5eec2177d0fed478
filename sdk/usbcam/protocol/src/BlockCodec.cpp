// The command blocks of the camera protocol: encoders and bounds-checked decoders.
#include "protocol/BlockCodec.h"

#include "protocol/ByteOrder.h"

#include <algorithm>

namespace pixlynx::protocol {
namespace {

// Converts between the structs of the camera protocol and its fixed-size command blocks. Encoders
// start from a zeroed block stamped with its kind or, for replies, from a copy of the request or a
// fresh block, and then place fields at fixed offsets. Decoders that take a span check the length
// before they read a byte and return nothing instead of a partly filled struct; those for requests
// also check the kind, while those for replies check only the length. No state is kept between
// calls. The helpers do not check offsets, so callers must pass areas that lie inside a block.
bool AllZero(const Block& block, size_t offset, size_t count)
{
    return std::all_of(block.begin() + offset, block.begin() + offset + count,
                       [](uint8_t b) { return b == 0; });
}

// The bytes as one block when they are exactly one block long.
std::optional<Block> WholeBlock(std::span<const uint8_t> bytes)
{
    // This exact match is the bounds check for every span decoder below: shorter input would leave
    // part of the block unset, longer input would overrun it.
    if (bytes.size() != BLOCK_SIZE) {
        return std::nullopt;
    }
    Block block;
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

// A whole block of the kind.
std::optional<Block> BlockOfKind(std::span<const uint8_t> bytes, uint8_t kind)
{
    auto block = WholeBlock(bytes);
    // The length test has to come first, because an empty optional must not be dereferenced.
    if (!block || (*block)[KIND_OFFSET] != kind) {
        return std::nullopt;
    }
    return block;
}

// A block of the kind whose bytes from end on are all zero.
std::optional<Block> BlockOfKindEndingAt(std::span<const uint8_t> bytes, uint8_t kind, size_t end)
{
    auto block = BlockOfKind(bytes, kind);
    // Rejecting set bytes past the fields keeps the decoder strict: it accepts only what the
    // matching encoder leaves there, which is zero.
    if (!block || !AllZero(*block, end, BLOCK_SIZE - end)) {
        return std::nullopt;
    }
    return block;
}

Block KindBlock(uint8_t kind)
{
    // The braces zero the whole block. Encoders rely on this for the bytes they do not set, as
    // several decoders refuse a block with stray bytes.
    Block block{};
    block[KIND_OFFSET] = kind;
    return block;
}

// N is deduced from the destination array, so the field's type alone decides how many bytes are
// read; resizing that type changes the layout.
template <size_t N>
void CopyOut(const Block& block, size_t offset, std::array<uint8_t, N>* out)
{
    std::copy_n(block.begin() + offset, N, out->begin());
}

template <size_t N>
void CopyIn(const std::array<uint8_t, N>& in, size_t offset, Block* block)
{
    std::copy(in.begin(), in.end(), block->begin() + offset);
}

Block EepromBlockOf(uint8_t operation, uint8_t number)
{
    Block block = KindBlock(kKindEeprom);
    block[EEPROM_OPERATION_OFFSET] = operation;
    block[EEPROM_NUMBER_OFFSET] = number;
    return block;
}

// Applies the rules that depend on the operation, after the caller has checked length and kind.
// Block numbers count from 1, so 0 fails for every operation.
bool EepromConsistent(const Block& block)
{
    const uint8_t operation = block[EEPROM_OPERATION_OFFSET];
    const uint8_t number = block[EEPROM_NUMBER_OFFSET];
    if (block[1] != 0) {
        return false;
    }
    switch (operation) {
    case kEepromRead:
    case kEepromWrite:
        return number >= 1 && number <= EEPROM_BLOCK_COUNT;
    case kFirmwareStart:
        // A start carries no payload, so it must look exactly as EncodeFirmwareStart builds it:
        // number 1 and zero data.
        return number == 1 && AllZero(block, EEPROM_DATA_OFFSET, EEPROM_DATA_SIZE);
    case kFirmwareChunk:
        // The number is one byte, so chunks run from 1 to 255; a counter stepping on from 255
        // would wrap to 0 and be refused here.
        return number != 0;
    default:
        return false;
    }
}

} // namespace

Block ControlTemplate()
{
    Block block = KindBlock(kKindControl);
    block[CONTROL_CODE_OFFSET] = kCodeApply;
    PutU32(block.data(), CONTROL_MARKER_OFFSET, kControlMarker);
    return block;
}

void SetControlCode(Block* block, uint8_t code)
{
    (*block)[CONTROL_CODE_OFFSET] = code;
}

void SetControlArgument(Block* block, uint8_t argument)
{
    (*block)[CONTROL_ARGUMENT_OFFSET] = argument;
}

// PutSettingsImage leaves this byte alone, so the run state has to be set separately from the
// image.
void SetRunState(Block* block, uint8_t runState)
{
    (*block)[CONTROL_RUN_STATE_OFFSET] = runState;
}

void PutSerialNumber(Block* block, const SerialNumber& serial)
{
    CopyIn(serial, SERIAL_WRITE_OFFSET, block);
}

Block EncodeControl(const ControlBlock& control)
{
    Block block = ControlTemplate();
    SetControlCode(&block, control.code);
    SetControlArgument(&block, control.argument);
    // The image goes in before the serial number, run state and kept bytes, so wherever areas
    // overlap the later, more specific write wins.
    PutSettingsImage(control.image, &block);
    if (control.code == kCodeWriteSerial) {
        PutSerialNumber(&block, control.serialNumber);
    }
    SetRunState(&block, control.runState);
    // The image writer skips bytes 44-47, so without this copy they would keep the template's
    // values instead of the caller's.
    CopyIn(control.kept, IMAGE_KEPT_OFFSET, &block);
    return block;
}

std::optional<ControlBlock> DecodeControl(std::span<const uint8_t> bytes)
{
    auto block = BlockOfKind(bytes, kKindControl);
    // Besides the kind, byte 1, the marker and the reserved area must match what ControlTemplate
    // produces.
    if (!block || (*block)[1] != 0 ||
        GetU32(block->data(), CONTROL_MARKER_OFFSET) != kControlMarker ||
        !AllZero(*block, CONTROL_RESERVED_OFFSET, CONTROL_RESERVED_SIZE)) {
        return std::nullopt;
    }
    ControlBlock control;
    control.code = (*block)[CONTROL_CODE_OFFSET];
    control.argument = (*block)[CONTROL_ARGUMENT_OFFSET];
    control.runState = (*block)[CONTROL_RUN_STATE_OFFSET];
    control.image = GetSettingsImage(*block);
    // The serial area is read whatever the code is. It is meaningful only with kCodeWriteSerial,
    // the one code for which EncodeControl fills it.
    CopyOut(*block, SERIAL_WRITE_OFFSET, &control.serialNumber);
    CopyOut(*block, IMAGE_KEPT_OFFSET, &control.kept);
    return control;
}

Block EncodeIoReply(const Block& request, uint8_t state)
{
    // Starting from the request echoes all its other bytes back to the sender.
    Block reply = request;
    reply[IO_STATE_OFFSET] = state;
    return reply;
}

std::optional<uint8_t> DecodeIoReply(std::span<const uint8_t> bytes)
{
    // Only the length is checked, so the caller must know that these bytes answer an IO request.
    auto block = WholeBlock(bytes);
    if (!block) {
        return std::nullopt;
    }
    return (*block)[IO_STATE_OFFSET];
}

Block EncodeInformationReply(const Block& request, const CameraInformation& information)
{
    Block reply = request;
    CopyIn(information.serialNumber, INFO_SERIAL_OFFSET, &reply);
    CopyIn(information.firmwareVersion, INFO_VERSION_OFFSET, &reply);
    return reply;
}

std::optional<CameraInformation> DecodeInformationReply(std::span<const uint8_t> bytes)
{
    auto block = WholeBlock(bytes);
    if (!block) {
        return std::nullopt;
    }
    CameraInformation information;
    CopyOut(*block, INFO_SERIAL_OFFSET, &information.serialNumber);
    CopyOut(*block, INFO_VERSION_OFFSET, &information.firmwareVersion);
    return information;
}

Block EncodeDataRead()
{
    return KindBlock(kKindDataRead);
}

Block EncodeDataWrite(const DataBytes& data)
{
    Block block = KindBlock(kKindDataWrite);
    CopyIn(data, DATA_OFFSET, &block);
    return block;
}

std::optional<DataBlock> DecodeData(std::span<const uint8_t> bytes)
{
    auto block = WholeBlock(bytes);
    if (!block) {
        return std::nullopt;
    }
    DataBlock decoded;
    switch ((*block)[KIND_OFFSET]) {
    case kKindDataWrite:
        decoded.write = true;
        CopyOut(*block, DATA_OFFSET, &decoded.data);
        return decoded;
    case kKindDataRead:
        // A read request has an empty data area. A reply from EncodeDataReply has the same kind,
        // so one with any data byte set is refused here and belongs to DecodeDataReply.
        if (!AllZero(*block, DATA_OFFSET, DATA_SIZE)) {
            return std::nullopt;
        }
        return decoded;
    default:
        return std::nullopt;
    }
}

Block EncodeDataReply(const DataBytes& data)
{
    Block block = KindBlock(kKindDataRead);
    CopyIn(data, DATA_OFFSET, &block);
    return block;
}

std::optional<DataBytes> DecodeDataReply(std::span<const uint8_t> bytes)
{
    auto block = WholeBlock(bytes);
    if (!block) {
        return std::nullopt;
    }
    DataBytes data;
    CopyOut(*block, DATA_OFFSET, &data);
    return data;
}

Block EncodeRawIo(uint32_t word)
{
    Block block = KindBlock(kKindRawIo);
    PutU32(block.data(), RAW_IO_OFFSET, word);
    return block;
}

std::optional<uint32_t> DecodeRawIo(std::span<const uint8_t> bytes)
{
    // The end is the first byte after the 32-bit word; everything from there on must be zero.
    auto block = BlockOfKindEndingAt(bytes, kKindRawIo, RAW_IO_OFFSET + sizeof(uint32_t));
    if (!block) {
        return std::nullopt;
    }
    return GetU32(block->data(), RAW_IO_OFFSET);
}

Block EncodeWhiteBalanceRange(const WhiteBalanceRange& range)
{
    Block block = KindBlock(kKindWhiteBalanceRange);
    for (size_t i = 0; i < range.size(); ++i) {
        // Words are packed four bytes apart, so word 2 starts 8 bytes into the range area.
        PutU32(block.data(), WB_RANGE_OFFSET + 4 * i, range[i]);
    }
    return block;
}

std::optional<WhiteBalanceRange> DecodeWhiteBalanceRange(std::span<const uint8_t> bytes)
{
    auto block =
        BlockOfKindEndingAt(bytes, kKindWhiteBalanceRange, WB_RANGE_OFFSET + 4 * WB_RANGE_WORDS);
    if (!block) {
        return std::nullopt;
    }
    WhiteBalanceRange range;
    for (size_t i = 0; i < range.size(); ++i) {
        range[i] = GetU32(block->data(), WB_RANGE_OFFSET + 4 * i);
    }
    return range;
}

Block EncodeHardPoints(const HardPoints& points)
{
    Block block = KindBlock(kKindHardPoints);
    for (size_t i = 0; i < points.size(); ++i) {
        // Each point takes four bytes, x then y: point 3 has x at 12 and y at 14 from the start of
        // the area.
        PutU16(block.data(), HARD_POINTS_OFFSET + 4 * i, points[i].x);
        PutU16(block.data(), HARD_POINTS_OFFSET + 4 * i + 2, points[i].y);
    }
    return block;
}

std::optional<HardPoints> DecodeHardPoints(std::span<const uint8_t> bytes)
{
    auto block =
        BlockOfKindEndingAt(bytes, kKindHardPoints, HARD_POINTS_OFFSET + 4 * HARD_POINT_COUNT);
    if (!block) {
        return std::nullopt;
    }
    HardPoints points;
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].x = GetU16(block->data(), HARD_POINTS_OFFSET + 4 * i);
        points[i].y = GetU16(block->data(), HARD_POINTS_OFFSET + 4 * i + 2);
    }
    return points;
}

Block EncodeEepromRead(uint8_t number)
{
    return EepromBlockOf(kEepromRead, number);
}

// The number is not checked here, but DecodeEeprom accepts a write only for 1 to
// EEPROM_BLOCK_COUNT.
Block EncodeEepromWrite(uint8_t number, const EepromData& data)
{
    Block block = EepromBlockOf(kEepromWrite, number);
    CopyIn(data, EEPROM_DATA_OFFSET, &block);
    return block;
}

Block EncodeFirmwareStart()
{
    return EepromBlockOf(kFirmwareStart, 1);
}

Block EncodeFirmwareChunk(uint8_t sequence, const EepromData& data)
{
    Block block = EepromBlockOf(kFirmwareChunk, sequence);
    CopyIn(data, EEPROM_DATA_OFFSET, &block);
    return block;
}

// Gathers groups: packet group g comes from chunk group kFirmwareGroupOrder[g]. With an entry of 2
// at index 0, for example, the packet would begin with the chunk's third group.
EepromData ArrangeFirmwareChunk(const EepromData& chunk)
{
    EepromData packet{};
    for (size_t group = 0; group < FIRMWARE_GROUP_COUNT; ++group) {
        std::copy_n(chunk.begin() + kFirmwareGroupOrder[group] * FIRMWARE_GROUP_SIZE,
                    FIRMWARE_GROUP_SIZE, packet.begin() + group * FIRMWARE_GROUP_SIZE);
    }
    return packet;
}

// Inverse of ArrangeFirmwareChunk, using the same table for the destination instead of the source.
// The round trip holds only while the table names each group exactly once.
EepromData RestoreFirmwareChunk(const EepromData& packet)
{
    EepromData chunk{};
    for (size_t group = 0; group < FIRMWARE_GROUP_COUNT; ++group) {
        std::copy_n(packet.begin() + group * FIRMWARE_GROUP_SIZE, FIRMWARE_GROUP_SIZE,
                    chunk.begin() + kFirmwareGroupOrder[group] * FIRMWARE_GROUP_SIZE);
    }
    return chunk;
}

std::optional<EepromBlock> DecodeEeprom(std::span<const uint8_t> bytes)
{
    auto block = BlockOfKind(bytes, kKindEeprom);
    if (!block || !EepromConsistent(*block)) {
        return std::nullopt;
    }
    EepromBlock decoded;
    decoded.operation = (*block)[EEPROM_OPERATION_OFFSET];
    decoded.number = (*block)[EEPROM_NUMBER_OFFSET];
    CopyOut(*block, EEPROM_DATA_OFFSET, &decoded.data);
    return decoded;
}

// The operation and number of the request stay in the reply, while its data area is replaced.
Block EncodeEepromReply(const Block& request, uint8_t valid, const EepromData& data)
{
    Block reply = request;
    reply[EEPROM_VALID_OFFSET] = valid;
    CopyIn(data, EEPROM_DATA_OFFSET, &reply);
    return reply;
}

std::optional<EepromReply> DecodeEepromReply(std::span<const uint8_t> bytes)
{
    auto block = WholeBlock(bytes);
    if (!block) {
        return std::nullopt;
    }
    EepromReply reply;
    // The valid byte is passed on uninterpreted, so callers must look at it before they use the
    // data.
    reply.valid = (*block)[EEPROM_VALID_OFFSET];
    CopyOut(*block, EEPROM_DATA_OFFSET, &reply.data);
    return reply;
}

// Reads 12 bytes, four 16-bit fields and then a 32-bit one, with no length check; the caller must
// guarantee that many. PutFocusScanRecord must keep the same offsets.
FocusScanRecord GetFocusScanRecord(const uint8_t* bytes)
{
    FocusScanRecord record;
    record.mode = GetU16(bytes, 0);
    record.minimum = GetU16(bytes, 2);
    record.maximum = GetU16(bytes, 4);
    record.step = GetU16(bytes, 6);
    record.passed = GetU32(bytes, 8);
    return record;
}

void PutFocusScanRecord(const FocusScanRecord& record, uint8_t* bytes)
{
    PutU16(bytes, 0, record.mode);
    PutU16(bytes, 2, record.minimum);
    PutU16(bytes, 4, record.maximum);
    PutU16(bytes, 6, record.step);
    PutU32(bytes, 8, record.passed);
}

Block EncodeFocusScan(const FocusScanRecord& record)
{
    Block block = KindBlock(kKindFocusScan);
    PutFocusScanRecord(record, block.data() + FOCUS_RECORD_OFFSET);
    return block;
}

Block EncodeFocusRange(const FocusRange& range)
{
    Block block = KindBlock(kKindFocusRange);
    for (size_t i = 0; i < range.size(); ++i) {
        // The range starts at the same offset as the scan record, so only the kind byte tells the
        // two blocks apart.
        PutU32(block.data(), FOCUS_RECORD_OFFSET + 4 * i, range[i]);
    }
    return block;
}

} // namespace pixlynx::protocol
