// The command-block codec: the golden bytes of every block the camera library sends, decoded
// back by the decoders the simulated cameras use, and the refusal of short, long, foreign and
// inconsistent blocks by every decoder.
#include "protocol/BlockCodec.h"
#include "protocol/FocusTag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pixlynx::protocol {
namespace {

// A block from its non-zero bytes, written "offset=byte" with decimal offsets and hex bytes.
Block Golden(const std::string& text)
{
    // Splits the text at blanks and reads the two sides in different bases: "32=34" sets byte 32
    // to 0x34. The at call throws for an offset outside the block, so a mistyped golden string
    // fails the test and does not write out of bounds.
    Block block{};
    std::istringstream fields(text);
    std::string field;
    while (fields >> field) {
        const size_t equals = field.find('=');
        const size_t offset = std::stoul(field.substr(0, equals));
        block.at(offset) = static_cast<uint8_t>(std::stoul(field.substr(equals + 1), nullptr, 16));
    }
    return block;
}

// Prints the non-zero bytes in nearly the notation Golden reads, so a failed comparison shows
// offsets and values. Bytes below 10 hex lose their leading zero ("2=E" for "2=0E"), so the tests
// pass golden text through Golden and Describe before they compare it.
std::string Describe(const Block& block)
{
    std::ostringstream text;
    for (size_t i = 0; i < block.size(); ++i) {
        if (block[i] != 0) {
            // The cast to int is needed because a uint8_t would be printed as a character, and
            // std::dec puts the stream back so that the next offset is not written in hex.
            text << i << '=' << std::hex << std::uppercase << int(block[i]) << std::dec << ' ';
        }
    }
    return text.str();
}

// Settings whose encoded bytes can be followed by hand in the first golden case. Height 1024 is
// 0x400 and shows up only as 17=04; exposure 0x1234 shows the byte order as 32=34 33=12.
SettingsImage StreamingImage()
{
    SettingsImage image;
    image.height = 1024;
    image.width = 1280;
    image.xOffset = 16;
    image.yOffset = 8;
    image.exposureLines = 0x1234;
    image.exposureDelay = 3;
    image.gain = {0x20, 0x20, 0x20};
    image.flags = FLAG_DOUBLE_WINDOW_MASK | kSpeedBitsSlow;
    image.gainCode = 0x20;
    image.readMode = 0x8000;
    image.hBlank = 25;
    image.vBlank = 25;
    // Gives 52=1E 54=40 55=86 in the golden text, which pins the address in front of the value.
    image.registers[0] = {0x001E, 0x8640};
    return image;
}

// Sets only the three control fields. The image and serial number keep their defaults, which
// encode to zeros, so the golden strings of these blocks list no bytes for them.
ControlBlock Control(uint8_t code, uint8_t runState, uint8_t argument = 0)
{
    ControlBlock control;
    control.code = code;
    control.runState = runState;
    control.argument = argument;
    return control;
}

// Wraps a decoder and its expected fields into a check on a block, so cases with different field
// types fit one table. The Fields type needs an operator==, and a refused block counts as a
// mismatch.
template <class Fields, class Decoder>
std::function<bool(const Block&)> DecodesTo(Fields fields, Decoder decoder)
{
    // Captures by value, because the check is stored in a case and runs after the function that
    // built it has returned.
    return [=](const Block& block) {
        auto decoded = decoder(std::span<const uint8_t>(block));
        return decoded.has_value() && *decoded == fields;
    };
}

// The control fields as the decoder reports them: the serial field is bytes 16-31 whatever the
// code, so for the other codes it holds the first bytes of the image.
ControlBlock AsDecoded(ControlBlock control)
{
    // Image and serial number share bytes, so each branch fills in the member that the encoder did
    // not write. For the streaming case the height byte 17=04 reappears as serialNumber[1] = 4.
    if (control.code != kCodeWriteSerial) {
        Block block = EncodeControl(control);
        std::copy_n(block.begin() + SERIAL_WRITE_OFFSET, SERIAL_NUMBER_SIZE,
                    control.serialNumber.begin());
    } else {
        // The other direction: the serial number's first four letters, 53 4E 2D 34, are read back
        // as the image height 0x342D4E53.
        control.image = GetSettingsImage(EncodeControl(control));
    }
    return control;
}

// One row of the golden table. The decoding check is run on the golden bytes and not on the
// encoder's output, so an encoder and a decoder that share the same mistake still fail.
struct GoldenCase {
    const char* command;
    Block encoded;
    const char* golden;
    std::function<bool(const Block&)> decodesBack;
};

std::vector<GoldenCase> GoldenCases()
{
    ControlBlock apply = Control(kCodeApply, kRunStream);
    apply.image = StreamingImage();
    ControlBlock serial = Control(kCodeWriteSerial, 0);
    serial.serialNumber = {'S', 'N', '-', '4', '2'};
    DataBytes data{};
    // First and last byte of the data, which land in block bytes 1 and 63 and so show that the
    // data fills the block behind its kind byte.
    data[0] = 0xA5;
    data[62] = 0x5A;
    // Four 32-bit fields from byte 1 on. The first value has four different bytes and so fixes the
    // byte order; the last one fills bytes 13 to 16 and marks where the fields end.
    const WhiteBalanceRange range = {0x11223344, 2, 3, 0xFFFFFFFF};
    HardPoints points{};
    // The first and last of five points, four bytes each from byte 1 on, so points[4] starts at 1
    // + 4 * 4 = 17.
    points[0] = {0x0102, 0x0304};
    points[4] = {0xFFFF, 0x0010};
    EepromData user{};
    // EEPROM data starts at block byte 4, so user[0] and user[59] land in bytes 4 and 63, the two
    // ends of the field.
    user[0] = 0x11;
    user[59] = 0x99;
    EepromData chunk{};
    // Lands in byte 4 + 9 = 13: EncodeFirmwareChunk sends the data in the order it is given.
    // Reordering is a step of its own, done by ArrangeFirmwareChunk and tested further down.
    chunk[9] = 0x77;
    chunk[10] = 0x88;
    const auto control = [](std::span<const uint8_t> b) { return DecodeControl(b); };
    return {
        {"apply settings and stream", EncodeControl(apply),
         "0=3C 2=0E 4=01 17=04 21=05 24=10 28=08 32=34 33=12 34=03 36=20 37=20 38=20 39=11 40=0E "
         "41=20 43=80 48=19 50=19 52=1E 54=40 55=86",
         DecodesTo(AsDecoded(apply), control)},
        {"stop the sensor", EncodeControl(Control(kCodeApply, kRunStop)), "0=3C 2=0E 4=01 40=FE",
         DecodesTo(AsDecoded(Control(kCodeApply, kRunStop)), control)},
        {"read IO lines", EncodeControl(Control(kCodeReadIo, kRunStream)), "0=3C 2=01 4=01 40=0E",
         DecodesTo(AsDecoded(Control(kCodeReadIo, kRunStream)), control)},
        {"write IO lines", EncodeControl(Control(kCodeWriteIo, 0, 0x5A)), "0=3C 2=02 3=5A 4=01",
         DecodesTo(AsDecoded(Control(kCodeWriteIo, 0, 0x5A)), control)},
        {"camera information", EncodeControl(Control(kCodeInformation, 0)), "0=3C 2=03 4=01",
         DecodesTo(AsDecoded(Control(kCodeInformation, 0)), control)},
        {"write serial number", EncodeControl(serial),
         "0=3C 2=04 4=01 16=53 17=4E 18=2D 19=34 20=32", DecodesTo(AsDecoded(serial), control)},
        {"read data block", EncodeDataRead(), "0=08", DecodesTo(DataBlock{false, {}}, DecodeData)},
        {"write data block", EncodeDataWrite(data), "0=07 1=A5 63=5A",
         DecodesTo(DataBlock{true, data}, DecodeData)},
        {"raw IO word", EncodeRawIo(0x11223344), "0=09 1=44 2=33 3=22 4=11",
         DecodesTo(uint32_t{0x11223344}, DecodeRawIo)},
        {"white-balance range", EncodeWhiteBalanceRange(range),
         "0=29 1=44 2=33 3=22 4=11 5=02 9=03 13=FF 14=FF 15=FF 16=FF",
         DecodesTo(range, DecodeWhiteBalanceRange)},
        {"hard points", EncodeHardPoints(points), "0=0D 1=02 2=01 3=04 4=03 17=FF 18=FF 19=10",
         DecodesTo(points, DecodeHardPoints)},
        {"read EEPROM block 2", EncodeEepromRead(2), "0=2C 2=07 3=02",
         DecodesTo(EepromBlock{kEepromRead, 2, {}}, DecodeEeprom)},
        {"write EEPROM block 4", EncodeEepromWrite(4, user), "0=2C 2=08 3=04 4=11 63=99",
         DecodesTo(EepromBlock{kEepromWrite, 4, user}, DecodeEeprom)},
        {"firmware start", EncodeFirmwareStart(), "0=2C 2=C3 3=01",
         DecodesTo(EepromBlock{kFirmwareStart, 1, {}}, DecodeEeprom)},
        {"firmware chunk 3", EncodeFirmwareChunk(3, chunk), "0=2C 2=C2 3=03 13=77 14=88",
         DecodesTo(EepromBlock{kFirmwareChunk, 3, chunk}, DecodeEeprom)},
    };
}

TEST(BlockCodecTest, EveryCommandHasItsGoldenBytesAndDecodesBackToItsFields)
{
    for (const GoldenCase& c : GoldenCases()) {
        // Names the command in a failure message, since the line number is the same for all rows.
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Describe(c.encoded), Describe(Golden(c.golden)));
        EXPECT_TRUE(c.decodesBack(Golden(c.golden)));
    }
}

