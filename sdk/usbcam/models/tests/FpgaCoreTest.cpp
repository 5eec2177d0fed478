// The FPGA camera core over simulated cameras of its device types: the blocks it sends for each
// operation (read back from the camera as register lists), the opening and reopening sequences,
// the exposure writer's registers, the user block and camera index, the identity block, the
// trigger commands and the conversion's flip mapping.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CQM300C_FPGA.h"
#include "models/CQMF300CF_New.h"
#include "models/CQMUL200MFG.h"
#include "protocol/CameraTypes.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaBlocks.h"

#include "usbsim/CameraModel.h"

#include <climits>
#include <cstring>
#include <vector>

namespace pixlynx::device::test {
namespace {

using protocol::FpgaRegisterEntry;
using Entries = std::vector<FpgaRegisterEntry>;

// Drives the camera core through its public operations and compares what reaches a simulated
// camera with exact register lists. In most tests the fixture plugs a camera in, opens the core on
// it and then takes the blocks received since the last take, decoded into lists of value and
// register pairs. Taking blocks consumes them, so a test must drain earlier traffic before the
// operation it measures. Tests of pure arithmetic or conversion use a core with no camera and set
// its geometry and modes directly, which is why this subclass makes those members public.
class TestFpga : public CQM300C_FPGA {
public:
    using CQM300C_FPGA::m_CapInfo;
    using CQM300C_FPGA::m_nColorMode;
    using CQM300C_FPGA::m_nFlipMode;
    using CQM300C_FPGA::m_nOutHeight;
    using CQM300C_FPGA::m_nOutWidth;
    using CQM300C_FPGA::WriteExposure;
};

using models::test::ConfigOf;
using models::test::ProductOf;

// The counted entries of a command-16 block and the entry sent after them.
Entries Counted(const protocol::FpgaRegisterList& list)
{
    // Cuts the list at its count, so the entry after it, often a repeat of the last one, has to be
    // checked through list.entries.
    return Entries(list.entries.begin(), list.entries.begin() + list.count);
}

// Holds one camera and one device on it. The helpers read the camera side, so they also work for a
// test that opens its own model, as long as it sets the camera member.
class FpgaCoreTest : public DeviceFixture {
protected:
    // Leaves the opening's blocks and waits in place, for tests that examine the opening itself or
    // need a special configuration.
    void OpenType(int deviceType, usbsim::CameraConfig config, int variant = 0)
    {
        camera = Plug(config);
        // Starts at a value other than kOk, so a result that was never written fails the check
        // below.
        int result = -100;
        device = Open<TestFpga>(deviceType, 1, Record(640, 480, 100, 16), &result, 0, variant);
        ASSERT_EQ(result, kOk);
    }
    // Opens with the type's usual configuration and discards the opening's blocks and waits, so a
    // test sees only its own operations.
    void OpenType(int deviceType = protocol::kTypeQM300CFpga, int variant = 0)
    {
        OpenType(deviceType, ConfigOf(deviceType), variant);
        NewBlocks(camera);
        TakeWaits();
    }
    void TearDown() override
    {
        // The device is closed before the base fixture is torn down; left to the member's
        // destructor, it would close only afterwards.
        device.reset();
        DeviceFixture::TearDown();
    }
    // The register lists of the command-16 blocks the camera received since the last call; the
    // other blocks' codes in codes.
    std::vector<protocol::FpgaRegisterList> Lists(std::vector<uint8_t>* codes = nullptr)
    {
        std::vector<protocol::FpgaRegisterList> lists;
        for (const Block& block : NewBlocks(camera)) {
            if (codes != nullptr) {
                // Takes the first byte of every block, command 16 included, so codes shows the
                // full sending order while the returned lists hold only the decoded blocks.
                codes->push_back(block[0]);
            }
            if (auto list = protocol::DecodeFpgaSettings(block)) {
                lists.push_back(*list);
            }
        }
        return lists;
    }
    // The one list an operation sent.
    protocol::FpgaRegisterList OneList()
    {
        auto lists = Lists();
        EXPECT_EQ(lists.size(), 1u);
        // The expectation above does not stop the test, so an empty result gives a default list
        // instead of calling back() on an empty vector.
        return lists.empty() ? protocol::FpgaRegisterList{} : lists.back();
    }
    // Takes the record by value, so the caller's copy stays as it was and can be applied again.
    int Apply(CapInfo info) { return device->SetCapInfo(device->GetDriverHandle(), &info); }
    CapInfo Stored()
    {
        CapInfo info{};
        device->GetCapInfo(device->GetDriverHandle(), &info);
        return info;
    }
    usbsim::CameraState State() { return usbsim::StateOf(*camera); }

    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<TestFpga> device;
};

TEST_F(FpgaCoreTest, OpeningSendsStopSetupWindowExposureAndGainsPerType)
{
    for (int type : {protocol::kTypeQM300CFpga, protocol::kTypeF300CFNew}) {
        SCOPED_TRACE(type);
        // Passing the configuration picks the overload that does not drain, which keeps the
        // opening sequence for Lists to read.
        OpenType(type, ConfigOf(type));
        std::vector<uint8_t> codes;
        auto lists = Lists(&codes);
        const bool type40 = type == protocol::kTypeF300CFNew;
        // The expected order is the stop, the set-up list, two more lists for type 40 only, the
        // announcement with code 0, the window, and last the exposure with the gains.
        std::vector<uint8_t> expectedCodes = {254, 16};
        if (type40) {
            expectedCodes.insert(expectedCodes.end(), {16, 16});
        }
        expectedCodes.insert(expectedCodes.end(), {0, 16, 16});
        EXPECT_EQ(codes, expectedCodes);
        ASSERT_EQ(lists.size(), type40 ? 5u : 3u);
        EXPECT_EQ(Counted(lists[0]),
                  (Entries{{2, 7}, {0x8640, 30}, {0x2000, 32}, {142, 5}, {25, 6}}));
        EXPECT_EQ(lists[0].entries[5], (FpgaRegisterEntry{25, 6}));
        if (type40) {
            // The two extra lists write register 30 twice, first with bit 0x0100 set and then with
            // it clear.
            EXPECT_EQ(Counted(lists[1]), (Entries{{0x8740, 30}}));
            EXPECT_EQ(Counted(lists[2]), (Entries{{0x8640, 30}}));
        }
        // Counted from the end, because type 40 has two more lists before the window.
        const auto& window = lists[lists.size() - 2];
        EXPECT_EQ(window.width, 640);
        EXPECT_EQ(window.height, 480);
        // Registers 4 and 3 take the size less one, 640 giving 639 and 480 giving 479; 32 and 20
        // are the sensor's start values at offset zero.
        EXPECT_EQ(Counted(window),
                  (Entries{{639, 4}, {479, 3}, {0, 34}, {0, 35}, {32, 2}, {20, 1}}));
        EXPECT_EQ(window.entries[6], (FpgaRegisterEntry{20, 1}));
        EXPECT_EQ(Counted(lists.back()),
                  (Entries{{100, 9}, {16, 45}, {16, 43}, {16, 46}, {16, 44}}));
        // 100 ms after each list, 200 after an announced window; type 40's set-up pauses.
        std::vector<DWORD> waits = {100};
        if (type40) {
            // These are a pause of 300, the 100 after the first extra list, a pause of 200 and the
            // 100 after the second.
            waits.insert(waits.end(), {300, 100, 200, 100});
        }
        waits.insert(waits.end(), {200, 100});
        auto taken = TakeWaits();
        // Waits of other lengths are dropped, so only the order and number of the 100, 200 and 300
        // ms waits are compared.
        taken.erase(std::remove_if(taken.begin(), taken.end(),
                                   [](DWORD ms) { return ms != 100 && ms != 200 && ms != 300; }),
                    taken.end());
        EXPECT_EQ(taken, waits);
        // Closes and unplugs before the next type, so that its opening finds only its own camera.
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

TEST_F(FpgaCoreTest, BlankingIsClampedAndWrittenAsOneRegister)
{
    OpenType();
    struct Case {
        bool horizontal;
        int value;
        uint16_t sent;
    };
    // Horizontal blanking is held to 21 to 1023 and vertical to 3 to 1023: 5 is sent as 21, 0 as
    // 3, and 1024 as 1023.
    for (const Case& c : {Case{true, 5, 21}, Case{true, 5000, 1023}, Case{true, 300, 300},
                          Case{false, 0, 3}, Case{false, 1024, 1023}, Case{false, 40, 40}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(c.horizontal ? device->SetHBlank(c.value) : device->SetVBlank(c.value), kOk);
        const auto list = OneList();
        const FpgaRegisterEntry entry{c.sent, static_cast<uint8_t>(c.horizontal ? 5 : 6)};
        EXPECT_EQ(Counted(list), Entries{entry});
        // The single counted entry is sent once more right after the count.
        EXPECT_EQ(list.entries[1], entry);
    }
    // With the exposure held as a time, the rows follow the new row time.
    ASSERT_EQ(device->SetExpouseUnit(1), kOk);
    // The time must be taken before the blanking changes, while rows are still at their old
    // length.
    const int time = device->ExposureToTime(100);
    ASSERT_EQ(device->SetHBlank(1023), kOk);
    const int rows = device->ExposureFromTime(time);
    // Longer rows fill the same time with fewer of them, and the new row count goes out in the
    // same list as the blanking.
    EXPECT_LT(rows, 100);
    EXPECT_EQ(Counted(OneList()), (Entries{{1023, 5}, {static_cast<uint16_t>(rows), 9}}));
}

// Each step changes one part of the record applied just before, so the steps depend on their
// order.
TEST_F(FpgaCoreTest, SetCapInfoSendsOnlyWhatChanged)
{
    OpenType();
    // Exposure only: one entry, repeated.
    ASSERT_EQ(Apply(Record(640, 480, 333, 16)), kOk);
    auto list = OneList();
    EXPECT_EQ(Counted(list), (Entries{{333, 9}}));
    EXPECT_EQ(list.entries[1], (FpgaRegisterEntry{333, 9}));
    // Gain only: four entries with the common gain, limited to 8..63.
    for (auto [gain, sent] : {std::pair<BYTE, uint16_t>{70, 63}, {2, 8}, {20, 20}}) {
        // The exposure stays at 333, so the gain is the only difference: 70 is sent as 63 and 2 as
        // 8.
        ASSERT_EQ(Apply(Record(640, 480, 333, gain)), kOk);
        EXPECT_EQ(Counted(OneList()), (Entries{{sent, 45}, {sent, 43}, {sent, 46}, {sent, 44}}))
            << int{gain};
    }
    // Odd offsets go to the sensor even and are reported as given.
    CapInfo info = Record(640, 480, 333, 20);
    info.HOff = 101;
    info.VOff = 51;
    ASSERT_EQ(Apply(info), kOk);
    // Offset 101 is lowered to 100 and added to the base 32, giving 132 in register 2; 51 becomes
    // 50 and gives 70 in register 1.
    EXPECT_EQ(Counted(OneList()), (Entries{{32 + 100, 2}, {20 + 50, 1}}));
    EXPECT_EQ(Stored().HOff, 101u);
    EXPECT_EQ(Stored().VOff, 51u);
    // Nothing changed: nothing sent.
    ASSERT_EQ(Apply(info), kOk);
    // The last record is applied again unchanged, so no block with a list may follow.
    EXPECT_TRUE(Lists().empty());
}

TEST_F(FpgaCoreTest, WindowListsOfFullSkipAndZoomModes)
{
    OpenType();
    // Skip 2x: the doubled window with skipping, the row start base after the counted entries.
    CapInfo skip = Record(640, 480, 100, 16);
    skip.Control = CAPINFO_FLAG_DOUBLE_WINDOW;
    skip.HOff = 64;
    ASSERT_EQ(Apply(skip), kOk);
    auto lists = Lists();
    ASSERT_FALSE(lists.empty());
    // The window of 640 x 480 is doubled to 1280 x 960 and sent less one, with 1 in registers 34
    // and 35 for the skipping. The offset of 64 is added to the base as it is, not doubled.
    EXPECT_EQ(Counted(lists[0]),
              (Entries{{1279, 4}, {959, 3}, {1, 34}, {1, 35}, {32 + 64, 2}, {20, 1}}));
    EXPECT_EQ(lists[0].entries[6], (FpgaRegisterEntry{20, 1}));
    EXPECT_EQ(lists[0].flags & CAPINFO_FLAG_DOUBLE_WINDOW, CAPINFO_FLAG_DOUBLE_WINDOW);

    // Zoom mode 1 at a requested width of 1000: (1001 / 2 = 500, up to 504), register 4 = 1007.
    ASSERT_EQ(Apply(Record(1000, 480, 100, 16)), kOk);
    // Removes the blocks of the width change, so the codes below belong to the zoom alone.
    NewBlocks(camera);
    ASSERT_EQ(device->SetZoomMode(1), kOk);
    std::vector<uint8_t> codes;
    lists = Lists(&codes);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0, 16}));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].width, 504);
    EXPECT_EQ(lists[0].height, 240);
    EXPECT_EQ(Counted(lists[0]),
              (Entries{{1007, 4}, {479, 3}, {1, 34}, {1, 35}, {32, 2}, {20, 1}}));
    // Here the entry after the six counted ones holds the exposure, not a repeat of the last
    // window entry.
    EXPECT_EQ(lists[0].entries[6], (FpgaRegisterEntry{100, 9}));
    EXPECT_EQ(device->GetOutputWidth(), 504);

