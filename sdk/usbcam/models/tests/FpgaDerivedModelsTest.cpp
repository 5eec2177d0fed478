// The model classes on the 16-bit-register FPGA camera and the 130 monochrome camera, over
// simulated cameras of their types: the VX-series frame length, black levels, display interval
// and colour section, the new 130 monochrome camera's picture commands and freeze, the F-series
// 1400 camera's opening, and the second USB3 1400 camera's defaults.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CQMF130MF_New.h"
#include "models/CQMF1400CF.h"
#include "models/CQMU31400CII.h"
#include "models/CSuperVX130.h"
#include "models/CSuperVX500.h"
#include "pipeline/SensorColorFile.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include "testsupport/TempDir.h"
#include "usbsim/CameraModel.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace pixlynx::device::test {
namespace {

using models::test::ConfigOf;
using Entries = std::vector<protocol::FpgaRegisterEntry>;

// Using-declarations bring the model's m_bExternalFrame, m_nDisplayInterval and m_nGainR into the
// public part, so a test can read them while the object still runs the model's own code.
template <class Model>
class Derived : public Model {
public:
    using Model::m_bExternalFrame;
    using Model::m_nDisplayInterval;
    using Model::m_nGainR;
};

class DerivedModelsTest : public DeviceFixture {
protected:
    // Plugs a camera built from config, keeps it in the fixture and opens the model on it with a
    // 640 x 480 record of exposure 100 and gain 32. A failed open is only recorded by EXPECT_EQ,
    // so the caller still gets whatever Open returned.
    template <class Model>
    std::unique_ptr<Derived<Model>> OpenModel(int deviceType, usbsim::CameraConfig config,
                                              int variant = 0)
    {
        camera = Plug(config);
        // Starts at a value other than kOk, so an Open that never writes its result fails the
        // check below.
        int result = -100;
        auto device =
            Open<Derived<Model>>(deviceType, 1, Record(640, 480, 100, 32), &result, 0, variant);
        EXPECT_EQ(result, kOk);
        // Takes and drops the blocks that opening sent. What a test reads afterwards then comes
        // from its own calls alone.
        NewBlocks(camera);
        return device;
    }
    // Takes the camera's new blocks and keeps those that decode as wide register settings, one
    // list per block in sending order; other blocks are skipped. It uses up the blocks, so a test
    // wanting both the raw blocks and the lists has to decode them itself, as the F-series 1400
    // test does.
    std::vector<Entries> WideLists()
    {
        std::vector<Entries> lists;
        for (const Block& block : NewBlocks(camera)) {
            if (auto list = protocol::DecodeFpgaWideSettings(block)) {
                // Only the first count entries belong to the message, so the copy stops there and
                // not at the end of the decoded array.
                lists.emplace_back(list->entries.begin(), list->entries.begin() + list->count);
            }
        }
        return lists;
    }

