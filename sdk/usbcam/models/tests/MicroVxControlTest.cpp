// The microscope cameras' control half over simulated cameras of their types: the parameter
// block and its setters, the refusals, the camera's auto exposure and white balance, the
// command and stream channel, the capture settings, exposure conversions, trigger, version,
// restore and reopen.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CMicroVX1200C.h"
#include "models/CMicroVX300C.h"
#include "models/CMicroVX600C.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"
#include "protocol/MicroVxBlocks.h"

#include "wdm/KernelHost.h"

#include "pixusb/PixusbIoctl.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace pixlynx::device::test {
namespace {

using models::test::ConfigOf;
using Params = protocol::MicroVxParams;

// Makes members of the model reachable for the tests. It overrides nothing, so the model's own
// code runs.
template <class Model>
class Micro : public Model {
public:
    using Model::m_bFastCapture;
    using Model::m_bFirstApply;
    using Model::m_CapInfo;
    using Model::m_nBitsPerSample;
    using Model::m_nColorMode;
    using Model::m_nExposureTime;
    using Model::m_nExposureUnit;
    using Model::m_nGainB;
    using Model::m_nGainR;
    using Model::m_nOutHeight;
    using Model::m_nOutWidth;
    using Model::m_nTriggerDelay;
};

// The defaults of the 1200 and 300 cameras.
constexpr Params kDefaults{128, 128, 32, 32, 2, 1, 0, 0, 0, 0, 2, 180 << 8, 0, 2140};

// Works on a copy, so the block passed in stays as it is. Values are cut to 16 bits and the index
// is not checked, so entries must lie within 0 to 13.
Params With(Params params, std::initializer_list<std::pair<int, int>> entries)
{
    for (const auto& [index, value] : entries) {
        params[static_cast<size_t>(index)] = static_cast<uint16_t>(value);
    }
    return params;
}

// The helpers share the one camera member, and reading its blocks uses them up: ParamBlocks, Codes
// and NewBlocks each see just what arrived since the last call of any of the three.
class MicroVxControlTest : public DeviceFixture {
protected:
    // Model picks the class and type picks the simulated camera, so a test can open a class with a
    // type of another family member. A failed open is reported but does not end the test.
    template <class Model = CMicroVX1200C>
    std::unique_ptr<Micro<Model>> OpenModel(int type = protocol::kTypeMicroVX1200C,
                                            CapInfo info = Record(640, 480, 100, 32), int mono = 0)
    {
        camera = Plug(ConfigOf(type));
        int result = -100;
        auto device = Open<Micro<Model>>(type, 1, info, &result, mono);
        EXPECT_EQ(result, kOk);
        // Drops what the opening sent, so that a test starts with no blocks waiting. A test that
        // wants to see those blocks has to open the device itself.
        NewBlocks(camera);
        return device;
    }
    // The parameter blocks the camera received since the last look.
    std::vector<Params> ParamBlocks()
    {
        std::vector<Params> blocks;
        for (const Block& block : NewBlocks(camera)) {
            // Blocks of other kinds are dropped here but are used up too, so a test that needs
            // both kinds has to call NewBlocks once and sort the result.
            if (auto params = protocol::DecodeMicroVxParams(block)) {
                blocks.push_back(*params);
            }
        }
        return blocks;
    }
    // The codes (byte 0) of every block since the last look.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const Block& block : NewBlocks(camera)) {
            codes.push_back(block[0]);
        }
        return codes;
    }

    std::shared_ptr<platform::usb::SimCamera> camera;
};

TEST_F(MicroVxControlTest, ConstructorsSetTheBlockAndTargetLight)
{
    // No camera is opened here, so the values come from the constructors alone.
    const CMicroVX1200C first;
    const CMicroVX300C second;
    const CMicroVX600C third;
    EXPECT_EQ(first.ParamBlock(), kDefaults);
    EXPECT_EQ(second.ParamBlock(), kDefaults);
    EXPECT_EQ(third.ParamBlock(), With(kDefaults, {{11, 140 << 8}}));
    // The target light is the high byte of entry 11: 180 << 8 in the first model and 140 << 8 in
    // the third.
    EXPECT_EQ(first.TargetLight(), 180);
    EXPECT_EQ(third.TargetLight(), 140);
    const Micro<CMicroVX1200C> exposed;
    EXPECT_EQ(exposed.m_nBitsPerSample, 16) << "the YUV stream";
    EXPECT_EQ(exposed.HalvingFlag(), 0);
    EXPECT_EQ(exposed.StatusWord(), 0u);
}