using Decoder = std::function<bool(std::span<const uint8_t>)>;

// Reduces a decoder to whether it returned a value, so decoders with different result types can
// share one table.
template <class F>
Decoder Accepts(F decoder)
{
    return [decoder](std::span<const uint8_t> bytes) { return decoder(bytes).has_value(); };
}

// Pairs a decoder with a block it accepts. The length test then changes nothing but the size, so a
// refusal can come only from that.
struct Decoders {
    const char* name;
    Block valid;
    Decoder accepts;
};

std::vector<Decoders> AllDecoders()
{
    // One request serves both the IO and the information reply below, because DecodeIoReply does
    // not insist on an IO code in the block.
    const Block request = EncodeControl(Control(kCodeInformation, 0));
    return {
        {"control", EncodeControl(Control(kCodeApply, kRunStream)),
         Accepts([](auto b) { return DecodeControl(b); })},
        {"data", EncodeDataRead(), Accepts(DecodeData)},
        {"raw IO", EncodeRawIo(7), Accepts(DecodeRawIo)},
        {"white-balance range", EncodeWhiteBalanceRange({1, 2, 3, 4}),
         Accepts(DecodeWhiteBalanceRange)},
        {"hard points", EncodeHardPoints({}), Accepts(DecodeHardPoints)},
        {"EEPROM", EncodeEepromRead(1), Accepts(DecodeEeprom)},
        {"IO reply", EncodeIoReply(request, 3), Accepts(DecodeIoReply)},
        {"information reply", EncodeInformationReply(request, {}), Accepts(DecodeInformationReply)},
        {"data reply", EncodeDataReply({}), Accepts(DecodeDataReply)},
        {"EEPROM reply", EncodeEepromReply(EncodeEepromRead(1), 60, {}),
         Accepts(DecodeEepromReply)},
    };
}