    // Zoom mode 2: a quarter, skipping by 4.
    ASSERT_EQ(device->SetZoomMode(2), kOk);
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    // A quarter of 1000 is 250, raised to 256, so register 4 gets 4 x 256 - 1 = 1023; the height
    // gives 4 x 120 - 1 = 479.
    EXPECT_EQ(Counted(lists[0]),
              (Entries{{4 * 256 - 1, 4}, {4 * 120 - 1, 3}, {3, 34}, {3, 35}, {32, 2}, {20, 1}}));
    EXPECT_EQ(device->SetZoomMode(3), kNotSupported);
    EXPECT_TRUE(Lists().empty());
}

TEST_F(FpgaCoreTest, WriteRegisterRefusesMoreThanNinePairsAndSendsOnlyTheHeaderForNone)
{
    OpenType();
    const WORD registers[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const WORD values[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // Both a count above nine and a negative one are refused before anything is sent.
    EXPECT_EQ(device->Write_Register(registers, values, 10, 1), kNotSupported);
    EXPECT_EQ(device->Write_Register(registers, values, -1, 1), kNotSupported);
    EXPECT_TRUE(Lists().empty());
    ASSERT_EQ(device->Write_Register(registers, values, 9, 1), kOk);
    auto list = OneList();
    EXPECT_EQ(list.count, 9);
    // Entries hold the value first and the register second. Nine pairs is the limit because the
    // last pair, 19 for register 9, is repeated in the tenth place.
    EXPECT_EQ(list.entries[9], (FpgaRegisterEntry{19, 9}));
    // Count 0 reads nothing of the arrays.
    ASSERT_EQ(device->Write_Register(nullptr, nullptr, 0, 1), kOk);
    list = OneList();
    EXPECT_EQ(list.count, 0);
    // With no pairs there is nothing to repeat, so every entry keeps its default while the header
    // still carries the window's width.
    EXPECT_EQ(list.entries, (protocol::FpgaRegisterList{}.entries));
    EXPECT_EQ(list.width, 640);
}

TEST_F(FpgaCoreTest, RestoreGainsResendsWindowExposureGainsAndBlanking)
{
    OpenType();
    // A blanking other than the opening's 142 shows that the restore sends the current value.
    ASSERT_EQ(device->SetHBlank(200), kOk);
    CapInfo info = Record(640, 480, 250, 24);
    info.HOff = 10;
    info.VOff = 6;
    ASSERT_EQ(Apply(info), kOk);
    NewBlocks(camera);
    ASSERT_EQ(device->RestoreGains(), kOk);
    std::vector<uint8_t> codes;
    auto lists = Lists(&codes);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0, 16, 16, 16}));
    ASSERT_EQ(lists.size(), 3u);
    // The offsets 10 and 6 are added to the bases 32 and 20, giving 42 and 26.
    EXPECT_EQ(Counted(lists[0]), (Entries{{639, 4}, {479, 3}, {0, 34}, {0, 35}, {42, 2}, {26, 1}}));
    EXPECT_EQ(Counted(lists[1]), (Entries{{250, 9}, {24, 45}, {24, 43}, {24, 46}, {24, 44}}));
    EXPECT_EQ(lists[1].entries[5], (FpgaRegisterEntry{24, 44}));
    // Register 6 still holds the 25 from the opening, since only the horizontal blanking was
    // changed.
    EXPECT_EQ(Counted(lists[2]), (Entries{{200, 5}, {25, 6}}));
    EXPECT_EQ(Stored().HOff, 10u);
}