// Every single-value setter sets its entry and sends the whole block; setters that share an
// entry overwrite each other.
TEST_F(MicroVxControlTest, SettersSendTheirEntryInTheWholeBlock)
{
    using Device = Micro<CMicroVX1200C>;
    struct Case {
        const char* name;
        std::function<void(Device&)> set;
        Params after; // the last block sent
    };
    // Opening has already put the record's exposure of 100 into entry 6. The other entries still
    // hold the defaults.
    const Params opened = With(kDefaults, {{6, 100}});
    const std::vector<Case> cases = {
        {"SetGainR", [](Device& d) { d.SetGainR(77); }, With(opened, {{0, 77}})},
        {"SetGainB", [](Device& d) { d.SetGainB(99); }, With(opened, {{1, 99}})},
        {"SetContrastValue", [](Device& d) { d.SetContrastValue(40); }, With(opened, {{2, 40}})},
        {"SetSaturation", [](Device& d) { d.SetSaturation(50); }, With(opened, {{3, 50}})},
        {"SetGamma", [](Device& d) { d.SetGamma(7); }, With(opened, {{4, 7}})},
        {"SetHDR(5)", [](Device& d) { d.SetHDR(5); }, With(opened, {{4, 1}})},
        {"SetHDR(0)", [](Device& d) { d.SetHDR(0); }, With(opened, {{4, 0}})},
        {"SetHDR then SetGamma",
         [](Device& d) {
             // Both setters use entry 4, so the later 3 replaces the 1. SetHDR stores just 0 or 1,
             // which is why SetHDR(5) is expected as 1, while SetHDRValue stores the number
             // itself.
             d.SetHDR(1);
             d.SetGamma(3);
         },
         With(opened, {{4, 3}})},
        {"SetHDRValue", [](Device& d) { d.SetHDRValue(6); }, With(opened, {{4, 6}})},
        {"SetSharpness", [](Device& d) { d.SetSharpness(4); }, With(opened, {{5, 4}})},
        {"SetGainAll", [](Device& d) { d.SetGainAll(300); }, With(opened, {{8, 300}})},
        {"SetTriggerMode(1)", [](Device& d) { d.SetTriggerMode(1); }, With(opened, {{10, 1}})},
        {"SetTriggerMode then SetParamColor(0)",
         [](Device& d) {
             // Entry 10 holds either the trigger mode or the stream format. The format set last
             // replaces the 1, with 4 for format 0 and 2 for format 1.
             d.SetTriggerMode(1);
             d.SetParamColor(0);
         },
         With(opened, {{10, 4}})},
        {"SetTriggerMode then SetParamColor(1)",
         [](Device& d) {
             d.SetTriggerMode(1);
             d.SetParamColor(1);
         },
         With(opened, {{10, 2}})},
        {"SetAELight", [](Device& d) { d.SetAELight(200); }, With(opened, {{11, 200 << 8}})},
        {"SetDoAE(1)", [](Device& d) { d.SetDoAE(1, nullptr, nullptr); },
         With(opened, {{11, (180 << 8) | 1}})},
        {"SetDoAE then SetAELight",
         [](Device& d) {
             // Entry 11 packs the target light into its high byte and the auto exposure flag into
             // bit 0. A new light must keep the flag: (90 << 8) | 1 is 23041.
             d.SetDoAE(1, nullptr, nullptr);
             d.SetAELight(90);
         },
         With(opened, {{11, (90 << 8) | 1}})},
        {"SetMaxAE_Exposure", [](Device& d) { d.SetMaxAE_Exposure(5000); },
         With(opened, {{13, 5000}})},
        {"SetSensorRegister(9)", [](Device& d) { d.SetSensorRegister(9, 0xBEEF); },
         With(opened, {{9, 0xBEEF}})},
    };
    auto device = OpenModel();
    // The expected blocks of the cases are built on this one, so a different start would make them
    // all meaningless.
    ASSERT_EQ(device->ParamBlock(), opened);
    WORD indices[protocol::MICROVX_PARAM_ENTRIES] = {};
    WORD values[protocol::MICROVX_PARAM_ENTRIES] = {};
    for (size_t i = 0; i < protocol::MICROVX_PARAM_ENTRIES; ++i) {
        indices[i] = static_cast<WORD>(i);
        values[i] = opened[i];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the opened state: no auto exposure, free run, the YUV format, the opened block.
        device->SetDoAE(0, nullptr, nullptr);
        device->SetAELight(180);
        device->SetTriggerMode(0);
        device->SetParamColor(1);
        // The setters above change entries themselves, so the full block is written after them.
        // The last argument 0 stores the fourteen entries without sending them.
        ASSERT_EQ(device->Write_Register(indices, values, 14, 0), kOk);
        // Removes the blocks sent by the reset, so that the last block seen below comes from the
        // case itself.
        NewBlocks(camera);
        c.set(*device);
        const auto blocks = ParamBlocks();
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.back(), c.after);
        // The device's own copy has to match what was sent, because the next setter sends that
        // copy with one entry changed.
        EXPECT_EQ(device->ParamBlock(), c.after);
    }
}

TEST_F(MicroVxControlTest, EntriesOutsideTheBlockAreRefusedAndNothingIsSent)
{
    auto device = OpenModel();
    const Params before = device->ParamBlock();
    // The block has entries 0 to 13, so 14 is the first index past its end.
    EXPECT_EQ(device->SetSensorRegister(14, 1), kNotSupported);
    EXPECT_EQ(device->SetSensorRegister(-1, 1), kNotSupported);
    // The valid entry comes before the bad one, which shows that the indices are checked before
    // anything is stored.
    const WORD registers[2] = {2, 14};
    const WORD values[2] = {50, 60};
    EXPECT_EQ(device->Write_Register(registers, values, 2, 1), kNotSupported);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_EQ(device->ParamBlock(), before) << "not even the valid entry";

    // Several entries, sent only when asked.
    const WORD good[2] = {2, 13};
    EXPECT_EQ(device->Write_Register(good, values, 2, 0), kOk);
    EXPECT_TRUE(NewBlocks(camera).empty());
    // Only entry 2 is passed this time, yet the block sent also carries the 60 in entry 13, which
    // the call before stored without sending.
    EXPECT_EQ(device->Write_Register(good, values, 1, 1), kOk);
    EXPECT_EQ(ParamBlocks(), (std::vector<Params>{With(before, {{2, 50}, {13, 60}})}));
    EXPECT_EQ(device->Write_Register(nullptr, values, 1, 1), kBadArgument);
}

TEST_F(MicroVxControlTest, GainsReadTheBlockAndGreenIsNotSupported)
{
    auto device = OpenModel();
    // The -1 shows whether a refused getter writes to its output: it must still be there after
    // GetGainG.
    int gain = -1;
    EXPECT_EQ(device->GetGainG(&gain), kNotSupported);
    EXPECT_EQ(device->SetGainG(5), kNotSupported);
    EXPECT_EQ(gain, -1);
    EXPECT_TRUE(NewBlocks(camera).empty());
    ASSERT_EQ(device->SetGainR(140), kOk);
    ASSERT_EQ(device->SetGainB(90), kOk);
    EXPECT_EQ(device->GetGainR(&gain), kOk);
    EXPECT_EQ(gain, 140);
    EXPECT_EQ(device->GetGainB(&gain), kOk);
    EXPECT_EQ(gain, 90);
    EXPECT_EQ(device->GetGainR(nullptr), kBadArgument);
    ASSERT_EQ(device->SetGainAll(12), kOk);
    EXPECT_EQ(device->GetGainAll(&gain), kOk);
    EXPECT_EQ(gain, 12);
    EXPECT_EQ(device->SetHBlank(1), kNotSupported);
    EXPECT_EQ(device->SetVBlank(1), kNotSupported);
    EXPECT_EQ(device->SetEliminationBuffetingTime(1), kNotSupported);
    int sharpness = 0;
    ASSERT_EQ(device->SetHDRValue(3), kOk);
    EXPECT_EQ(device->GetSharpness(&sharpness), kOk);
    EXPECT_EQ(sharpness, 3) << "the HDR value is reported as the sharpness";
}