TEST(BlockCodecTest, EveryDecoderRefusesShortAndLongBlocks)
{
    for (const Decoders& d : AllDecoders()) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bytes(d.valid.begin(), d.valid.end());
        // Checked first, since refusals would prove nothing about the length if the full block
        // were refused too.
        EXPECT_TRUE(d.accepts(bytes));
        EXPECT_FALSE(d.accepts(std::span(bytes).first(BLOCK_SIZE - 1)));
        // The empty span catches a decoder that reads the kind byte before it tests the size.
        EXPECT_FALSE(d.accepts(std::span(bytes).first(0)));
        // The extra byte is zero, so the refusal has to come from the length and not from stray
        // content.
        bytes.push_back(0);
        EXPECT_FALSE(d.accepts(bytes));
    }
}

// A request block changed at one byte.
Block Changed(Block block, size_t offset, uint8_t value)
{
    // The block is passed by value, so the caller's valid block stays intact and can be used for
    // several rows.
    block[offset] = value;
    return block;
}

// Takes valid blocks and breaks one rule per row: a wrong kind, a set byte that must be 0, an
// unknown operation or a number out of range. As the rest of the block stays valid, a row that is
// accepted points to the one check that is missing.
TEST(BlockCodecTest, RequestDecodersRefuseForeignAndInconsistentBlocks)
{
    const Block control = EncodeControl(Control(kCodeApply, kRunStream));
    // Numbered 1, the lowest sequence number the decoder takes; the last row sets it to 0 to reach
    // the refusal.
    const Block chunk = EncodeFirmwareChunk(1, {});
    const struct {
        const char* block;
        Block bytes;
        Decoder accepts;
    } refused[] = {
        {"control block of another kind", Changed(control, 0, kKindEeprom),
         Accepts([](auto b) { return DecodeControl(b); })},
        {"control block with byte 1 set", Changed(control, 1, 1),
         Accepts([](auto b) { return DecodeControl(b); })},
        {"control block without its marker", Changed(control, CONTROL_MARKER_OFFSET, 0),
         Accepts([](auto b) { return DecodeControl(b); })},
        {"control block with a reserved byte set", Changed(control, 12, 1),
         Accepts([](auto b) { return DecodeControl(b); })},
        {"data block of another kind", Changed(EncodeDataRead(), 0, kKindRawIo),
         Accepts(DecodeData)},
        {"data read request carrying data", Changed(EncodeDataRead(), 30, 1), Accepts(DecodeData)},
        {"raw IO word with trailing bytes", Changed(EncodeRawIo(1), 5, 1), Accepts(DecodeRawIo)},
        {"raw IO word of another kind", Changed(EncodeRawIo(1), 0, kKindDataRead),
         Accepts(DecodeRawIo)},
        {"white-balance range with trailing bytes", Changed(EncodeWhiteBalanceRange({}), 17, 1),
         Accepts(DecodeWhiteBalanceRange)},
        {"hard points with trailing bytes", Changed(EncodeHardPoints({}), 21, 1),
         Accepts(DecodeHardPoints)},
        {"EEPROM block of another kind", Changed(EncodeEepromRead(1), 0, kKindControl),
         Accepts(DecodeEeprom)},
        {"unknown EEPROM operation", Changed(EncodeEepromRead(1), 2, 5), Accepts(DecodeEeprom)},
        {"EEPROM read of block 0", EncodeEepromRead(0), Accepts(DecodeEeprom)},
        {"EEPROM write of block 5", EncodeEepromWrite(5, {}), Accepts(DecodeEeprom)},
        {"EEPROM block with byte 1 set", Changed(EncodeEepromRead(1), 1, 1), Accepts(DecodeEeprom)},
        {"firmware start numbered 2", Changed(EncodeFirmwareStart(), 3, 2), Accepts(DecodeEeprom)},
        {"firmware start with data", Changed(EncodeFirmwareStart(), 40, 1), Accepts(DecodeEeprom)},
        {"firmware chunk with sequence 0", Changed(chunk, 3, 0), Accepts(DecodeEeprom)},
    };
    // The rows for EEPROM blocks 0 and 5 come straight from the encoders, which do not check the
    // block number. Only the decoder holds the range of 1 to 4.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.block);
        EXPECT_FALSE(r.accepts(r.bytes));
    }
}