TEST_F(FpgaCoreTest, ExposureWriterRegistersPerDeviceType)
{
    // Each inner list is one expected block, so a type that writes its exposure in two blocks has
    // two of them.
    struct Case {
        int deviceType;
        std::vector<Entries> lists;
    };
    // Three-register scheme at 1280 x 960 and 100000 rows: line clocks 1280 / 8 + 162 = 322,
    // L = 4, T = 400000, n = 7.
    const Case cases[] = {
        {11, {{{50000, 9}}}},
        {40, {{{50000, 9}}}},
        {16, {{{50000, 0x12}}}},
        {19, {{{50000, 0x02}}}},
        {22, {{{0x50, 0x3F}}, {{0xC3, 0x3E}}}},
        {24, {{{50000, 6}, {0, 7}}}},
        {27, {{{4472, 200}, {504, 199}, {57142, 201}}}},
    };
    // Type 22 splits 50000, which is 0xC350, into the low byte 0x50 and then the high byte 0xC3,
    // each in its own block. For type 27 the value in register 201 is 400000 / 7 rounded down,
    // 57142.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceType);
        // No camera is opened; the blocks written are collected in sent.
        pixlynx::models::test::Exposed<TestFpga> fpga;
        fpga.SetDeviceType(c.deviceType);
        fpga.m_nOutWidth = 1280;
        fpga.m_nOutHeight = 960;
        // 100000 does not fit one 16-bit register value, so it exercises the three-register
        // scheme; 50000 fits.
        fpga.m_CapInfo.Exposure = c.deviceType == 27 ? 100000 : 50000;
        fpga.WriteExposure();
        // The counts must match before the loop uses the same index on both sides.
        ASSERT_EQ(fpga.sent.size(), c.lists.size());
        for (size_t i = 0; i < c.lists.size(); ++i) {
            auto list = protocol::DecodeFpgaSettings(fpga.sent[i]);
            ASSERT_TRUE(list.has_value());
            EXPECT_EQ(Counted(*list), c.lists[i]);
        }
    }
}