// What the AE and AWB callbacks were told.
struct Reports {
    std::vector<std::pair<int, int>> calls;
    // A plain function cannot hold state, so the Reports object travels as the context pointer. It
    // must live as long as the device may call back.
    static int CALLBACK Record(int first, int second, void* context)
    {
        static_cast<Reports*>(context)->calls.emplace_back(first, second);
        return 0;
    }
};

// Packs a status as the tests feed it in: bit 31 for a running balance, red from bit 16 and blue
// in the low half. Balance(false, 150, 110) is 0x0096006E, and with the flag 0x8096006E. Nothing
// is masked, so red must stay below 32768 and blue below 65536.
constexpr uint32_t Balance(bool running, int red, int blue)
{
    return (running ? 0x80000000u : 0u) | (static_cast<uint32_t>(red) << 16) |
           static_cast<uint32_t>(blue);
}

TEST_F(MicroVxControlTest, OnePushBalanceReportsAfterFiveFinishedFrames)
{
    auto device = OpenModel();
    Reports awb;
    ASSERT_EQ(device->SetDoAWB(1, &Reports::Record, &awb), kOk);
    // The request goes out with entry 12 = 1; the block then keeps 0.
    EXPECT_EQ(ParamBlocks().back()[12], 1);
    // Were the 1 kept, the next setter would send it along with the whole block and ask for
    // another balance.
    EXPECT_EQ(device->ParamBlock()[12], 0);
    // Frames of a running balance (bit 31) never reach the callback.
    for (int i = 0; i < 8; ++i) {
        // Eight frames are more than the five that are needed, so this also shows that frames of a
        // running balance are not counted.
        device->ApplyReportedStatus(0, Balance(true, 150, 110), 0, nullptr);
    }
    EXPECT_TRUE(awb.calls.empty());
    EXPECT_EQ(device->IsAWBRunning(), 1);
    for (int i = 0; i < 4; ++i) {
        device->ApplyReportedStatus(0, Balance(false, 150, 110), 0, nullptr);
    }
    EXPECT_TRUE(awb.calls.empty()) << "four finished frames are not enough";
    // The fifth finished frame brings the one callback, which passes red first and blue second.
    device->ApplyReportedStatus(0, Balance(false, 150, 110), 0, nullptr);
    EXPECT_EQ(awb.calls, (std::vector<std::pair<int, int>>{{150, 110}}));
    EXPECT_EQ(device->IsAWBRunning(), 0) << "the camera reported the balance finished";
    // The reported gains replace entries 0 and 1 of the stored block, so the next setter sends
    // them and does not undo the balance.
    const Params block = device->ParamBlock();
    EXPECT_EQ(block[0], 150);
    EXPECT_EQ(block[1], 110);
    EXPECT_TRUE(NewBlocks(camera).empty()) << "the result is not sent back";
    int gain = 0;
    device->GetGainR(&gain);
    EXPECT_EQ(gain, 150);

    // A request with the flag off still asks the camera, but no callback follows.
    awb.calls.clear();
    ASSERT_EQ(device->SetDoAWB(0, &Reports::Record, &awb), kOk);
    EXPECT_EQ(ParamBlocks().back()[12], 1);
    // Six finished frames are one more than a callback would need, so the silence comes from the
    // flag and not from too few frames.
    for (int i = 0; i < 6; ++i) {
        device->ApplyReportedStatus(0, Balance(false, 90, 90), 0, nullptr);
    }
    EXPECT_TRUE(awb.calls.empty());
}

TEST_F(MicroVxControlTest, SameGainsReportTheStoredOnesAndMonochromeRefuses)
{
    auto device = OpenModel();
    ASSERT_EQ(device->SetGainR(128), kOk);
    ASSERT_EQ(device->SetGainB(128), kOk);
    Reports awb;
    ASSERT_EQ(device->SetDoAWB(1, &Reports::Record, &awb), kOk);
    // The camera reports the gains that the block already holds. The callback still comes after
    // five frames, so it does not depend on a change.
    for (int i = 0; i < 5; ++i) {
        device->ApplyReportedStatus(0, Balance(false, 128, 128), 0, nullptr);
    }
    EXPECT_EQ(awb.calls, (std::vector<std::pair<int, int>>{{128, 128}}));

    // The device goes before its camera is unplugged, and the next OpenModel puts a new camera
    // into the shared member.
    device.reset();
    platform::usb::SimBus::Instance().Unplug(camera);
    auto mono = OpenModel(protocol::kTypeMicroVX1200C, Record(640, 480, 100, 32), 1);
    EXPECT_EQ(mono->SetDoAWB(1, nullptr, nullptr), kNotSupported);
    EXPECT_TRUE(NewBlocks(camera).empty());
    // The monochrome camera refuses the white balance alone; auto exposure stays available.
    EXPECT_EQ(mono->SetDoAE(1, nullptr, nullptr), kOk);
}

