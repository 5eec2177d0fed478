// The F-series cameras with 8-bit sensor registers (types 40, 42 and 41) through the exports on
// simulated cameras of their ids: every command the camera received, byte for byte, for their
// trigger and fast modes, blanking, zoom-mode-2 window, sensor reset and picture commands, and
// the triggered frames.
#include "FpgaStreamFixture.h"

#include "models/CQMF130MF_New.h"
#include "models/CQMF300CF_New.h"
#include "models/CQMF500CF_New.h"
#include "protocol/ByteOrder.h"
#include "protocol/FpgaBlocks.h"
#include "protocol/SettingsImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace pixlynx::library::test {
namespace {

namespace protocol = pixlynx::protocol;

// Drives the exported camera calls on simulated cameras and compares the commands that reach them
// with expected text. The fixture keeps a mark in the simulator's command log; Sent renders what
// was logged after it and moves it on, so a comparison covers just the calls since the previous
// one. Opening a camera sets the mark, and a test sets it again after its own set-up calls. Two
// tests run tables of cases, opening the camera afresh for each case, and the others repeat one
// sequence for several product ids. Results, the model's read-mode value, the simulator's state
// and delivered frames are checked as well.
constexpr uint16_t kF300 = 0x0280;
constexpr uint16_t kF500 = 0x02A0;
constexpr uint16_t kF130 = 0x0290;
constexpr uint16_t kF130Variant2 = 0x0292;

// Pads with zeros to at least the given number of digits and does not cut a wider value, so 0x19
// with four digits gives 0019.
std::string Hex(unsigned value, int digits)
{
    // An unsigned of 32 bits needs at most eight hex digits, so the buffer has room for the widths
    // of 2 and 4 used here.
    char text[16];
    std::snprintf(text, sizeof(text), "%0*X", digits, value);
    return text;
}

// One command as text that stands for all its bytes: "c254" is the control block of code 254
// for 640 x 480, "16 f00 1E=4306 0B=0001 +0B=0001" the capture-settings block for 640 x 480 with
// its flags, its counted entries (register=value) and the entry after them, "bCC 1F" a block of
// two bytes and zeros; anything else (or a block whose bytes differ from what its text stands
// for) is its bytes in hex.
std::string Render(const std::array<uint8_t, platform::usb::kLoggedCommandBytes>& bytes)
{
    protocol::Block block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    // The size is left out at 640 x 480 to keep the common case short; any other size shows, as in
    // "c0 160x120".
    const auto size = [&](uint16_t width, uint16_t height) {
        return width == 640 && height == 480
                   ? std::string()
                   : " " + std::to_string(width) + "x" + std::to_string(height);
    };
    // Decoding alone could drop bytes that the list does not hold. Encoding the list again and
    // comparing it with the block proves that the short text stands for every byte; if they
    // differ, the block falls through to the forms below.
    if (auto list = protocol::DecodeFpgaSettings(block);
        list && protocol::EncodeFpgaSettings(*list) == block) {
        std::string text = "16" + size(list->width, list->height) + " f" + Hex(list->flags, 2);
        for (size_t i = 0; i < list->count; ++i) {
            text += " " + Hex(list->entries[i].reg, 2) + "=" + Hex(list->entries[i].value, 4);
        }
        // The entry after the counted ones is mostly a copy of the last one, but not in every
        // block: the first zoom block below ends in 01=0014 and is followed by 09=0064. It is
        // therefore printed and compared too.
        if (list->count > 0) {
            const auto& after = list->entries[list->count];
            text += " +" + Hex(after.reg, 2) + "=" + Hex(after.value, 4);
        }
        return text;
    }
    // Both bytes are printed in hex here, while the code after "c" is decimal, so bCC and c254 are
    // read in different bases.
    if (std::all_of(block.begin() + 2, block.end(), [](uint8_t byte) { return byte == 0; })) {
        return "b" + Hex(block[0], 2) + " " + Hex(block[1], 2);
    }
    const uint16_t width = protocol::GetU16(block.data(), protocol::FPGA_WIDTH_OFFSET);
    const uint16_t height = protocol::GetU16(block.data(), protocol::FPGA_HEIGHT_OFFSET);
    // The block counts as a control block only if its own code, width and height encode back to
    // the same bytes, so a stray byte elsewhere sends it to the hex dump.
    if (protocol::EncodeFpgaControl(block[0], width, height) == block) {
        return "c" + std::to_string(block[0]) + size(width, height);
    }
    std::string text = "x";
    for (uint8_t byte : block) {
        text += Hex(byte, 2);
    }
    return text;
}

// Adds to the stream fixture a position in the command log and access to the read-mode value of
// the three model classes.
class FSeriesEightBitExportsTest : public FpgaStreamFixture {
protected:
    // Hides the base method of the same name so that the commands sent while opening fall before
    // the mark and stay out of the first Sent.
    void OpenModel(uint16_t productId)
    {
        FpgaStreamFixture::OpenModel(productId);
        Mark();
    }
    // The mark is an index into the simulator's log, so a camera must be open when it is set.
    void Mark() { m_mark = sim->CommandLog().size(); }
    // The commands since the last mark, as text.
    std::vector<std::string> Sent()
    {
        const auto log = sim->CommandLog();
        std::vector<std::string> sent;
        for (size_t i = m_mark; i < log.size(); ++i) {
            sent.push_back(Render(log[i]));
        }
        Mark();
        return sent;
    }
    // The read-mode value the model keeps.
    int ReadMode()
    {
        CBaseDevice* device = &Device();
        if (auto* f300 = dynamic_cast<CQMF300CF_New*>(device)) {
            return f300->ReadModeValue();
        }
        if (auto* f500 = dynamic_cast<CQMF500CF_New*>(device)) {
            return f500->ReadModeValue();
        }
        if (auto* f130 = dynamic_cast<CQMF130MF_New*>(device)) {
            return f130->ReadModeValue();
        }
        // No case expects -1, so a camera opened as another model class fails the comparisons with
        // the table's values.
        return -1;
    }
    // ASSERT_EQ returns without a value on failure, so this helper has to stay void; the failure
    // leaves the helper, not the test that called it.
    void StartView() { ASSERT_EQ(QM_StartView(camera, L"F8", 0, 0, 0, 640, 480, nullptr, 0), 0); }

private:
    size_t m_mark = 0;
};

using Commands = std::vector<std::string>;

// One trigger or fast-mode export on a camera idle or viewing, after trigger or fast mode was
// switched on (or not): the result, the read-mode value before and after, and every command the
// camera received.
struct ModeCase {
    const char* name;
    uint16_t product;
    bool triggerBefore;
    bool fastBefore;
    bool viewing;
    bool fast; // QM_CapFastMode, else QM_SetTriggerMode
    int argument;
    // The export's return value: 0 when the mode was switched, 10 when fast mode is refused during
    // a view.
    int result;
    int before;
    int after;
    Commands commands;
};

// Switching on sets bits in the read mode and leaves the others: 0x4006 becomes 0x4306 on the 300
// (0x0300 added) and 0x4116 on the 500 (0x0110 added), and 0x8000 becomes 0x8300 on the 130. The
// 300 adds register 0B only for fast mode; the other two add it in both modes. A trigger change
// during a view is framed by c254 and c14, while fast mode sends c14 after its block when switched
// on and c254 before it when switched off.
const ModeCase kModeCases[] = {
    {"300 on",
     kF300,
     false,
     false,
     false,
     false,
     1,
     0,
     0x4006,
     0x4306,
     {"16 f00 1E=4306 +1E=4306"}},
    {"300 on then off gives the value back",
     kF300,
     true,
     false,
     false,
     false,
     0,
     0,
     0x4306,
     0x4006,
     {"16 f00 1E=4006 +1E=4006"}},
    {"300 on viewing",
     kF300,
     false,
     false,
     true,
     false,
     1,
     0,
     0x4006,
     0x4306,
     {"c254", "16 f00 1E=4306 +1E=4306", "c14"}},
    {"300 fast on",
     kF300,
     false,
     false,
     false,
     true,
     1,
     0,
     0x4006,
     0x4306,
     {"16 f00 1E=4306 0B=0001 +0B=0001", "c14"}},
    {"300 fast off",
     kF300,
     false,
     true,
     false,
     true,
     0,
     0,
     0x4306,
     0x4006,
     {"c254", "16 f00 1E=4006 0B=0001 +0B=0001"}},
    {"300 fast refused viewing", kF300, false, false, true, true, 1, 10, 0x4006, 0x4006, {}},
    {"500 on",
     kF500,
     false,
     false,
     false,
     false,
     1,
     0,
     0x4006,
     0x4116,
     {"16 f00 1E=4116 0B=0001 +0B=0001"}},
    {"500 off",
     kF500,
     true,
     false,
     false,
     false,
     0,
     0,
     0x4116,
     0x4006,
     {"16 f00 1E=4006 0B=0001 +0B=0001"}},
    {"500 on viewing",
     kF500,
     false,
     false,
     true,
     false,
     1,
     0,
     0x4006,
     0x4116,
     {"c254", "16 f00 1E=4116 0B=0001 +0B=0001", "c14"}},
    {"500 fast on",
     kF500,
     false,
     false,
     false,
     true,
     1,
     0,
     0x4006,
     0x4116,
     {"16 f00 1E=4116 0B=0001 +0B=0001", "c14"}},
    {"500 fast off",
     kF500,
     false,
     true,
     false,
     true,
     0,
     0,
     0x4116,
     0x4006,
     {"c254", "16 f00 1E=4006 0B=0001 +0B=0001"}},
    {"500 fast refused viewing", kF500, false, false, true, true, 1, 10, 0x4006, 0x4006, {}},
    {"130 on",
     kF130,
     false,
     false,
     false,
     false,
     1,
     0,
     0x8000,
     0x8300,
     {"16 f00 1E=8300 0B=0001 +0B=0001"}},
    {"130 off",
     kF130,
     true,
     false,
     false,
     false,
     0,
     0,
     0x8300,
     0x8000,
     {"16 f00 1E=8000 0B=0001 +0B=0001"}},
    {"130 off viewing",
     kF130,
     true,
     false,
     true,
     false,
     0,
     0,
     0x8300,
     0x8000,
     {"c254", "16 f00 1E=8000 0B=0001 +0B=0001", "c14"}},
    {"130 fast on",
     kF130,
     false,
     false,
     false,
     true,
     1,
     0,
     0x8000,
     0x8300,
     {"16 f00 1E=8300 0B=0001 +0B=0001", "c14"}},
    {"130 fast off",
     kF130,
     false,
     true,
     false,
     true,
     0,
     0,
     0x8300,
     0x8000,
     {"c254", "16 f00 1E=8000 0B=0001 +0B=0001"}},
    {"130 fast refused viewing", kF130, false, false, true, true, 1, 10, 0x8000, 0x8000, {}},
};

// Brings a new camera into the state of each case, makes the one call under test, and compares the
// result, the read mode on both sides of the call and the commands sent.
TEST_F(FSeriesEightBitExportsTest, TriggerAndFastModeSwitchOnlyTheReadModeBits)
{
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(c.name);
        OpenModel(c.product);
        if (c.triggerBefore) {
            ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
        }
        if (c.fastBefore) {
            ASSERT_EQ(QM_CapFastMode(camera, 1), 0);
        }
        if (c.viewing) {
            StartView();
        }
        // Drops the commands of the set-up calls above, which would otherwise be counted as the
        // tested call's.
        Mark();
        EXPECT_EQ(ReadMode(), c.before);
        const int result =
            c.fast ? QM_CapFastMode(camera, c.argument) : QM_SetTriggerMode(camera, c.argument);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ReadMode(), c.after);
        // Has to come before the soft trigger and the stop below, since their commands are not
        // part of the expected list.
        EXPECT_EQ(Sent(), c.commands);
        if (c.viewing) {
            EXPECT_EQ(usbsim::StateOf(*sim).runState, protocol::kFpgaStreamStart);
            // With trigger mode just switched on, no frame comes by itself, so the wait below
            // would fail without this trigger. A refused fast-mode call changes nothing and needs
            // none.
            if (!c.fast && c.argument != 0) {
                EXPECT_EQ(QM_SoftTrigger(camera), 0); // frames on triggers only now
            }
            ASSERT_TRUE(NextFrame()) << "the view goes on";
            EXPECT_EQ(QM_StopView(camera), 0);
        } else {
            // Fast-mode calls in the idle cases all succeed, so the flag follows the argument; a
            // trigger call must leave it as it was. The refused fast-mode cases are all viewing
            // and do not reach this check.
            EXPECT_EQ(Device().IsFastCaptureMode() != 0, c.fast ? c.argument != 0 : c.fastBefore);
        }
        CloseModel();
    }
}