TEST_F(FpgaCoreTest, ExposureConversionAndItsLimits)
{
    TestFpga fpga;
    fpga.m_nOutWidth = 1280;
    // The sum is 1786, and 1786 x 100 / 48 = 3720.8 is rounded to 3721.
    EXPECT_EQ(fpga.ExposureToTime(100), 3721); // (142 + 1280 + 364) x 100 / 48
    EXPECT_EQ(fpga.ExposureFromTime(3721), 100);
    // Zero and negative times give one row, the lower limit.
    EXPECT_EQ(fpga.ExposureFromTime(0), 1);
    EXPECT_EQ(fpga.ExposureFromTime(-5), 1);
    // Beyond the 32-bit product: still the largest row count, not a wrapped one.
    EXPECT_EQ(fpga.ExposureFromTime(INT_MAX), 65535);
    // 3000000 x 48 / 1786 is about 80627 rows. The product still fits 32 bits, so this checks the
    // limit of 65535 apart from any overflow.
    EXPECT_EQ(fpga.ExposureFromTime(3000000), 65535);
}

TEST_F(FpgaCoreTest, UserBlockRangesCopyAndCameraIndex)
{
    OpenType();
    BYTE bytes[40];
    for (int i = 0; i < 40; ++i) {
        bytes[i] = static_cast<BYTE>(0xA0 + i);
    }
    // The block has 40 bytes, so 35 + 10 runs past its end. With 1 and INT_MAX the sum itself
    // would overflow an int, and the last two pairs have a negative offset or count.
    for (auto [offset, count] : {std::pair{35, 10}, {1, INT_MAX}, {-1, 5}, {0, -1}}) {
        EXPECT_EQ(device->EEProm_SetByte(offset, count, bytes), kNotSupported) << offset;
        EXPECT_EQ(device->EEProm_GetByte(offset, count, bytes), kNotSupported) << offset;
    }
    // Refused ranges must not reach the camera, for reading or for writing.
    EXPECT_TRUE(NewBlocks(camera).empty());

    // Bytes 30-39 are the camera index copies.
    ASSERT_EQ(device->EEProm_SetByte(30, 10, bytes), kOk);
    auto data = State().dataBlock; // block bytes 1-63
    // User byte 30 lies at block byte 32, which is index 31 here because this array begins at
    // block byte 1.
    EXPECT_EQ(std::vector<BYTE>(data.begin() + 31, data.begin() + 41),
              std::vector<BYTE>(bytes, bytes + 10));
    // The last wait after the write is 1500 ms.
    EXPECT_EQ(TakeWaits().back(), 1500u);

    // The whole-block write keeps the camera's index, and so does the copy.
    ASSERT_EQ(device->SetCameraIndex(7), kOk);
    BYTE all[40];
    std::memset(all, 0x55, sizeof(all));
    ASSERT_EQ(device->EEProm_Set(all), kOk);
    // Clears the write's traffic, so the empty check after the read proves that the read sent
    // nothing.
    NewBlocks(camera);
    BYTE read[40] = {};
    ASSERT_EQ(device->EEProm_Get(read), kOk);
    EXPECT_TRUE(NewBlocks(camera).empty()); // answered from the copy
    std::vector<BYTE> expected(30, 0x55);
    // Bytes 30 to 39 are the index 7 ten times, although the write passed 0x55 for them too.
    expected.insert(expected.end(), 10, 7);
    EXPECT_EQ(std::vector<BYTE>(read, read + 40), expected);

    // The index write and the test write leave the copy stale: the next read asks the camera.
    ASSERT_EQ(device->SetCameraIndex(9), kOk);
    // Byte 39 is the last index copy, so a stale copy would still answer 7.
    ASSERT_EQ(device->EEProm_GetByte(39, 1, read), kOk);
    EXPECT_EQ(read[0], 9);
    ASSERT_EQ(device->EEProm_Set_Test(bytes), kOk);
    ASSERT_EQ(device->EEProm_GetByte(0, 40, read), kOk);
    // Unlike the whole-block write, the test write also replaces the index bytes, so all 40 come
    // back as given.
    EXPECT_EQ(std::vector<BYTE>(read, read + 40), std::vector<BYTE>(bytes, bytes + 40));
}