    // The camera plugged last. WideLists reads this one, so a test that opens a device without
    // OpenModel must set it first.
    std::shared_ptr<platform::usb::SimCamera> camera;
};

// A request below the window's minimum is raised to it, one above passes unchanged, and one beyond
// 16 bits is cut to 65535. The divisions truncate: 242 x 510 / 72 is 1714.2 and gives 1714, while
// 168 x 485 / 72 is 1131.7 and gives 1131.
TEST_F(DerivedModelsTest, VxFrameLengthIsRaisedToTheWindowsMinimum)
{
    struct Case {
        int type;
        int requested;
        uint16_t sent;
    };
    // At 640 x 480: (640 / 8 + 162) x (480 + 30) / 72 = 1714 on the 500, (640 / 4 + 8) x
    // (480 + 5) / 72 = 1131 on the 130.
    const Case cases[] = {
        {protocol::kTypeSuperVX500, 10, 1714},     {protocol::kTypeSuperVX500, 5000, 5000},
        {protocol::kTypeSuperVX500, 65536, 65535}, {protocol::kTypeSuperVX130, 10, 1131},
        {protocol::kTypeSuperVX130, 1200, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.requested);
        // Both arms are converted to a CSuperVX500 pointer because the conditional needs one
        // common type.
        auto device =
            c.type == protocol::kTypeSuperVX500
                ? std::unique_ptr<CSuperVX500>(OpenModel<CSuperVX500>(c.type, ConfigOf(c.type)))
                : std::unique_ptr<CSuperVX500>(OpenModel<CSuperVX130>(c.type, ConfigOf(c.type)));
        EXPECT_EQ(device->SetFps(c.requested), kOk);
        // An entry is written as value, then register, so each call must send exactly one list
        // holding the single write of the length to register 200.
        EXPECT_EQ(WideLists(), (std::vector<Entries>{{{c.sent, 200}}}));
        EXPECT_EQ(static_cast<Derived<CSuperVX500>&>(*device).m_nDisplayInterval, 33);
        // The device goes before its camera is unplugged, and the next case plugs a camera of its
        // own.
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

TEST_F(DerivedModelsTest, VxBlackLevelsAreTheStatusBlocksLastTwoWords)
{
    usbsim::CameraConfig config = ConfigOf(protocol::kTypeSuperVX500);
    // All four bytes differ, so swapped bytes or swapped words would show. The second value has
    // its top bit set and would come out negative if it were read as a signed 16-bit number.
    config.blackLevels = {0x1234, 0xABCD};
    auto device = OpenModel<CSuperVX500>(protocol::kTypeSuperVX500, config);
    int first = -1;
    int second = -1;
    ASSERT_EQ(device->GetBlackGray(&first, &second), kOk);
    EXPECT_EQ(first, 0x1234);
    EXPECT_EQ(second, 0xABCD);
    const auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 1u);
    Block read{};
    read[0] = protocol::kFpgaDataRead; // block 0
    EXPECT_EQ(blocks[0], read);
    // One missing output is enough for a refusal, even though the other pointer is valid.
    EXPECT_EQ(device->GetBlackGray(nullptr, &second), kBadArgument);

    // No reply: the outputs stay as they were.
    platform::usb::SimBus::Instance().Unplug(camera);
    // -7 can't come from a 16-bit unsigned level, so finding it afterwards shows that the failed
    // read wrote nothing.
    first = second = -7;
    EXPECT_EQ(device->GetBlackGray(&first, &second), kBadArgument);
    EXPECT_EQ(first, -7);
}

// A reopened VX camera waits 1000 ms (none of the F-series' 1500 and 3000) and programs its own
// window, then frame length, exposure and gain in one list, then its trigger mode again.
TEST_F(DerivedModelsTest, VxReconnectionProgramsTheVxSensor)
{
    auto device =
        OpenModel<CSuperVX500>(protocol::kTypeSuperVX500, ConfigOf(protocol::kTypeSuperVX500));
    // The id and the interface path are fetched while the device is still open, since the arrival
    // call below needs both.
    const std::wstring id = device->GetInstanceId();
    const std::wstring path = models::test::InterfacePathOf(id);
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(device->OnDeviceRemoved(), kOk);
    // Blocks and waits recorded up to the removal are dropped, so the checks below see the arrival
    // alone.
    NewBlocks(camera);
    TakeWaits();
    // The window list starts with 0x2048 in register 192 and ends with 0x2049 there, with the
    // other window writes between them. The comparison below covers order as well as values, so
    // moving a write out of that bracket fails the test.
    ASSERT_EQ(device->OnDeviceArrived(id, path), kOk);
    auto waits = TakeWaits();
    // Waits under 1000 ms are left out, which leaves the test free of the short pauses between
    // commands.
    waits.erase(std::remove_if(waits.begin(), waits.end(), [](DWORD ms) { return ms < 1000; }),
                waits.end());
    EXPECT_EQ(waits, (std::vector<DWORD>{1000}));
    // 100 lines at (640 / 8 + 162) / 72 = 3 us; gain byte 32 as 2 x 32 + 112.
    EXPECT_EQ(WideLists(), (std::vector<Entries>{{{0x2048, 192},
                                                  {0x2700, 256},
                                                  {0, 257},
                                                  {479, 258},
                                                  {676, 194},
                                                  {1714, 200},
                                                  {0x2049, 192}},
                                                 {{1714, 200}, {72, 199}, {300, 201}, {176, 205}},
                                                 {{0x2049, 192}},
                                                 {{0x2049, 192}}}));
}

// Without a colour file the VX cameras take the [ON500C] defaults, and their integer tables
// correct with that matrix.
TEST(DerivedModelsColourTest, VxColourSectionDefaults)
{
    // The model looks for its colour file in the process's current folder. An empty temporary
    // folder therefore guarantees that the built-in defaults are used.
    testsupport::TempDir folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    {
        CSuperVX130 device;
        const pipeline::SensorColorParams p = device.ColorTone().Params();
        EXPECT_EQ(std::vector<int>(
                      {p.m_nRr, p.m_nRg, p.m_nGr, p.m_nGg, p.m_nBr, p.m_nBg, p.m_nBlkOffset}),
                  std::vector<int>({382, -139, -119, 378, -41, -170, 0}));
        ASSERT_NE(device.ColorMatrixInt(), nullptr);
        const auto expected =
            pipeline::BuildColorMatrixTablesInt(pipeline::kSectionON500C.defaults);
        // One pixel is sent through both table sets, so the test compares what the tables do to a
        // colour and not how they are stored.
        BYTE got[3] = {40, 120, 200};
        BYTE want[3] = {40, 120, 200};
        pipeline::ApplyColorMatrixInt(*device.ColorMatrixInt(), got, 1, 1);
        pipeline::ApplyColorMatrixInt(*expected, want, 1, 1);
        EXPECT_EQ(std::vector<BYTE>(got, got + 3), std::vector<BYTE>(want, want + 3));
        EXPECT_EQ(device.SaveParamToIni(), kOk);
    }
    // The defaults passed here differ from the expected values on purpose: a missing section would
    // give 0 for Rr and 99 for BlkOffset instead of 382 and 0.
    const pipeline::SensorColorParams saved = pipeline::LoadParamFromIni(
        {L"ON500C", {0, 0, 0, 0, 0, 0, 99}}, (folder.Path() / "DllCfgFile.ini").wstring().c_str());
    std::filesystem::current_path(previous);
    EXPECT_EQ(saved.m_nRr, 382) << "saved under [ON500C]";
    EXPECT_EQ(saved.m_nBlkOffset, 0);
}

// The same class is opened twice, as variant 0 and as variant 2, and only the second may send
// commands. A refused freeze must also leave m_bExternalFrame at 0, or the device would stop
// asking for frames while the camera is still running.
TEST_F(DerivedModelsTest, PictureCommandsOnVariantTwoOnly)
{
    // Variant 0: every command refused, nothing sent.
    auto plain =
        OpenModel<CQMF130MF_New>(protocol::kTypeF130MFNew, ConfigOf(protocol::kTypeF130MFNew), 0);
    EXPECT_EQ(plain->SetHardwareLight(1), kNotSupported);
    EXPECT_EQ(plain->SetHardwareFreeze(1), kNotSupported);
    EXPECT_EQ(plain->SetHardwareContrast(5), kNotSupported);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(plain->m_bExternalFrame.load(), 0);
    plain.reset();
    platform::usb::SimBus::Instance().Unplug(camera);

    // The simulated camera needs the variant's product id as well as the variant number given to
    // OpenModel.
    usbsim::CameraConfig config = ConfigOf(protocol::kTypeF130MFNew);
    config.device.productId = 0x0292; // the variant-2 id
    auto device = OpenModel<CQMF130MF_New>(protocol::kTypeF130MFNew, config, 2);
    struct Case {
        int (CBaseDevice::*operation)(int);
        int value;
        uint8_t code;
        uint8_t sent;
    };
    // Light and freeze send 0xA1 for on, and light sends 0 for off. Contrast is limited to 1..31:
    // 40 becomes 31, 0 and -3 become 1, and 12 passes unchanged. The freeze comes last because the
    // check after the loop expects the device to be frozen still.
    const Case cases[] = {
        {&CBaseDevice::SetHardwareLight, 1, 0xC1, 0xA1},
        {&CBaseDevice::SetHardwareLight, 0, 0xC1, 0},
        {&CBaseDevice::SetHardwareContrast, 40, 0xCC, 31},
        {&CBaseDevice::SetHardwareContrast, 0, 0xCC, 1},
        {&CBaseDevice::SetHardwareContrast, -3, 0xCC, 1},
        {&CBaseDevice::SetHardwareContrast, 12, 0xCC, 12},
        {&CBaseDevice::SetHardwareFreeze, 1, 0xCF, 0xA1},
    };
    // Counted before the commands and compared at the end, so blocks refused while opening don't
    // matter.
    const uint64_t refused = usbsim::StateOf(*camera).refusedBlocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.code} << " " << c.value);
        EXPECT_EQ(((*device).*c.operation)(c.value), kOk);
        const auto blocks = NewBlocks(camera);
        ASSERT_EQ(blocks.size(), 1u);
        // Byte 0 is the command, byte 1 its value, and the rest of the block must be zero.
        Block expected{};
        expected[0] = c.code;
        expected[1] = c.sent;
        EXPECT_EQ(blocks[0], expected);
    }
    EXPECT_EQ(device->m_bExternalFrame.load(), 1) << "frozen: no frames asked of the driver";
    EXPECT_EQ(device->SetHardwareFreeze(0), kOk);
    EXPECT_EQ(device->m_bExternalFrame.load(), 0);
    EXPECT_EQ(usbsim::StateOf(*camera).refusedBlocks, refused) << "the camera took every command";
}