// Each case makes its calls through one function and compares the whole command sequence, so a
// missing, extra or reordered block fails it.
TEST_F(FSeriesEightBitExportsTest, BlankingZoomAndResetBlocks)
{
    struct Case {
        const char* name;
        uint16_t product;
        bool viewing;
        // A plain function pointer, so the lambdas in the table cannot capture and get the camera
        // as their argument.
        int (*call)(HANDLE camera);
        int result;
        Commands commands;
    };
    // Vertical blanking goes to register 06 and is held between 25 and 1023: 10 is sent as 0019
    // and 5000 as 03FF.
    const Case cases[] = {
        {"500 blanking below the floor",
         kF500,
         false,
         [](HANDLE c) { return QM_SetVBlank(c, 10); },
         0,
         {"16 f00 06=0019 0B=0001 +0B=0001"}},
        {"500 blanking above the ceiling viewing",
         kF500,
         true,
         [](HANDLE c) { return QM_SetVBlank(c, 5000); },
         0,
         {"c254", "16 f00 06=03FF 0B=0001 +0B=0001", "c14"}},
        {"300 four-fold window keeps its span in the sensor",
         kF300,
         false,
         [](HANDLE c) {
             // The zoom call sends its own window first: the control block holds 640 x 480 divided
             // by four, 160 x 120, while registers 04 and 03 keep the full span less one, 027F
             // (639) and 01DF (479).
             EXPECT_EQ(QM_SetZoomMode(c, 2), 0);
             CapInfo info = Vga();
             // The image size again shrinks to a quarter, 512 x 384, and the sensor span stays
             // 2048 x 1536, sent as 07FF and 05FF.
             info.Width = 2048;
             info.Height = 1536;
             // The offsets do not reach the sensor in this mode: registers 02 and 01 stay at 0020
             // and 0014, the values they have with no offset.
             info.HOff = 100;
             info.VOff = 40;
             return QM_SetCapInfo(c, &info);
         },
         0,
         {"c0 160x120",
          "16 160x120 f00 04=027F 03=01DF 22=0003 23=0003 02=0020 01=0014 "
          "+09=0064",
          "c0 512x384", "16 512x384 f00 04=07FF 03=05FF 22=0003 23=0003 02=0020 01=0014 +01=0014",
          "16 512x384 f00 09=0064 +09=0064", "16 512x384 f00 0D=0001 +0D=0001",
          "16 512x384 f00 0D=0000 +0D=0000", "c0 512x384",
          "16 512x384 f00 04=07FF 03=05FF 22=0003 23=0003 02=0020 01=0014 +01=0014",
          "16 512x384 f00 09=0064 2D=0010 2B=0010 2E=0010 2C=0010 +2C=0010",
          "16 512x384 f00 05=008E 06=0019 +06=0019", "16 512x384 f00 1E=4006 +1E=4006"}},
        {"300 exposure outside the view resets the sensor",
         kF300,
         false,
         [](HANDLE c) {
             CapInfo info = Vga();
             // 321 is 0141 in register 09. Outside a view the new exposure is followed by register
             // 0D going to 1 and back to 0, and then the window, exposure and gains, blanking and
             // read mode are all sent again in that order.
             info.Exposure = 321;
             return QM_SetCapInfo(c, &info);
         },
         0,
         {"16 f00 09=0141 +09=0141", "16 f00 0D=0001 +0D=0001", "16 f00 0D=0000 +0D=0000", "c0",
          "16 f00 04=027F 03=01DF 22=0000 23=0000 02=0020 01=0014 +01=0014",
          "16 f00 09=0141 2D=0010 2B=0010 2E=0010 2C=0010 +2C=0010",
          "16 f00 05=008E 06=0019 +06=0019", "16 f00 1E=4006 +1E=4006"}},
        {"300 reset with odd offsets programs them even",
         kF300,
         false,
         [](HANDLE c) {
             CapInfo info = Vga();
             // Odd offsets are rounded down to even and added to the base values: 101 gives 32 +
             // 100 = 132 (0084) in register 02, and 41 gives 20 + 40 = 60 (003C) in register 01.
             info.HOff = 101;
             info.VOff = 41;
             info.Exposure = 321;
             return QM_SetCapInfo(c, &info);
         },
         0,
         {"16 f00 02=0084 01=003C 09=0141 +09=0141", "16 f00 0D=0001 +0D=0001",
          "16 f00 0D=0000 +0D=0000", "c0",
          "16 f00 04=027F 03=01DF 22=0000 23=0000 02=0084 01=003C +01=003C",
          "16 f00 09=0141 2D=0010 2B=0010 2E=0010 2C=0010 +2C=0010",
          "16 f00 05=008E 06=0019 +06=0019", "16 f00 1E=4006 +1E=4006"}},
        {"300 exposure in the view",
         kF300,
         true,
         [](HANDLE c) {
             CapInfo info = Vga();
             // The same change as in the idle case above, but during a view just the exposure
             // register is written, with no reset sequence.
             info.Exposure = 321;
             return QM_SetCapInfo(c, &info);
         },
         0,
         {"16 f00 09=0141 +09=0141"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenModel(c.product);
        if (c.viewing) {
            StartView();
            // Starting the view sends commands of its own, which the expected lists leave out.
            Mark();
        }
        EXPECT_EQ(c.call(camera), c.result);
        EXPECT_EQ(Sent(), c.commands);
        if (c.viewing) {
            // A frame must still arrive after the call, which shows that the change did not end
            // the stream.
            ASSERT_TRUE(NextFrame());
            EXPECT_EQ(QM_StopView(camera), 0);
        }
        CloseModel();
    }
}

// The picture commands of the 130 camera of interface variant 2; the same calls on the other
// variant and on another type answer 10 and send nothing.
TEST_F(FSeriesEightBitExportsTest, PictureCommandsOnVariantTwoOnly)
{
    struct Call {
        int (*call)(HANDLE, int);
        int argument;
        const char* block;
    };
    // Light and freeze send A1 for on and 00 for off. Contrast is held between 1 and 31: 40 is
    // sent as 1F, 0 and -5 as 01, and 12 unchanged as 0C.
    const Call calls[] = {
        {QM_SetHardwareLight, 1, "bC1 A1"},     {QM_SetHardwareLight, 0, "bC1 00"},
        {QM_SetHardwareFreeze, 1, "bCF A1"},    {QM_SetHardwareFreeze, 0, "bCF 00"},
        {QM_SetHardwareContrast, 40, "bCC 1F"}, {QM_SetHardwareContrast, 0, "bCC 01"},
        {QM_SetHardwareContrast, -5, "bCC 01"}, {QM_SetHardwareContrast, 12, "bCC 0C"},
    };
    for (uint16_t product : {kF130Variant2, kF130, kF300}) {
        SCOPED_TRACE(product);
        OpenModel(product);
        const bool variant2 = product == kF130Variant2;
        for (const Call& c : calls) {
            SCOPED_TRACE(c.block);
            EXPECT_EQ(c.call(camera, c.argument), variant2 ? 0 : 10);
            // Sent also moves the mark, so the next call on the same open camera starts from an
            // empty list.
            EXPECT_EQ(Sent(), variant2 ? Commands{c.block} : Commands{});
        }
        CloseModel();
    }
}

// In trigger mode the camera sends a frame for each software trigger; off again, it streams.
TEST_F(FSeriesEightBitExportsTest, TriggerModeTakesFramesOnSoftTriggers)
{
    for (uint16_t product : {kF300, kF500, kF130}) {
        SCOPED_TRACE(product);
        OpenModel(product);
        StartView();
        ASSERT_TRUE(NextFrame());
        ASSERT_EQ(QM_SetTriggerMode(camera, 1), 0);
        // Taken before the soft trigger, so its trigger count is the base for the comparison two
        // lines on.
        auto state = usbsim::StateOf(*sim);
        EXPECT_NE(state.settings.flags & protocol::FLAG_TRIGGER_MASK, 0);
        EXPECT_EQ(QM_SoftTrigger(camera), 0);
        EXPECT_EQ(usbsim::StateOf(*sim).triggersReceived, state.triggersReceived + 1);
        ASSERT_TRUE(NextFrame()) << "the triggered frame";
        ASSERT_EQ(QM_SetTriggerMode(camera, 0), 0);
        EXPECT_EQ(usbsim::StateOf(*sim).settings.flags & protocol::FLAG_TRIGGER_MASK, 0);
        // No soft trigger comes before this wait, so a frame here proves that the camera streams
        // by itself again.
        ASSERT_TRUE(NextFrame());
        EXPECT_EQ(QM_StopView(camera), 0);
        CloseModel();
    }
}

// Refused calls send nothing and keep the read-mode value.
TEST_F(FSeriesEightBitExportsTest, RefusedCallsSendNothing)
{
    // Ten real entries back the count of ten passed below, so that call is refused for its count
    // and not for a null pointer.
    const WORD registers[10] = {};
    const WORD values[10] = {};
    for (uint16_t product : {kF300, kF500, kF130}) {
        SCOPED_TRACE(product);
        OpenModel(product);
        // Read from the model because the start value depends on the type: 0x4006 on the 300 and
        // 500, 0x8000 on the 130.
        const int readMode = ReadMode();
        EXPECT_EQ(QM_Write_Register(camera, registers, values, 10), 10);
        // Null pointers and an unsuitable size answer -1, unlike the 10 for too long a register
        // list.
        EXPECT_EQ(QM_Write_Register(camera, nullptr, values, 2), -1);
        EXPECT_EQ(QM_SetCapInfo(camera, nullptr), -1);
        CapInfo wide = Vga();
        // Too wide for all three types, so one value serves the whole loop.
        wide.Width = 4000;
        EXPECT_EQ(QM_SetCapInfo(camera, &wide), -1);
        // One check after all four calls is enough, since a command from any of them would still
        // be in the list.
        EXPECT_EQ(Sent(), Commands{});
        EXPECT_EQ(ReadMode(), readMode);
        CloseModel();
    }
}

} // namespace
} // namespace pixlynx::library::test