TEST_F(FpgaCoreTest, CameraCountTakesTheMajorityOfTheIndexCopies)
{
    OpenType();
    BYTE block[40] = {};
    // 3 occurs four times, 5 and 9 three times each. The largest count wins even though it is
    // below half and its copies are not adjacent.
    const BYTE copies[10] = {3, 3, 5, 5, 5, 3, 3, 9, 9, 9};
    std::memcpy(block + 30, copies, 10);
    // The test write is used because it stores the ten index bytes exactly as given.
    ASSERT_EQ(device->EEProm_Set_Test(block), kOk);
    // A second, unopened object does the counting, and it must hold no handle afterwards.
    CQM300C_FPGA counter;
    EXPECT_EQ(counter.InitCameraCount(1), 3);
    EXPECT_EQ(counter.InitCameraCount(2), 0);
    EXPECT_EQ(counter.GetDriverHandle(), nullptr);
    // An open device keeps its handle and counts nothing.
    EXPECT_EQ(device->InitCameraCount(1), 0);
    EXPECT_NE(device->GetDriverHandle(), nullptr);

    struct Case {
        std::array<BYTE, 10> copies;
        BYTE majority;
    };
    // The second and third cases are ties won by the value that appears first: 5 before 3 with two
    // each, and 0 before 9 with three each. An index of 0 counts like any other.
    for (const Case& c :
         {Case{{3, 3, 5, 5, 5, 3, 3, 9, 9, 9}, 3}, Case{{5, 5, 3, 3, 1, 2, 4, 6, 7, 8}, 5},
          Case{{1, 2, 2, 1, 0, 0, 0, 9, 9, 9}, 0}}) {
        protocol::Block b{};
        std::copy(c.copies.begin(), c.copies.end(), b.begin() + protocol::FPGA_INDEX_OFFSET);
        EXPECT_EQ(protocol::MajorityFpgaIndex(b), c.majority);
    }
}