TEST(BlockCodecTest, RepliesCarryTheirAnswersInTheRequestBlock)
{
    Block request = EncodeControl(Control(kCodeInformation, kRunStream));
    const CameraInformation information{{'Q', 'M', '1'}, {0x01, 0x02, 0x03, 0x04}};
    // The reply is the request with the answer laid over it. The letters start at byte 4, so 51
    // replaces the request's marker 01, and the second field starts at byte 32. Code and run state
    // survive as 2=03 and 40=0E, which lets a host match a reply to its request.
    const Block reply = EncodeInformationReply(request, information);
    EXPECT_EQ(reply[CONTROL_CODE_OFFSET], kCodeInformation);
    EXPECT_EQ(reply[CONTROL_RUN_STATE_OFFSET], kRunStream);
    EXPECT_EQ(DecodeInformationReply(reply), information);
    EXPECT_EQ(Describe(reply), Describe(Golden("0=3C 2=03 4=51 5=4D 6=31 32=01 33=02 34=03 35=04 "
                                               "40=0E")));

    EepromData user{};
    user[59] = 0xEE;
    // Byte 0 of the reply holds the number 60, hex 3C, in place of the request's kind 2C, while
    // operation 07 and block number 03 are kept. The last data byte shows that the data again ends
    // at byte 63.
    const Block eeprom = EncodeEepromReply(EncodeEepromRead(3), 60, user);
    EXPECT_EQ(Describe(eeprom), Describe(Golden("0=3C 2=07 3=03 63=EE")));
    EXPECT_EQ(DecodeEepromReply(eeprom), (EepromReply{60, user}));
    EXPECT_EQ(DecodeIoReply(EncodeIoReply(request, 0xA5)), 0xA5);
}