// This test calls Open directly because OpenModel drops the opening blocks, which are the very
// thing examined here.
TEST_F(DerivedModelsTest, F1400OpensWithTheStreamStopAndTheFirstApplyOnly)
{
    camera = Plug(ConfigOf(protocol::kTypeF1400CF));
    int result = -100;
    auto device =
        Open<Derived<CQMF1400CF>>(protocol::kTypeF1400CF, 1, Record(640, 480, 100, 32), &result);
    ASSERT_EQ(result, kOk);
    std::vector<uint8_t> codes;
    std::vector<Entries> lists;
    for (const Block& block : NewBlocks(camera)) {
        codes.push_back(block[0]);
        if (auto list = protocol::DecodeFpgaWideSettings(block)) {
            lists.emplace_back(list->entries.begin(), list->entries.begin() + list->count);
        }
    }
    // front() on an empty vector is undefined, so the test has to stop here if nothing was sent.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), protocol::kFpgaStreamStop);
    for (const Entries& list : lists) {
        for (const auto& entry : list) {
            EXPECT_NE(entry.reg, 0x306E) << "no sensor set-up of the 120C";
            EXPECT_NE(entry.reg, 0x3082) << "no sensor option";
        }
    }
    // With no lists at all the loop above would pass without checking anything.
    EXPECT_FALSE(lists.empty()) << "the caller's record is applied";
    EXPECT_EQ(device->GetOutputWidth(), 640);

    // A gain byte of 133 travels as 5 and bit 7 in the record the view's start applies, and
    // comes back whole.
    CapInfo info = Record(640, 480, 100, 5);
    // 133 is 128 + 5: the low part is in Gain[0] and the 1 here stands for bit 7.
    info.Gain[1] = 1;
    ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &info), kOk);
    ASSERT_EQ(device->StartViewWithCallback(device->GetDriverHandle(), nullptr, nullptr), kOk);
    ASSERT_EQ(device->StopView(device->GetDriverHandle()), kOk);
    // Starts zeroed, so a GetCapInfo that fills nothing in can't satisfy the two checks.
    CapInfo stored{};
    device->GetCapInfo(device->GetDriverHandle(), &stored);
    EXPECT_EQ(stored.Gain[0], 5);
    EXPECT_EQ(stored.Gain[1], 1);
}

// No camera is plugged or opened, so these values come from construction alone. The starting red
// gain equals the lower limit, 16.
TEST(DerivedModelsDefaultsTest, SecondUsb3CameraBalancesFromSixteen)
{
    Derived<CQMU31400CII> device;
    EXPECT_EQ(device.m_nGainR, 16);
    EXPECT_EQ(device.GetMinGain(), 16);
    EXPECT_EQ(device.GetMaxGain(), 32) << "the F-series 1400 camera's";
}

} // namespace
} // namespace pixlynx::device::test
