// The 36-series settings record and its place in a control block.
#include "protocol/Sensor36Record.h"

#include "protocol/ByteOrder.h"

#include <algorithm>

namespace pixlynx::protocol {
namespace {

// Record bytes whose block bytes the control block keeps (the run state and bytes 44-47).
constexpr size_t kKeptRunState = 24;
constexpr size_t kKeptFrom = 28;
constexpr size_t kKeptTo = 32;
constexpr size_t kRegistersAt = 36;

// Takes offsets within the record, not within the block. The record starts at block byte 16, so
// record byte 24 is block byte 40 and record bytes 28 to 31 are block bytes 44 to 47.
bool IsKept(size_t recordOffset)
{
    return recordOffset == kKeptRunState || (recordOffset >= kKeptFrom && recordOffset < kKeptTo);
}

} // namespace

// Writes each field at its fixed offset. Bytes 18 and 19 belong to no field and stay 0 from the
// initialisation, so PutSensor36Record clears them in the block as well.
Sensor36Bytes EncodeSensor36Record(const Sensor36Record& record)
{
    Sensor36Bytes bytes{};
    uint8_t* out = bytes.data();
    PutU32(out, 0, record.height);
    PutU32(out, 4, record.width);
    PutU32(out, 8, record.xOffset);
    PutU32(out, 12, record.yOffset);
    PutU16(out, 16, record.exposureLines);
    std::copy(record.gain.begin(), record.gain.end(), out + 20);
    out[23] = record.flags;
    out[24] = record.captureByte28;
    out[25] = record.gainCode;
    PutU16(out, 26, record.reserved26);
    PutU32(out, 28, record.captureBytes32);
    PutU16(out, 32, record.hBlank);
    PutU16(out, 34, record.vBlank);
    for (size_t i = 0; i < record.registers.size(); ++i) {
        // The value comes before the address here, the reverse of the register pairs in the
        // settings image. Register 1 has its value at byte 40 and its address at byte 42.
        PutU16(out, kRegistersAt + 4 * i, record.registers[i].value);
        PutU16(out, kRegistersAt + 4 * i + 2, record.registers[i].address);
    }
    PutU16(out, 44, record.frameTimeMs);
    PutU16(out, 46, record.triggerCheckTime);
    return bytes;
}

Sensor36Record DecodeSensor36Record(const Sensor36Bytes& bytes)
{
    const uint8_t* in = bytes.data();
    Sensor36Record record;
    record.height = GetU32(in, 0);
    record.width = GetU32(in, 4);
    record.xOffset = GetU32(in, 8);
    record.yOffset = GetU32(in, 12);
    record.exposureLines = GetU16(in, 16);
    std::copy(in + 20, in + 23, record.gain.begin());
    record.flags = in[23];
    record.captureByte28 = in[24];
    record.gainCode = in[25];
    record.reserved26 = GetU16(in, 26);
    record.captureBytes32 = GetU32(in, 28);
    record.hBlank = GetU16(in, 32);
    record.vBlank = GetU16(in, 34);
    for (size_t i = 0; i < record.registers.size(); ++i) {
        record.registers[i].value = GetU16(in, kRegistersAt + 4 * i);
        record.registers[i].address = GetU16(in, kRegistersAt + 4 * i + 2);
    }
    record.frameTimeMs = GetU16(in, 44);
    record.triggerCheckTime = GetU16(in, 46);
    return record;
}

// Lays the encoded record over the block but skips the kept bytes, so captureByte28 and
// captureBytes32 never reach the block this way. GetSensor36Record does read those bytes, so after
// a put it returns what the block held there before.
void PutSensor36Record(const Sensor36Record& record, Block* block)
{
    const Sensor36Bytes bytes = EncodeSensor36Record(record);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!IsKept(i)) {
            (*block)[SENSOR36_BLOCK_OFFSET + i] = bytes[i];
        }
    }
}

Sensor36Record GetSensor36Record(const Block& block)
{
    Sensor36Bytes bytes{};
    // Copies to the end of the block, which fits only while the record fills everything from its
    // offset on. A shorter record type would be overrun.
    std::copy(block.begin() + SENSOR36_BLOCK_OFFSET, block.end(), bytes.begin());
    return DecodeSensor36Record(bytes);
}

} // namespace pixlynx::protocol