TEST_F(MicroVxControlTest, CameraExposureIsTakenWhileAutoExposureRuns)
{
    auto device = OpenModel();
    Reports ae;
    device->ApplyReportedStatus(500, 0, 0, nullptr);
    EXPECT_EQ(device->ParamBlock()[6], 100) << "auto exposure is off";
    ASSERT_EQ(device->SetDoAE(1, &Reports::Record, &ae), kOk);
    NewBlocks(camera);
    // 70000 lines need both halves of the exposure.
    device->ApplyReportedStatus(70000, 0, 0, nullptr);
    // The second report repeats the first, so that the check below can show that an unchanged
    // exposure brings no second callback.
    device->ApplyReportedStatus(70000, 0, 0, nullptr);
    const Params block = device->ParamBlock();
    // 70000 is 1 x 65536 + 4464, so entry 6 holds 4464 and entry 7 holds 1.
    EXPECT_EQ(block[6], 70000 & 0xFFFF);
    EXPECT_EQ(block[7], 1);
    EXPECT_EQ(device->m_CapInfo.Exposure, 70000u);
    EXPECT_EQ(ae.calls, (std::vector<std::pair<int, int>>{{70000, 0}})) << "once, for the change";
    EXPECT_TRUE(NewBlocks(camera).empty()) << "nothing sent";

    // With the time unit the callback gets the time.
    device->m_nExposureUnit = 1;
    // A line lasts 32/3 us on this camera, so 72 lines are 768 us.
    device->ApplyReportedStatus(72, 0, 0, nullptr);
    EXPECT_EQ(ae.calls.back(), (std::pair<int, int>{768, 0}));
    EXPECT_EQ(device->m_nExposureTime, 768);
}

TEST_F(MicroVxControlTest, SecondSixHundredReportsItsGlobalGain)
{
    for (int type : {protocol::kTypeMicroVX600C, protocol::kTypeMicroVX600C2}) {
        SCOPED_TRACE(type);
        auto device = OpenModel<CMicroVX600C>(type);
        Reports ae;
        ASSERT_EQ(device->SetDoAE(1, &Reports::Record, &ae), kOk);
        const uint32_t gain = 40;
        // The exposure of 100 equals the one set on opening, so a callback can only come from the
        // gain.
        device->ApplyReportedStatus(100, 0, 0, &gain);
        // Both types use the same class, and the type given on opening decides whether the
        // reported gain is taken. The first type ignores it and keeps 0 in entry 8.
        const bool reports = type == protocol::kTypeMicroVX600C2;
        EXPECT_EQ(device->ParamBlock()[8], reports ? 40 : 0);
        EXPECT_EQ(ae.calls.size(), reports ? 1u : 0u) << "the exposure itself did not change";
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

// The command block carries the stream size: 4000 x 3000 for formats 0 and 4 at width 2000.
TEST_F(MicroVxControlTest, CommandBlockCarriesTheStreamSize)
{
    struct Case {
        int format;
        int width;
        int height;
        uint16_t streamWidth;
        uint16_t streamHeight;
    };
    const Case cases[] = {{0, 2000, 1500, 4000, 3000},
                          {4, 2000, 1500, 4000, 3000},
                          {1, 2000, 1500, 2000, 1500},
                          {2, 2000, 1500, 2000, 1500},
                          {0, 1280, 960, 1280, 960}};
    auto device = OpenModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width);
        ASSERT_EQ(device->SetParamColor(c.format), kOk);
        CapInfo record = Record(static_cast<DWORD>(c.width), static_cast<DWORD>(c.height), 100);
        // SendCommand works out the stream size from the stored format and picture size, so both
        // have to be set before it is called.
        ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
        NewBlocks(camera);
        EXPECT_EQ(device->SendCommand(kSendOnly, protocol::kMicroVxStreamStart, kKeepTemplate,
                                      nullptr, 0),
                  1);
        const auto blocks = NewBlocks(camera);
        ASSERT_EQ(blocks.size(), 1u);
        Block expected = protocol::EncodeFpgaControl(protocol::kMicroVxStreamStart, c.streamWidth,
                                                     c.streamHeight);
        EXPECT_EQ(blocks[0], expected);
    }
    // The inherited software trigger is the command block with code 5 and the stream size.
    ASSERT_EQ(device->SoftTrigger(), kOk);
    // The size is still the 1280 x 960 of the last case above.
    EXPECT_EQ(NewBlocks(camera), (std::vector<Block>{protocol::EncodeFpgaControl(
                                     protocol::kMicroVxSoftTrigger, 1280, 960)}));
    // A caller's block goes out as it is; 255 keeps the command byte.
    Block own{};
    own[0] = 0x42;
    own[9] = 7;
    EXPECT_EQ(device->SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, own.data(), 64), 1);
    EXPECT_EQ(NewBlocks(camera), (std::vector<Block>{own}));
    // With no block passed, the device's own command block goes out. It still has the trigger
    // code, so the caller's 0x42 was not copied into it.
    EXPECT_EQ(device->SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, nullptr, 0), 1);
    EXPECT_EQ(NewBlocks(camera)[0][0], protocol::kMicroVxSoftTrigger) << "the last command kept";
    // The two calls with other first arguments are refused with different results, 3 and -2, and
    // neither sends a block.
    EXPECT_EQ(device->SendCommand(7, kKeepTemplate, kKeepTemplate, nullptr, 0), 3);
    EXPECT_EQ(device->SendCommand(2, kKeepTemplate, kKeepTemplate, nullptr, 0), -2);
    EXPECT_TRUE(NewBlocks(camera).empty());
}

TEST_F(MicroVxControlTest, VersionIsFourteenCharactersOfReplyAndStatusWord)
{
    auto device = OpenModel();
    // The low 24 bits of this word become the last six characters. Each nibble is added to '0', so
    // A, B and C come out as ':', ';' and '<' instead of letters.
    device->ApplyReportedStatus(0, 0, 0x00A1B2C3u, nullptr);
    char version[16];
    std::fill(std::begin(version), std::end(version), '#');
    ASSERT_EQ(device->GetDeviceVertion(version), kOk);
    const auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][0], protocol::kMicroVxVersion);
    // The simulated camera's firmware version 01 02 03 04, then A1 B2 C3 nibble by nibble.
    EXPECT_EQ(std::string(version, 14), std::string("01020304") + ":1;2<3");
    // Exactly fourteen characters are written, so a caller who wants a C string needs a larger
    // buffer and has to end it.
    EXPECT_EQ(version[14], '#') << "no terminator";
    EXPECT_EQ(device->GetDeviceVertion(nullptr), kBadArgument);

    platform::usb::SimBus::Instance().Unplug(camera);
    // The buffer is filled again because the first call wrote to it; only then can the check below
    // show that a failed call leaves it alone.
    std::fill(std::begin(version), std::end(version), '#');
    EXPECT_EQ(device->GetDeviceVertion(version), kBadArgument) << "no answer is no version";
    EXPECT_EQ(version[0], '#');
}

