// The codec of the command blocks: pure bytes to fields and back, for the camera library (what
// it sends, what it reads from replies) and for the simulated cameras (what they accept and
// answer). Layouts: protocol/CommandBlock.h and protocol/SettingsImage.h.
//
// Decoding contract: every decoder takes the bytes as they arrived and refuses (nullopt) a
// block that is not exactly BLOCK_SIZE bytes long or not of its kind. Decoders of requests also
// refuse inconsistent blocks: reserved bytes that are not zero, a control block without its
// marker word, an EEPROM operation the protocol does not know, a user block number outside
// 1 to 4, a firmware start packet with data or without its number 1, a firmware chunk with
// sequence 0. Reply decoders check the size only: what the fields mean is the reader's
// business (a read reply's valid count is limited by its reader).
// Reentrant.
#pragma once

#include "protocol/CommandBlock.h"
#include "protocol/SettingsImage.h"

#include <array>
#include <optional>
#include <span>

namespace pixlynx::protocol {

using SerialNumber = std::array<uint8_t, SERIAL_NUMBER_SIZE>;
using FirmwareVersion = std::array<uint8_t, FIRMWARE_VERSION_SIZE>;
using DataBytes = std::array<uint8_t, DATA_SIZE>;
using EepromData = std::array<uint8_t, EEPROM_DATA_SIZE>;

// Control blocks (kind 0x3C).
struct ControlBlock {
    uint8_t code = kCodeApply;
    uint8_t argument = 0;
    uint8_t runState = 0;
    SettingsImage image;       // bytes 16-63 read as a settings image
    SerialNumber serialNumber; // bytes 16-31, the field of code 4
    std::array<uint8_t, IMAGE_KEPT_SIZE> kept{};
    bool operator==(const ControlBlock&) const = default;
};

// A device object's control template: kind 0x3C, code 14, the marker word, all else zero.
Block ControlTemplate();
void SetControlCode(Block* block, uint8_t code);
void SetControlArgument(Block* block, uint8_t argument);
void SetRunState(Block* block, uint8_t runState);
void PutSerialNumber(Block* block, const SerialNumber& serial); // bytes 16-31 (code 4)
// The template with the fields of control; the serial number is written only for code 4.
Block EncodeControl(const ControlBlock& control);
std::optional<ControlBlock> DecodeControl(std::span<const uint8_t> bytes);

// Replies to control blocks: the request with its answer fields.
Block EncodeIoReply(const Block& request, uint8_t state);
std::optional<uint8_t> DecodeIoReply(std::span<const uint8_t> bytes);
struct CameraInformation {
    SerialNumber serialNumber{};
    FirmwareVersion firmwareVersion{};
    bool operator==(const CameraInformation&) const = default;
};
Block EncodeInformationReply(const Block& request, const CameraInformation& information);
std::optional<CameraInformation> DecodeInformationReply(std::span<const uint8_t> bytes);

// The camera's data block (kinds 7 and 8).
struct DataBlock {
    bool write = false; // kind 7; a read request (kind 8) carries no data
    DataBytes data{};
    bool operator==(const DataBlock&) const = default;
};
Block EncodeDataRead();
Block EncodeDataWrite(const DataBytes& data);
std::optional<DataBlock> DecodeData(std::span<const uint8_t> bytes);
Block EncodeDataReply(const DataBytes& data);
std::optional<DataBytes> DecodeDataReply(std::span<const uint8_t> bytes);

// The raw IO word (kind 9) and the white-balance range (kind 0x29).
Block EncodeRawIo(uint32_t word);
std::optional<uint32_t> DecodeRawIo(std::span<const uint8_t> bytes);
using WhiteBalanceRange = std::array<uint32_t, WB_RANGE_WORDS>;
Block EncodeWhiteBalanceRange(const WhiteBalanceRange& range);
std::optional<WhiteBalanceRange> DecodeWhiteBalanceRange(std::span<const uint8_t> bytes);

// The hard points (kind 13).
struct HardPoint {
    uint16_t x = 0;
    uint16_t y = 0;
    bool operator==(const HardPoint&) const = default;
};
using HardPoints = std::array<HardPoint, HARD_POINT_COUNT>;
Block EncodeHardPoints(const HardPoints& points);
std::optional<HardPoints> DecodeHardPoints(std::span<const uint8_t> bytes);

// The EEPROM user blocks and the firmware download (kind 0x2C).
struct EepromBlock {
    uint8_t operation = kEepromRead;
    uint8_t number = 1; // user block 1-4, or the chunk sequence
    EepromData data{};
    bool operator==(const EepromBlock&) const = default;
};
Block EncodeEepromRead(uint8_t number);
Block EncodeEepromWrite(uint8_t number, const EepromData& data);
Block EncodeFirmwareStart();
// data: the packet's bytes 4-63 as sent (ArrangeFirmwareChunk gives them from a chunk).
Block EncodeFirmwareChunk(uint8_t sequence, const EepromData& data);
// The packet bytes of a 60-byte firmware chunk in the loader's group order, and back.
EepromData ArrangeFirmwareChunk(const EepromData& chunk);
EepromData RestoreFirmwareChunk(const EepromData& packet);
std::optional<EepromBlock> DecodeEeprom(std::span<const uint8_t> bytes);
struct EepromReply {
    uint8_t valid = 0; // the count of valid data bytes the camera gave
    EepromData data{};
    bool operator==(const EepromReply&) const = default;
};
// The read reply: the request with its valid count in byte 0 and the data.
Block EncodeEepromReply(const Block& request, uint8_t valid, const EepromData& data);
std::optional<EepromReply> DecodeEepromReply(std::span<const uint8_t> bytes);

// The focus scan: its parameter record (12 bytes, sent as they are after the library's step or
// count update) and the focus range (three words passed on unchanged).
struct FocusScanRecord {
    uint16_t mode = 0; // 1: collect frames
    uint16_t minimum = 0;
    uint16_t maximum = 0;
    uint16_t step = 0;
    uint32_t passed = 0;
    bool operator==(const FocusScanRecord&) const = default;
};
// The record from its 12-byte image, and back.
FocusScanRecord GetFocusScanRecord(const uint8_t* bytes);
void PutFocusScanRecord(const FocusScanRecord& record, uint8_t* bytes);
Block EncodeFocusScan(const FocusScanRecord& record);
using FocusRange = std::array<uint32_t, FOCUS_RANGE_WORDS>;
Block EncodeFocusRange(const FocusRange& range);

} // namespace pixlynx::protocol