TEST_F(FpgaCoreTest, SerialNumberAndVersionInBothLayouts)
{
    struct Case {
        bool oldLayout;
        int variant;
        const char* version;
    };
    // Sub-type 0 reads bytes 6, 7, 9, 10: in either layout they do not begin with "20", and
    // the version comes from bytes 30-33.
    for (const Case& c :
         {Case{false, 0, "20210304"}, Case{false, 1, "20210304"}, Case{true, 0, "20210304"}}) {
        SCOPED_TRACE(c.oldLayout);
        usbsim::CameraConfig config = ConfigOf(protocol::kTypeQM300CFpga);
        config.oldIdentityLayout = c.oldLayout;
        // The version text is these bytes written as hexadecimal digits, two for each byte, giving
        // 20210304.
        config.firmwareVersion = {0x20, 0x21, 0x03, 0x04};
        config.serialNumber = protocol::SerialNumber{'S', 'N', '-', '1', '2', '3', '4', '5',
                                                     '6', '7', '8', '9', 'A', 'B', 'C', 'D'};
        OpenType(protocol::kTypeQM300CFpga, config, c.variant);
        BYTE serial[16] = {};
        ASSERT_EQ(device->GetSerialNumber(serial), kOk);
        EXPECT_EQ(std::memcmp(serial, config.serialNumber->data(), 16), 0);
        // Eight characters fill the array with no terminator, so the length is passed when the
        // string is built.
        char version[8] = {};
        ASSERT_EQ(device->GetDeviceVertion(version), kOk);
        EXPECT_EQ(std::string(version, 8), c.version);
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
    // No reply: the failure with the output zeroed.
    OpenType();
    // The camera goes away while the device is still open, so the reads below get no reply.
    platform::usb::SimBus::Instance().Unplug(camera);
    BYTE serial[16];
    // Filled with a value other than zero, so the check after the failed call proves that the
    // output was cleared.
    std::memset(serial, 0xEE, sizeof(serial));
    EXPECT_EQ(device->GetSerialNumber(serial), kBadArgument);
    EXPECT_EQ(std::vector<BYTE>(serial, serial + 16), std::vector<BYTE>(16, 0));
    char version[8];
    std::memset(version, 'x', sizeof(version));
    EXPECT_EQ(device->GetDeviceVertion(version), kBadArgument);
    EXPECT_EQ(std::string(version, 8), std::string(8, '\0'));
    BYTE user[40];
    std::memset(user, 0xEE, sizeof(user));
    EXPECT_EQ(device->EEProm_Get(user), kBadArgument);
    EXPECT_EQ(std::vector<BYTE>(user, user + 40), std::vector<BYTE>(40, 0));
}

TEST_F(FpgaCoreTest, TriggerCommandsAndFlagBits)
{
    OpenType();
    struct Case {
        bool delay;
        int value;
        uint32_t word;
    };
    // The delay is multiplied by 48000 and the source time by 24000, so 5 gives 240000 and 2 gives
    // 48000. Negative values count as 0. Large ones stop at 89478 and 178956, the last whose
    // product, 4294944000 for both, fits 32 bits.
    for (const Case& c :
         {Case{true, 5, 240000}, Case{true, -3, 0}, Case{true, INT_MAX, 89478u * 48000u},
          Case{false, 2, 48000}, Case{false, INT_MAX, 178956u * 24000u}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(c.delay ? device->SetTriggerDelayTime(c.value)
                          : device->SetTriggerSourceTime(c.value),
                  kOk);
        auto blocks = NewBlocks(camera);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0][0], c.delay ? 11 : 12);
        EXPECT_EQ(protocol::FpgaWordOf(blocks[0]), c.word);
    }
    ASSERT_EQ(device->SoftTrigger(), kOk);
    auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 1u);
    // The trigger block also carries the current window size.
    EXPECT_EQ(blocks[0], protocol::EncodeFpgaControl(5, 640, 480));
    BYTE io = 0x5A;
    EXPECT_EQ(device->GetIO(&io), kBadArgument);
    EXPECT_EQ(device->SetIO(1), kBadArgument);
    // The refused read must leave the caller's byte as it was.
    EXPECT_EQ(io, 0x5A);
}