// The slots the driver allocates for one ring request, seen through its pool allocations.
struct RingAllocations {
    RingAllocations()
    {
        // The hook keeps a pointer to this object, so the object must not be copied or moved while
        // it is installed. Returning false lets the allocation go ahead, so the hook only records.
        platform::wdm::SetPoolFailureHook([this](POOL_TYPE, SIZE_T size, ULONG) {
            std::lock_guard lock(mutex);
            sizes.push_back(size);
            return false;
        });
    }
    // Clears the hook before the object goes, since it would otherwise write into a dead one. Two
    // of these must not overlap, because the first to end would stop the recording of the other.
    ~RingAllocations() { platform::wdm::SetPoolFailureHook(nullptr); }
    // How many allocations of one slot of slotBytes.
    size_t Slots(size_t slotBytes)
    {
        std::lock_guard lock(mutex);
        // A slot is allocated with PIXUSB_BLOCK_BYTES on top of its frame bytes. Sizes are matched
        // exactly, so a slot with a wrong size is not counted.
        return static_cast<size_t>(
            std::count(sizes.begin(), sizes.end(), slotBytes + PIXUSB_BLOCK_BYTES));
    }
    std::mutex mutex;
    std::vector<SIZE_T> sizes;
};

TEST_F(MicroVxControlTest, RingSlotsFollowTheFrameSize)
{
    struct Case {
        int format;
        int width;
        int height;
        size_t slotBytes;
        // The number follows the picture and not the bytes: 1280 x 400 gets 35 slots in format 0
        // and in format 1, although a slot of the second is twice as large.
        size_t slots;
    };
    // Slot bytes: sample bytes x (height + 2) x width, of the 4000 x 3000 stream in the Bayer
    // formats at width 2000.
    const Case cases[] = {
        {0, 1280, 400, 1280 * 402, 35},      {1, 1280, 400, 2 * 1280 * 402, 35},
        {0, 1024, 600, 1024 * 602, 10},      {0, 1024, 1024, 1024 * 1026, 7},
        {1, 2000, 1500, 2 * 2000 * 1502, 5}, {0, 2000, 1500, 4000 * 3002, 5},
        {4, 2000, 1500, 4000 * 3002, 5},
    };
    auto device = OpenModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << " x " << c.height);
        ASSERT_EQ(device->SetParamColor(c.format), kOk);
        CapInfo record = Record(static_cast<DWORD>(c.width), static_cast<DWORD>(c.height), 100);
        ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
        // Installed after SetCapInfo, because a new size makes that call allocate a ring of its
        // own, which would be counted too.
        RingAllocations ring;
        EXPECT_EQ(device->ControlStream(2, 1, c.width, c.height), 0u);
        EXPECT_EQ(ring.Slots(c.slotBytes), c.slots);
    }
}

TEST_F(MicroVxControlTest, CapInfoRestartsForANewSizeAndSendsTheExposure)
{
    auto device = OpenModel();
    // A new size: the exposure goes out in entries 6-7 and the ring follows the size.
    CapInfo record = Record(1024, 768, 70000);
    // Here the hook comes before SetCapInfo, since the ring that this call allocates is the one to
    // be counted.
    RingAllocations ring;
    ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    // Two bytes a sample x 1024 x (768 + 2) rows gives 1576960 bytes a slot.
    EXPECT_EQ(ring.Slots(2 * 1024 * 770), 10u);
    const auto blocks = ParamBlocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back()[6], 70000 & 0xFFFF);
    EXPECT_EQ(blocks.back()[7], 1);
    EXPECT_EQ(device->m_nOutWidth, 1024);
    EXPECT_EQ(device->m_nOutHeight, 768);

    // The same record again sends nothing; only a changed exposure goes out.
    EXPECT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    EXPECT_TRUE(NewBlocks(camera).empty());
    record.Exposure = 300;
    EXPECT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    // Entry 7 has to go back to 0 along with the new entry 6. With the old 1 left in it, the
    // camera would read 65536 + 300 = 65836 lines.
    EXPECT_EQ(ParamBlocks(), (std::vector<Params>{With(blocks.back(), {{6, 300}, {7, 0}})}));

    // With camera auto exposure the record's exposure is not sent.
    ASSERT_EQ(device->SetDoAE(1, nullptr, nullptr), kOk);
    NewBlocks(camera);
    record.Exposure = 400;
    EXPECT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    EXPECT_TRUE(NewBlocks(camera).empty());

    // Zoom mode 1: each side halved, rounded up to 8, at most half the sensor.
    record = Record(1001, 700, 400);
    device->SetZoomMode(1);
    ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    // 1001 / 2 is 500, which rounds up to 504, and 700 / 2 = 350 rounds up to 352.
    EXPECT_EQ(device->m_nOutWidth, 504);
    EXPECT_EQ(device->m_nOutHeight, 352);
    // A record without a width is refused.
    record = Record(0, 480);
    EXPECT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kBadArgument);
}