TEST(BlockCodecTest, FocusBlocksCarryTheHostsRecordsFromByteOne)
{
    // The values differ so that each field can be found in the bytes. 400 is 0x190 and needs both
    // of its bytes, 5=90 6=01, and the 32-bit field from byte 9 on shows the low byte first.
    const FocusScanRecord scan{1, 100, 400, 50, 0xA1B2C3D4};
    EXPECT_EQ(Describe(EncodeFocusScan(scan)),
              Describe(Golden("0=AF 1=01 3=64 5=90 6=01 7=32 9=D4 10=C3 11=B2 12=A1")));
    // PutFocusScanRecord and GetFocusScanRecord work on the bare record without the leading code
    // byte, so the buffer has the record's size and not a block's.
    std::array<uint8_t, FOCUS_SCAN_RECORD_SIZE> image{};
    PutFocusScanRecord(scan, image.data());
    EXPECT_EQ(GetFocusScanRecord(image.data()), scan);
    // Three 32-bit fields at bytes 1, 5 and 9; the full last field shows that the record ends at
    // byte 12.
    EXPECT_EQ(Describe(EncodeFocusRange({0x01020304, 5, 0xFFFFFFFF})),
              Describe(Golden("0=AE 1=04 2=03 3=02 4=01 5=05 9=FF 10=FF 11=FF 12=FF")));
}

// Each packet group is one whole chunk group, every chunk group travels once, the order is not
// the chunk's own, and the loader's restore gives the chunk back.
TEST(BlockCodecTest, FirmwareChunksTravelAsWholeGroupsInTheLoadersOrder)
{
    EepromData chunk{};
    for (size_t i = 0; i < chunk.size(); ++i) {
        // Gives each byte its own value, starting at 1, so a byte in the packet tells which place
        // in the chunk it came from.
        chunk[i] = static_cast<uint8_t>(i + 1);
    }
    const EepromData packet = ArrangeFirmwareChunk(chunk);
    std::array<bool, FIRMWARE_GROUP_COUNT> carried{};
    for (size_t group = 0; group < FIRMWARE_GROUP_COUNT; ++group) {
        // Undoes the numbering: the first byte of chunk group g is g * FIRMWARE_GROUP_SIZE + 1, so
        // subtracting 1 and dividing gives g back.
        const size_t source = (packet[group * FIRMWARE_GROUP_SIZE] - 1) / FIRMWARE_GROUP_SIZE;
        // An ASSERT and not an EXPECT, because source indexes carried next and must not run past
        // its end.
        ASSERT_LT(source, FIRMWARE_GROUP_COUNT);
        // There are as many packet groups as chunk groups, so if no source occurs twice, none can
        // have been left out.
        EXPECT_FALSE(carried[source]) << "group " << source << " sent twice";
        carried[source] = true;
        // Compares the whole group, since the first byte alone would not show bytes that were
        // mixed within a group or a group cut at the wrong place.
        EXPECT_TRUE(std::equal(packet.begin() + group * FIRMWARE_GROUP_SIZE,
                               packet.begin() + (group + 1) * FIRMWARE_GROUP_SIZE,
                               chunk.begin() + source * FIRMWARE_GROUP_SIZE));
    }
    EXPECT_NE(packet, chunk);
    EXPECT_EQ(RestoreFirmwareChunk(packet), chunk);
}

TEST(BlockCodecTest, FocusTagsAreFoundOnlyWithTheirMarker)
{
    std::array<uint8_t, FOCUS_TAG_SIZE> frame{};
    // The zeroed frame is long enough, so it is refused for its missing marker alone.
    EXPECT_FALSE(IsFocusTagged(frame.data(), frame.size()));
    PutFocusTag({3, 0xABCDEF}, frame.data());
    // Copies the tag into a zeroed block so that Describe can print it. The 24-bit value appears
    // low byte first as 9=EF 10=CD 11=AB.
    EXPECT_EQ(Describe(Golden("0=FF 3=FF 7=03 9=EF 10=CD 11=AB")), Describe([&] {
                  Block block{};
                  std::copy(frame.begin(), frame.end(), block.begin());
                  return block;
              }()));
    EXPECT_TRUE(IsFocusTagged(frame.data(), frame.size()));
    // The marker is complete here, but one byte of the tag is missing; without this refusal
    // GetFocusTag could read past the end of a short frame.
    EXPECT_FALSE(IsFocusTagged(frame.data(), FOCUS_TAG_SIZE - 1));
    EXPECT_EQ(GetFocusTag(frame.data()), (FocusTag{3, 0xABCDEF}));
    // Byte 2 is one of the marker's zero bytes. Setting it must spoil the match, which shows that
    // the zeros count as much as the FF bytes.
    frame[2] = 1;
    EXPECT_FALSE(IsFocusTagged(frame.data(), frame.size()));
}

} // namespace
} // namespace pixlynx::protocol