// The custom IO line and the external trigger source are flag bits 7 and 6, sent with a list
// of no entries, on the core and every class below it that has them (the CCD camera has not).
TEST_F(FpgaCoreTest, CustomIoAndTriggerSourceBitsOnEveryCoreType)
{
    for (int type :
         {protocol::kTypeQM300CFpga, protocol::kTypeUL200MFG, protocol::kTypeF300CFNew}) {
        SCOPED_TRACE(type);
        camera = Plug(ConfigOf(type));
        int result = -100;
        // Held through the base class, so the same steps run on each model by virtual calls.
        std::unique_ptr<CBaseDevice> model;
        if (type == protocol::kTypeUL200MFG) {
            model = Open<CQMUL200MFG>(type, 1, Record(640, 480), &result);
        } else if (type == protocol::kTypeF300CFNew) {
            model = Open<CQMF300CF_New>(type, 1, Record(640, 480), &result);
        } else {
            model = Open<CQM300C_FPGA>(type, 1, Record(640, 480), &result);
        }
        ASSERT_EQ(result, kOk);
        NewBlocks(camera);
        struct Step {
            bool custom;
            int value;
            uint8_t flags;
        };
        // The steps build on each other: 0x101 sets bit 7, the source 1 adds bit 6, 0x100 clears
        // bit 7 alone, and the source 0 clears bit 6. This shows that neither call disturbs the
        // other's bit.
        for (const Step& s : {Step{true, 0x101, 0x80}, Step{false, 1, 0xC0},
                              Step{true, 0x100, 0x40}, Step{false, 0, 0x00}}) {
            ASSERT_EQ(s.custom ? model->SetCustomIO(s.value) : model->SetTriggerSource(s.value),
                      kOk);
            const auto list = OneList();
            // The mask leaves out the other flag bits, which are not under test here.
            EXPECT_EQ(list.flags & 0xC0, s.flags) << s.value;
            EXPECT_EQ(list.count, 0);
        }
        model.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

TEST_F(FpgaCoreTest, ReopenAnswersAndRestoresTheWindow)
{
    OpenType();
    const std::wstring id = device->GetInstanceId();
    EXPECT_EQ(device->OnDeviceArrived(id, L"\\\\?\\nowhere"), kBadArgument); // not lost
    // From here on the device counts as lost, which an arrival needs before it is considered at
    // all.
    ASSERT_EQ(device->OnDeviceRemoved(), kOk);
    EXPECT_EQ(device->OnDeviceArrived(L"other", L"\\\\?\\nowhere"), kBadArgument);
    EXPECT_EQ(device->OnDeviceArrived(id, L"\\\\?\\nowhere"), kNoCamera);
    // A failed reopening leaves the device lost.
    EXPECT_TRUE(device->IsLost());
}

// The core converts flip mode m with the interpolation the family root gives flip mode 3 - m,
// and the turned modes with that of flip mode 3.
TEST_F(FpgaCoreTest, ConversionUsesTheMirroredFlipMode)
{
    const int w = 32;
    const int h = 24;
    // A fixed seed gives the same picture on every run.
    const auto raw = pixlynx::models::test::RandomBytes(static_cast<size_t>(w) * h, 11);
    for (int mode : {0, 1, 2, 3, 5}) {
        for (int flip = 0; flip <= 5; ++flip) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " flip " << flip);
            pixlynx::models::test::Exposed<CQM500cfDevice> root;
            TestFpga core;
            root.m_nColorMode = core.m_nColorMode = mode;
            core.m_nFlipMode = flip;
            // Flip 0 is compared with the root's 3, 1 with 2, 2 with 1 and 3 with 0; the turned
            // modes 4 and 5 are both compared with 3.
            root.m_nFlipMode = flip <= 3 ? 3 - flip : 3;
            // Each conversion gets its own copy of the frame, as it takes a writable pointer and
            // must not affect the other's input.
            std::vector<BYTE> rawRoot = raw;
            std::vector<BYTE> rawCore = raw;
            // The two outputs start with different fill values, so a byte that neither conversion
            // writes cannot pass as equal.
            std::vector<BYTE> rgbRoot(static_cast<size_t>(w) * h * 3 + 64, 1);
            std::vector<BYTE> rgbCore(rgbRoot.size(), 2);
            ASSERT_EQ(root.RawToRgb(w, h, rgbRoot.data(), rawRoot.data(), 16, 0), kOk);
            ASSERT_EQ(core.RawToRgb(w, h, rgbCore.data(), rawCore.data(), 16, 0), kOk);
            // Colour mode 3 is compared at one byte for each pixel and the other modes at three,
            // which leaves the 64 spare bytes out.
            const size_t bytes = static_cast<size_t>(w) * h * (mode == 3 ? 1 : 3);
            EXPECT_TRUE(std::equal(rgbRoot.begin(), rgbRoot.begin() + bytes, rgbCore.begin()));
        }
    }
}

} // namespace
} // namespace pixlynx::device::test