// The halving flag of the 600 cameras follows bit 0 of the record, whatever the stored bit.
TEST_F(MicroVxControlTest, HalvingFlagFollowsTheRecordsBit)
{
    for (int type :
         {protocol::kTypeMicroVX600C, protocol::kTypeMicroVX600C2, protocol::kTypeMicroVX1200C}) {
        SCOPED_TRACE(type);
        auto device = OpenModel<CMicroVX600C>(type);
        CapInfo record = Record(640, 480, 100);
        record.Control = CAPINFO_FLAG_DOUBLE_WINDOW;
        // The last type is opened with the same class as the others, so its expected 0 shows that
        // the camera type decides and not the class.
        const bool halves = type != protocol::kTypeMicroVX1200C;
        // The same record is set twice, so a flag that toggled with each call would fail on the
        // second.
        for (int call = 0; call < 2; ++call) {
            ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
            EXPECT_EQ(device->HalvingFlag(), halves ? 1 : 0) << "call " << call;
        }
        record.Control = 0;
        ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
        EXPECT_EQ(device->HalvingFlag(), 0);
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

TEST_F(MicroVxControlTest, ThreeHundredAlwaysTakesItsFixedPicture)
{
    auto device = OpenModel<CMicroVX300C>(protocol::kTypeMicroVX300C, Record(640, 480, 100));
    EXPECT_EQ(device->m_nOutWidth, 2000);
    EXPECT_EQ(device->m_nOutHeight, 1500);
    // Format 0 is a Bayer format, so with the fixed width of 2000 the stream is the doubled 4000 x
    // 3000 expected at the end.
    ASSERT_EQ(device->SetParamColor(0), kOk);
    NewBlocks(camera);
    CapInfo record = Record(640, 480, 100);
    // Marks the record, to show that only the size is replaced and the caller's other values are
    // kept.
    record.Gain[0] = 9;
    ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    EXPECT_EQ(record.Width, 2000u) << "the caller sees the change";
    EXPECT_EQ(record.Height, 1500u);
    EXPECT_EQ(device->m_CapInfo.Gain[0], 9);
    // The fixed size and the exposure of 100 are both in force already, so the second call has
    // nothing to send.
    EXPECT_TRUE(NewBlocks(camera).empty()) << "no restart, no exposure change";
    // Auto exposure does not hold the record's exposure back.
    ASSERT_EQ(device->SetDoAE(1, nullptr, nullptr), kOk);
    NewBlocks(camera);
    record.Exposure = 250;
    ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    const auto blocks = ParamBlocks();
    // Just one block goes out even with auto exposure on; the 1200 sends none in the same case.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][6], 250);
    // The stream is the camera's 4000 x 3000 Bayer frame.
    device->SendCommand(kSendOnly, protocol::kMicroVxStreamStart, kKeepTemplate, nullptr, 0);
    EXPECT_EQ(NewBlocks(camera), (std::vector<Block>{protocol::EncodeFpgaControl(
                                     protocol::kMicroVxStreamStart, 4000, 3000)}));
}

TEST_F(MicroVxControlTest, ExposureConversions)
{
    struct Case {
        int type;
        bool toTime;
        int value;
        int expected;
    };
    // The 1200 takes 32/3 us a line, so 1000 us x 3 / 32 is 93.75. The 600 takes 15.5 us a line
    // plus 2.3 us, so 1000 us gives (1000 - 2.3) / 15.5 = 64.37. The 1200 and 300 do not go below
    // 4 lines, while the 600 goes down to 0. Times too large for an int stop at INT_MAX.
    const Case cases[] = {
        {protocol::kTypeMicroVX1200C, false, 0, 4},
        {protocol::kTypeMicroVX1200C, false, -50, 4},
        {protocol::kTypeMicroVX1200C, false, 1000, 94},           // 93.75 rounds up
        {protocol::kTypeMicroVX1200C, false, INT_MAX, 201326592}, // 64-bit product
        {protocol::kTypeMicroVX1200C, true, 9, 96},
        {protocol::kTypeMicroVX1200C, true, 7, 75},              // 74.67
        {protocol::kTypeMicroVX1200C, true, 268435455, INT_MAX}, // limited
        {protocol::kTypeMicroVX300C, false, 0, 4},
        {protocol::kTypeMicroVX600C, false, 0, 0},
        {protocol::kTypeMicroVX600C, false, 1000, 64}, // 64.37
        {protocol::kTypeMicroVX600C, false, -1000, 0},
        {protocol::kTypeMicroVX600C, true, 0, 2},    // 2.3 + 0.5
        {protocol::kTypeMicroVX600C, true, 10, 157}, // 157.3
        {protocol::kTypeMicroVX600C, true, INT_MAX, INT_MAX},
    };
    const CMicroVX1200C first;
    const CMicroVX300C second;
    const CMicroVX600C third;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << (c.toTime ? " to time " : " from time ") << c.value);
        // The three models are reached through one base reference, so the call ends up in the
        // conversion of the type that the case names.
        CMicroVX1200C& device = const_cast<CMicroVX1200C&>(
            c.type == protocol::kTypeMicroVX600C
                ? static_cast<const CMicroVX1200C&>(third)
                : (c.type == protocol::kTypeMicroVX300C ? static_cast<const CMicroVX1200C&>(second)
                                                        : first));
        EXPECT_EQ(c.toTime ? device.ExposureToTime(c.value) : device.ExposureFromTime(c.value),
                  c.expected);
    }
}

TEST_F(MicroVxControlTest, SixHundredSendsItsExposureLimitInLines)
{
    auto device = OpenModel<CMicroVX600C>(protocol::kTypeMicroVX600C);
    // The argument is in milliseconds here, so 100 becomes 100000 us and then lines. The 1200
    // stores its argument unconverted, as its 5000 in the setter test shows.
    ASSERT_EQ(device->SetMaxAE_Exposure(100), kOk);
    EXPECT_EQ(ParamBlocks().back()[13], 6451); // (100000 - 2.3) / 15.5 = 6451.46
    // 50000000 ms are 5 x 10^10 us, more than an int holds, so the time is limited to INT_MAX
    // before it is turned into lines. The entry keeps the low 16 bits of the result.
    ASSERT_EQ(device->SetMaxAE_Exposure(50000000), kOk) << "no overflow of the product";
    EXPECT_EQ(device->ParamBlock()[13], static_cast<uint16_t>(device->ExposureFromTime(INT_MAX)));
}

TEST_F(MicroVxControlTest, TriggerModeAndTimingBlock)
{
    auto device = OpenModel();
    ASSERT_EQ(device->SetTriggerMode(1), kOk);
    EXPECT_NE(device->m_CapInfo.Control & CAPINFO_FLAG_TRIGGER, 0);
    EXPECT_EQ(device->ParamBlock()[10], 1);
    NewBlocks(camera);
    // 2 ms: 96000 ticks; the exposure of 100 lines is 1067 us, 51216 in 1/48 us.
    ASSERT_EQ(device->SetTriggerDelayTime(2), kOk);
    const auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 1u);
    const auto timing = protocol::DecodeFpgaTriggerTiming(blocks[0]);
    ASSERT_TRUE(timing.has_value());
    EXPECT_EQ(timing->delay, 96000u);
    EXPECT_EQ(timing->debounce, 0u);
    // The exposure is rounded to whole microseconds before it becomes ticks: 100 lines are 1066.67
    // us, rounded to 1067, and 1067 x 48 is 51216, not 51200.
    EXPECT_EQ(timing->exposure, 1067u * 48);

    // A changed exposure in trigger mode sends the timing again.
    CapInfo record = Record(640, 480, 200);
    record.Control = CAPINFO_FLAG_TRIGGER;
    ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    std::vector<int> codes;
    for (const Block& block : NewBlocks(camera)) {
        codes.push_back(block[0]);
    }
    // The order matters to this check: the new exposure goes out in the parameter block first, and
    // the timing worked out from it follows.
    EXPECT_EQ(codes, (std::vector<int>{protocol::kMicroVxParamCode, protocol::kFpgaTriggerDelay}));
    // An exposure past the 16-bit line counts of other sensors goes out whole: 100000 lines are
    // 1066667 us.
    record = Record(640, 480, 100000);
    record.Control = CAPINFO_FLAG_TRIGGER;
    ASSERT_EQ(device->SetCapInfo(device->GetDriverHandle(), &record), kOk);
    const auto longBlocks = NewBlocks(camera);
    ASSERT_FALSE(longBlocks.empty());
    const auto longTiming = protocol::DecodeFpgaTriggerTiming(longBlocks.back());
    ASSERT_TRUE(longTiming.has_value());
    // 1066667 x 48 is 51200016 ticks, far more than 16 bits hold.
    EXPECT_EQ(longTiming->exposure, 1066667u * 48);
    // Restoring in trigger mode: the block, then the timing.
    ASSERT_EQ(device->RestoreGains(), kOk);
    EXPECT_EQ(Codes(),
              (std::vector<int>{protocol::kMicroVxParamCode, protocol::kFpgaTriggerDelay}));

    ASSERT_EQ(device->SetTriggerMode(0), kOk);
    EXPECT_EQ(device->m_CapInfo.Control & CAPINFO_FLAG_TRIGGER, 0);
    EXPECT_EQ(ParamBlocks().back()[10], 0);
    // Out of trigger mode there is no timing to restore, so the parameter block goes out alone.
    ASSERT_EQ(device->RestoreGains(), kOk);
    EXPECT_EQ(Codes(), (std::vector<int>{protocol::kMicroVxParamCode}));
}

TEST_F(MicroVxControlTest, FastCaptureStartsAndStopsTheStream)
{
    auto device = OpenModel();
    ASSERT_EQ(device->CapFastMode(1), kOk);
    EXPECT_TRUE(device->m_bFastCapture);
    EXPECT_NE(device->m_CapInfo.Control & CAPINFO_FLAG_TRIGGER, 0);
    // The trigger flag changes in the stored record only. No parameter block is sent, so entry 10
    // of the camera stays as it was.
    EXPECT_EQ(Codes(), (std::vector<int>{protocol::kMicroVxStreamStart}));
    // Starting waits once, for 100 ms, after or around the command; the stream is then left
    // running until the call with 0.
    EXPECT_EQ(TakeWaits(), (std::vector<DWORD>{100}));
    ASSERT_EQ(device->CapFastMode(0), kOk);
    EXPECT_FALSE(device->m_bFastCapture);
    EXPECT_EQ(device->m_CapInfo.Control & CAPINFO_FLAG_TRIGGER, 0);
    EXPECT_EQ(Codes(), (std::vector<int>{protocol::kMicroVxStreamStop}));
}

TEST_F(MicroVxControlTest, FormatAndFlipRefusals)
{
    auto device = OpenModel();
    // Formats run from 0 to 4, so 5 and -1 are the nearest values outside.
    EXPECT_EQ(device->SetParamColor(5), kNotSupported);
    EXPECT_EQ(device->SetParamColor(-1), kNotSupported);
    EXPECT_EQ(device->SetParamColor(3), kOk);
    EXPECT_EQ(device->m_nColorMode, 4) << "3 is the 8-bit format";
    EXPECT_EQ(device->m_nBitsPerSample, 8);
    EXPECT_EQ(device->GetBitCount(), 8);
    EXPECT_EQ(device->SetParamColor(1), kOk);
    EXPECT_EQ(device->m_nBitsPerSample, 16);
    // The width of a stream sample and the bit count are separate figures: in format 1 they are 16
    // and 24, in format 4 both are 8.
    EXPECT_EQ(device->GetBitCount(), 24);
    EXPECT_EQ(device->SetParamFlip(4), kOk);
    EXPECT_EQ(device->GetFlipMode(), 4);
    device.reset();
    platform::usb::SimBus::Instance().Unplug(camera);

    auto mono = OpenModel(protocol::kTypeMicroVX1200C, Record(640, 480, 100, 32), 1);
    EXPECT_EQ(mono->SetParamColor(1), kNotSupported);
    // The refusal still has an effect. The monochrome camera changes to format 4 and sends a block
    // with that stream, so a caller cannot take the error to mean that nothing changed.
    EXPECT_EQ(mono->m_nColorMode, 4);
    EXPECT_EQ(ParamBlocks().back()[10], 4) << "the Bayer stream";
    EXPECT_EQ(mono->SetParamColor(2), kOk);
}

TEST_F(MicroVxControlTest, HardwareBalanceWritesThroughEntriesZeroAndOne)
{
    auto device = OpenModel();
    ASSERT_EQ(device->SetGainR(20), kOk);
    ASSERT_EQ(device->SetGainB(30), kOk);
    NewBlocks(camera);
    // Writes the stored gains times eight: 20 becomes 160 and 30 becomes 240, both in a single
    // block.
    device->WriteColorGains();
    auto blocks = ParamBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][0], 160);
    EXPECT_EQ(blocks[0][1], 240);
    int contrast = 0;
    device->GetContrastValue(&contrast);
    // The first argument raises the contrast by 2 and sends one block. The second, used further
    // down, puts the record's gain back into both colour entries.
    device->SwitchGainRange(1, 0);
    int raised = 0;
    device->GetContrastValue(&raised);
    EXPECT_EQ(raised, contrast + 2);
    EXPECT_EQ(ParamBlocks().size(), 1u);
    device->SwitchGainRange(0, 1);
    blocks = ParamBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][0], 32) << "the record's first gain byte";
    EXPECT_EQ(blocks[0][1], 32);
    // With both arguments 0 there is nothing to switch, so no block goes out.
    device->SwitchGainRange(0, 0);
    EXPECT_TRUE(NewBlocks(camera).empty());
}

TEST_F(MicroVxControlTest, ReopenedCameraGetsItsBlockAgain)
{
    auto device = OpenModel();
    ASSERT_EQ(device->SetGainR(77), kOk);
    // The id and the path are read before the removal, because the arrival call below needs both.
    const std::wstring id = device->GetInstanceId();
    const std::wstring path = models::test::InterfacePathOf(id);
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(device->OnDeviceRemoved(), kOk);
    // Drops anything sent up to the removal, so that the two blocks counted below belong to the
    // reopening.
    NewBlocks(camera);
    ASSERT_EQ(device->OnDeviceArrived(id, path), kOk);
    const auto blocks = NewBlocks(camera);
    ASSERT_EQ(blocks.size(), 2u);
    // The stream is stopped before the parameters are sent again. The gain of 77 comes from the
    // device's own copy of the block, which outlasts the removal.
    EXPECT_EQ(blocks[0][0], protocol::kMicroVxStreamStop);
    EXPECT_EQ(protocol::DecodeMicroVxParams(blocks[1]), device->ParamBlock());
    EXPECT_EQ(device->ParamBlock()[0], 77);
}

// After the opening the format converts the stream the block asks for, so a 2000-wide colour
// picture is a YUV frame of that size, not the 4000 x 3000 Bayer stream.
TEST_F(MicroVxControlTest, OpeningLeavesFormatAndStreamInAgreement)
{
    auto device = OpenModel(protocol::kTypeMicroVX1200C, Record(2000, 1500, 100));
    EXPECT_EQ(device->GetColorMode(), 1);
    EXPECT_EQ(device->m_nBitsPerSample, 16);
    EXPECT_EQ(device->ParamBlock()[10], protocol::kMvxModeYuv);
    device->SendCommand(kSendOnly, protocol::kMicroVxStreamStart, kKeepTemplate, nullptr, 0);
    // Format 1 streams at the picture's own size. In a Bayer format the same width would give 4000
    // x 3000.
    EXPECT_EQ(NewBlocks(camera), (std::vector<Block>{protocol::EncodeFpgaControl(
                                     protocol::kMicroVxStreamStart, 2000, 1500)}));
    device.reset();
    platform::usb::SimBus::Instance().Unplug(camera);

    camera = Plug(ConfigOf(protocol::kTypeMicroVX1200C));
    int result = -100;
    // Opened directly and not through OpenModel, which would drop the opening blocks that the last
    // check reads.
    auto mono = Open<Micro<CMicroVX1200C>>(protocol::kTypeMicroVX1200C, 1, Record(640, 480, 100),
                                           &result, 1);
    ASSERT_EQ(result, kOk);
    EXPECT_EQ(mono->GetColorMode(), 2);
    EXPECT_EQ(mono->m_nBitsPerSample, 8);
    const auto blocks = ParamBlocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back()[10], protocol::kMvxModeBayer) << "sent with the first settings";
}

// The hardware balance (no path of the family runs it) starts red and blue at 16 and writes
// them, x 8, through entries 0 and 1 on the gain writer's thread after its first pass.
TEST_F(MicroVxControlTest, HardwareBalanceSendsItsGainsInTheBlock)
{
    auto device = OpenModel();
    // 50 is not a multiple of 8, so it cannot be a value the balance writes, and the last check
    // can tell the two apart.
    ASSERT_EQ(device->SetGainR(50), kOk);
    ASSERT_EQ(device->SetGainB(50), kOk);
    NewBlocks(camera);
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    std::vector<BYTE> rgb(kWidth * kHeight * 3);
    // An even patch in which blue and red both lie below green, so neither colour is balanced at
    // the start.
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 60;      // blue
        rgb[i + 1] = 120; // green
        rgb[i + 2] = 90;  // red
    }
    // These are the first nine calls, none of which measures the picture; the tenth, further down,
    // does.
    for (int call = 1; call < 10; ++call) {
        device->DoHardwareWhiteBalance(rgb.data(), kWidth, kHeight, 255);
    }
    EXPECT_TRUE(NewBlocks(camera).empty()) << "every tenth frame is measured";
    device->DoHardwareWhiteBalance(rgb.data(), kWidth, kHeight, 255);
    // The writer's blocks, until the last one sent is the device's block.
    std::vector<Params> blocks;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The gains are written on another thread, so the test collects blocks until the last one
    // matches the device's block. The deadline keeps a writer that sends nothing from hanging the
    // test, and the checks below then fail.
    while ((blocks.empty() || blocks.back() != device->ParamBlock()) &&
           std::chrono::steady_clock::now() < deadline) {
        for (const Params& block : ParamBlocks()) {
            blocks.push_back(block);
        }
    }
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back(), device->ParamBlock());
    EXPECT_EQ(blocks.back()[0], 8 * device->m_nGainR);
    EXPECT_EQ(blocks.back()[1], 8 * device->m_nGainB);
    EXPECT_NE(blocks.back()[0], 50) << "the balance's gains, not the caller's";
}

} // namespace
} // namespace pixlynx::device::test
