// The F-series 1400, 1000 and second 1400 cameras over simulated cameras of their types: the wide
// lists their capture settings, blanking and exposure send, the window with its read-out and
// standby, trigger and fast mode with the trigger timing, and the colour-type switch.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "device/DeviceInterfaces.h"
#include "models/BggrBayer.h"
#include "models/CQMF1000CF.h"
#include "models/CQMF120CF_NEW.h"
#include "models/CQMF1400CF.h"
#include "models/CQMF1400CFII.h"
#include "protocol/CameraTypes.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include "usbsim/CameraModel.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <vector>

namespace pixlynx::device::test {
namespace {

using protocol::FpgaRegisterEntry;
using Entries = std::vector<FpgaRegisterEntry>;

// Re-declares the model's working fields as public, so a test can preset state such as the zoom
// mode or exposure unit and read back what a setter made of its argument. It adds no state and
// overrides nothing, so the code under test is the model's own.
template <class Model>
class FSeries : public Model {
public:
    using Model::m_CapInfo;
    using Model::m_nExposureTime;
    using Model::m_nExposureUnit;
    using Model::m_nGainB;
    using Model::m_nGainG;
    using Model::m_nGainR;
    using Model::m_nHBlank;
    using Model::m_nOutHeight;
    using Model::m_nOutWidth;
    using Model::m_nVBlank;
    using Model::m_nZoomMode;
};

// The product id is looked up in the driver's own type table, so the simulated camera is
// recognised as the type under test. Rows of other vendors are passed over. If two rows match, the
// last one wins, and without a match the configuration keeps its default product id.
usbsim::CameraConfig FSeriesConfig(int deviceType)
{
    usbsim::CameraConfig config;
    config.device.vendorId = protocol::kMakerVendorId;
    for (const protocol::CameraIdRow& row : protocol::kDeviceTypeRows) {
        if (row.vendorId == protocol::kMakerVendorId && row.value == deviceType) {
            config.device.productId = row.productId;
        }
    }
    return config;
}

// Cuts the list to its first count entries. The entry array can hold more than that, so comparing
// it whole would also compare pairs that do not count.
Entries Counted(const protocol::FpgaRegisterList& list)
{
    return Entries(list.entries.begin(), list.entries.begin() + list.count);
}

// Holds one simulated camera and the models opened on it. Tests open a model, call a setter and
// then take the resulting traffic with Lists, which consumes it, so each check sees just what was
// sent since the previous one.
class FSeriesModelTest : public DeviceFixture {
protected:
    // Plugs in a camera of the type, opens the model on it and then throws away the blocks and
    // waits of the opening. The first Lists call of a test therefore starts with the test's own
    // traffic. A test that wants to see the opening itself has to plug and open by hand.
    template <class Model>
    std::unique_ptr<FSeries<Model>> OpenModel(int type, CapInfo record = Record(1280, 960, 100, 16))
    {
        camera = Plug(FSeriesConfig(type));
        int result = -100;
        auto device = Open<FSeries<Model>>(type, 1, record, &result);
        EXPECT_EQ(result, kOk);
        NewBlocks(camera);
        TakeWaits();
        return device;
    }
    void TearDown() override
    {
        // The models are members of this class and would otherwise live on until the fixture
        // object is destroyed, after the base class has already torn down what they run on.
        one.reset();
        two.reset();
        DeviceFixture::TearDown();
    }
    // The wide lists and the codes of every block since the last call.
    std::vector<protocol::FpgaRegisterList> Lists(std::vector<uint8_t>* codes = nullptr)
    {
        // Blocks are taken in sending order. Each one gives its first byte as a code, but only
        // those that decode as wide settings give a list, so the two results can differ in length.
        // Codes are appended, so a caller reusing its vector must clear it first.
        std::vector<protocol::FpgaRegisterList> lists;
        for (const Block& block : NewBlocks(camera)) {
            if (codes != nullptr) {
                codes->push_back(block[0]);
            }
            if (auto list = protocol::DecodeFpgaWideSettings(block)) {
                lists.push_back(*list);
            }
        }
        return lists;
    }
    usbsim::CameraState State() { return usbsim::StateOf(*camera); }

    // The camera plugged in last. Lists and State read from it, so a test that loops over types
    // must finish with one camera before opening the next.
    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<FSeries<CQMF1400CF>> one;
    std::unique_ptr<FSeries<CQMF1400CFII>> two;
};

// Changes one field at a time in a copy of the model's current settings, so that whatever is sent
// can be put down to that field alone.
TEST_F(FSeriesModelTest, ExposureAloneIsOnePairWithItsCopy)
{
    one = OpenModel<CQMF1400CF>(protocol::kTypeF1400CF);
    CapInfo info = one->m_CapInfo;
    info.Exposure = 345;
    ASSERT_EQ(one->SetCapInfo(one->GetDriverHandle(), &info), kOk);
    const auto lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{345, 0x0202}}));
    // This pair lies beyond the count, so Counted does not show it; it has to be read from the
    // array directly.
    EXPECT_EQ(lists[0].entries[1], (FpgaRegisterEntry{345, 0x0202}));
    EXPECT_EQ(lists[0].width, 1280);
    EXPECT_EQ(lists[0].height, 960);

    // Gain alone: four pairs of the code of bytes 24 and 25 (7 + 1 bits).
    info.Gain[0] = 0x7F;
    // The second byte supplies bit 7: 0x7F + (1 << 7) = 0xFF. The exposure of 345 is still in the
    // record but was already applied, so no 0x0202 pair is expected again.
    info.Gain[1] = 1;
    ASSERT_EQ(one->SetCapInfo(one->GetDriverHandle(), &info), kOk);
    const auto gains = Lists();
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(Counted(gains[0]),
              (Entries{{0xFF, 0x0208}, {0xFF, 0x0206}, {0xFF, 0x020C}, {0xFF, 0x020A}}));
    // A null record is refused before anything reaches the camera.
    EXPECT_EQ(one->SetCapInfo(one->GetDriverHandle(), nullptr), kBadArgument);
    EXPECT_TRUE(Lists().empty());
}

// A newly set reduced read-out at an unchanged 1280 x 960: command 0, standby, the 2x skip
// window, line and frame length, streaming on; offsets limited to the doubled window.
TEST_F(FSeriesModelTest, ReducedReadOutWindowGoesThroughStandby)
{
    one = OpenModel<CQMF1400CF>(protocol::kTypeF1400CF);
    CapInfo info = one->m_CapInfo;
    info.Control |= CAPINFO_FLAG_DOUBLE_WINDOW;
    // Both offsets lie beyond what the sensor allows. The doubled window is 2560 x 1920, so the
    // largest offsets are 4608 - 2560 = 2048 and 3288 - 1920 = 1368.
    info.HOff = 4000;
    info.VOff = 3000;
    ASSERT_EQ(one->SetCapInfo(one->GetDriverHandle(), &info), kOk);
    std::vector<uint8_t> codes;
    const auto lists = Lists(&codes);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], protocol::kFpgaNewWindow);
    ASSERT_EQ(lists.size(), 5u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{0, 0x0100}}));
    const int x = 4608 - 2560;
    const int y = 3288 - 1920;
    // With the limited offsets the window starts at 2048 + 32 = 2080 and 1368 + 32 = 1400, and
    // ends at 2080 + 2560 - 3 = 4637 and 1400 + 1920 - 3 = 3317. The output size stays 1280 x 960
    // while the sensor area is twice that each way.
    EXPECT_EQ(Counted(lists[1]), (Entries{{1280, 0x034C},
                                          {960, 0x034E},
                                          {uint16_t(x + 32), 0x3004},
                                          {uint16_t(y + 32), 0x3002},
                                          {uint16_t(x + 32 + 2560 - 3), 0x3008},
                                          {uint16_t(y + 32 + 1920 - 3), 0x3006},
                                          {0xC3, 0x3040}}));
    // Line length: the skip read-out's line is 1279 wide, at least 1280 + 320.
    const int line = std::max(1279 + one->m_nHBlank + 312, 1600);
    // 1279 + 312 is 1591, so the floor of 1600 decides the line length for any horizontal blanking
    // up to 9.
    EXPECT_EQ(Counted(lists[2]), (Entries{{uint16_t(line), 0x0342}}));
    EXPECT_EQ(Counted(lists[3]), (Entries{{uint16_t(one->m_nVBlank + 960 + 160), 0x0340}}));
    EXPECT_EQ(Counted(lists[4]), (Entries{{0x0100, 0x0100}}));
    // The stored offsets are the caller's.
    EXPECT_EQ(one->m_CapInfo.HOff, 4000u);
}

// The second 1400 camera never writes 0x0100 and widens windows below 912.
TEST_F(FSeriesModelTest, SecondCameraSkipsStandbyAndWidensNarrowWindows)
{
    two = OpenModel<CQMF1400CFII>(protocol::kTypeF1400CFII);
    // The addresses are compared, so the model must use this very table and not just one with
    // equal contents.
    EXPECT_EQ(&two->BayerStepTable(), &pixlynx::models::BggrBayerSteps())
        << "the opening keeps the camera's own phase";
    CapInfo info = two->m_CapInfo;
    info.Width = 640;
    info.Height = 480;
    ASSERT_EQ(two->SetCapInfo(two->GetDriverHandle(), &info), kOk);
    const auto lists = Lists();
    ASSERT_FALSE(lists.empty());
    for (const auto& list : lists) {
        for (const auto& entry : Counted(list)) {
            EXPECT_NE(entry.reg, 0x0100);
        }
    }
    EXPECT_EQ(two->m_nOutWidth, 912);
    // The window's width pair opens the very first list, so no standby list comes before it. The
    // width sent is the widened 912 and not the 640 asked for.
    EXPECT_EQ(Counted(lists[0])[0], (FpgaRegisterEntry{912, 0x034C}));
}

// Follows the line length through both directions of the exposure conversion, first with the
// exposure counted in lines and then in microseconds.
TEST_F(FSeriesModelTest, LineLengthAndExposureArithmetic)
{
    one = OpenModel<CQMF1400CF>(protocol::kTypeF1400CF, Record(4608, 3288, 100, 16));
    ASSERT_EQ(one->SetHBlank(0), kOk);
    auto lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    // Here the minimum wins: 4608 + 0 + 312 is 4920, but a line is at least 4608 + 320 = 4928. The
    // exposure arithmetic below still works with 4920.
    EXPECT_EQ(Counted(lists[0]), (Entries{{4928, 0x0342}}));
    // The exposure takes 4608 + 0 + 312 = 4920 clocks a line: (4920 + 308 + 48) / 96.
    EXPECT_EQ(one->ExposureToTime(1), 54);
    // (96 x 3 - 308 + 2460) / 4920 comes to 0 and is raised to one line. The 2460 is half a line
    // and makes the division round to nearest.
    EXPECT_EQ(one->ExposureFromTime(3), 1);
    EXPECT_EQ(one->ExposureFromTime(54), 1);
    // This is 482152 / 4920, which truncates to 97 lines.
    EXPECT_EQ(one->ExposureFromTime(5000), (96 * 5000 - 308 + 2460) / 4920);

    // Microseconds: 3 us is one line, and the kept time is what one line really lasts.
    one->m_nExposureUnit = 1;
    CapInfo info = one->m_CapInfo;
    info.Exposure = 3;
    ASSERT_EQ(one->SetCapInfo(one->GetDriverHandle(), &info), kOk);
    // The kept time becomes 54 and not the 3 asked for, since one line is the shortest exposure.
    EXPECT_EQ(one->m_nExposureTime, one->ExposureToTime(1));
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{1, 0x0202}}));

    // In microseconds the line length goes with the exposure rows of the kept time.
    ASSERT_EQ(one->SetHBlank(10000), kOk);
    EXPECT_EQ(one->m_nHBlank, 5023);
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{4608 + 5023 + 312, 0x0342}, {1, 0x0202}}));
}

// Feeds each camera blanking values inside and outside its range and checks the exact line and
// frame length sent for each.
TEST_F(FSeriesModelTest, BlankingOfTheThreeCameras)
{
    struct Case {
        int type;
        int hblank;
        uint16_t line;
        int vblank;
        uint16_t frame;
    };
    // At 1280 x 960: 1400: max(1280 + b + 312, 1282, 1600); 1000: max(2560 + 312 + b, 1648);
    // second 1400: 1280 + 4 b + 4 x 640 - 388, at least 1600.
    const Case cases[] = {
        {protocol::kTypeF1400CF, 100, 1692, 0, 1 + 960 + 160},
        {protocol::kTypeF1400CF, -5, 1600, 2000, 1023 + 960 + 160},
        {protocol::kTypeF1000CF, 2000, 2560 + 312 + 1023, 0, 960 + 143},
        {protocol::kTypeF1400CFII, 10, 1280 + 40 + 2560 - 388, 5, 5 + 960 + 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.hblank);
        std::unique_ptr<CBaseDevice> device;
        if (c.type == protocol::kTypeF1000CF) {
            device = OpenModel<CQMF1000CF>(c.type);
        } else if (c.type == protocol::kTypeF1400CFII) {
            device = OpenModel<CQMF1400CFII>(c.type);
        } else {
            device = OpenModel<CQMF1400CF>(c.type);
        }
        ASSERT_EQ(device->SetHBlank(c.hblank), kOk);
        ASSERT_EQ(device->SetVBlank(c.vblank), kOk);
        const auto lists = Lists();
        ASSERT_EQ(lists.size(), 2u);
        EXPECT_EQ(Counted(lists[0]), (Entries{{c.line, 0x0342}}));
        EXPECT_EQ(Counted(lists[1]), (Entries{{c.frame, 0x0340}}));
        // The model is released first and its camera then taken off the bus, so the next pass does
        // not find this one still plugged in.
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

// Sets the zoom field directly and then changes the width, so that the new window is worked out
// with the zoom applied.
TEST_F(FSeriesModelTest, ZoomOneHalvesTheWindowInSteps)
{
    one = OpenModel<CQMF1400CF>(protocol::kTypeF1400CF);
    one->m_nZoomMode = 1;
    CapInfo info = one->m_CapInfo;
    info.Width = 1000;
    ASSERT_EQ(one->SetCapInfo(one->GetDriverHandle(), &info), kOk);
    // Half of 1000 is 500, which is raised to 504; half of 960 is 480 and needs no adjustment.
    // Both results are multiples of 8.
    EXPECT_EQ(one->m_nOutWidth, 504);
    EXPECT_EQ(one->m_nOutHeight, 480);
    const auto lists = Lists();
    ASSERT_GE(lists.size(), 2u);
    // The window list ends with the same read-out pair that the double-window flag produces.
    EXPECT_EQ(Counted(lists[1]).back(), (FpgaRegisterEntry{0xC3, 0x3040}));
}

// Trigger timing: the delay in 48000 (second camera: 84000) clocks a millisecond, the debounce
// in 48000, the exposure in 1/48 us; negative times are refused and large ones limited.
TEST_F(FSeriesModelTest, TriggerTimingTicks)
{
    struct Case {
        int type;
        int delay;
        uint32_t delayClocks;
    };
    // 5 ms give 5 x 48000 = 240000 or 5 x 84000 = 420000 clocks. 100000 ms would need 4800000000,
    // which does not fit 32 bits, so the largest value is expected instead of a wrapped one.
    const Case cases[] = {
        {protocol::kTypeF1400CF, 5, 240000},
        {protocol::kTypeF1400CFII, 5, 420000},
        {protocol::kTypeF1400CF, 100000, UINT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.delay);
        std::unique_ptr<CQMF1400CF> device;
        if (c.type == protocol::kTypeF1400CFII) {
            device = OpenModel<CQMF1400CFII>(c.type);
        } else {
            device = OpenModel<CQMF1400CF>(c.type);
        }
        ASSERT_EQ(device->SetTriggerDelayTime(c.delay), kOk);
        ASSERT_EQ(device->SetEliminationBuffetingTime(2), kOk);
        const auto state = State();
        // Each setter sends the complete timing once, so two calls make two. The refused negative
        // times below must leave this count unchanged.
        EXPECT_EQ(state.triggerTimings, 2u);
        EXPECT_EQ(state.triggerDelayClocks, c.delayClocks);
        EXPECT_EQ(state.debounceClocks, 96000u);
        // The 100 is the exposure of the default record the model was opened with. It is turned
        // into microseconds by the model itself, so the expected value follows each camera's own
        // line length.
        EXPECT_EQ(state.triggerExposure, uint32_t(device->ExposureToTime(100)) * 48);
        EXPECT_EQ(device->SetTriggerDelayTime(-1), kBadArgument);
        EXPECT_EQ(device->SetEliminationBuffetingTime(-1), kBadArgument);
        EXPECT_EQ(State().triggerTimings, 2u);
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

// Trigger and fast mode set flag bit 1 with the settings; the 1400 camera re-sends the timing
// with them, the second camera does not.
TEST_F(FSeriesModelTest, TriggerAndFastModeSequences)
{
    for (int type : {protocol::kTypeF1400CF, protocol::kTypeF1400CFII}) {
        SCOPED_TRACE(type);
        std::unique_ptr<CQMF1400CF> device;
        if (type == protocol::kTypeF1400CFII) {
            device = OpenModel<CQMF1400CFII>(type);
        } else {
            device = OpenModel<CQMF1400CF>(type);
        }
        // How many timing blocks each mode change should bring: one for the 1400 camera, none for
        // the second camera.
        const uint8_t timing = type == protocol::kTypeF1400CF ? 1 : 0;
        ASSERT_EQ(device->SetTriggerMode(1), kOk);
        std::vector<uint8_t> codes;
        auto lists = Lists(&codes);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0].flags & CAPINFO_FLAG_TRIGGER, CAPINFO_FLAG_TRIGGER);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), protocol::kFpgaTriggerDelay), timing);

        ASSERT_EQ(device->CapFastMode(1), kOk);
        // Lists appends to the vector, so codes left from the trigger step would spoil the count
        // and the order checks.
        codes.clear();
        lists = Lists(&codes);
        // Entering fast mode must end with the stream start, after the settings; leaving it must
        // begin with the stream stop, before they change.
        EXPECT_EQ(codes.back(), protocol::kFpgaStreamStart);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), protocol::kFpgaTriggerDelay), timing);
        ASSERT_EQ(device->CapFastMode(0), kOk);
        codes.clear();
        lists = Lists(&codes);
        EXPECT_EQ(codes.front(), protocol::kFpgaStreamStop);
        ASSERT_FALSE(lists.empty());
        EXPECT_EQ(lists.back().flags & CAPINFO_FLAG_TRIGGER, 0);
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

// Entering colour type 1 writes the hardware gains, leaving it the capture gain code.
TEST_F(FSeriesModelTest, ColourTypeSwitchWritesTheGainPairs)
{
    CapInfo record = Record(1280, 960, 100, 20);
    // With the byte that supplies bit 7 cleared, the capture gain code is the plain 20 expected
    // after leaving colour type 1.
    record.Gain[1] = record.Gain[2] = 0;
    one = OpenModel<CQMF1400CF>(protocol::kTypeF1400CF, record);
    // Three different gains show which register takes which colour: red goes to 0x0208, blue to
    // 0x020A and green to both 0x0206 and 0x020C.
    one->m_nGainR = 21;
    one->m_nGainG = 17;
    one->m_nGainB = 25;
    ASSERT_EQ(one->SetParamColor(1), kOk);
    auto lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{21, 0x0208}, {17, 0x0206}, {17, 0x020C}, {25, 0x020A}}));
    ASSERT_EQ(one->SetParamColor(0), kOk);
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{20, 0x0208}, {20, 0x0206}, {20, 0x020C}, {20, 0x020A}}));
}

// A lost camera comes back under its instance id in any case, not under another one; it waits
// 1500 ms and 3000 ms and programs the window, exposure and gains, and the lengths again.
TEST_F(FSeriesModelTest, ReconnectionReprogramsTheSensor)
{
    one = OpenModel<CQMF1400CF>(protocol::kTypeF1400CF);
    const std::wstring id = one->GetInstanceId();
    const std::wstring path = models::test::InterfacePathOf(id);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(one->OnDeviceArrived(id, path), kBadArgument) << "not lost";
    std::wstring lower = id;
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    struct Case {
        std::wstring id;
        int result;
    };
    // The order matters: the foreign id comes first and must leave the camera lost, so the
    // matching id that follows recovers from that same loss.
    const Case cases[] = {
        {L"USB\\VID_0000&PID_0000\\OTHER", kBadArgument}, {id, kOk}, {lower, kOk}};
    for (const Case& c : cases) {
        // After a refused arrival the camera is still lost. Only after a successful one does it
        // have to be removed again.
        if (!one->IsLost()) {
            ASSERT_EQ(one->OnDeviceRemoved(), kOk);
        }
        NewBlocks(camera);
        TakeWaits();
        EXPECT_EQ(one->OnDeviceArrived(c.id, path), c.result);
        if (c.result != kOk) {
            EXPECT_TRUE(Lists().empty());
            continue;
        }
        EXPECT_FALSE(one->IsLost());
        auto waits = TakeWaits();
        // Other waits may occur in between; only the two long ones and their order are checked.
        waits.erase(std::remove_if(waits.begin(), waits.end(),
                                   [](DWORD ms) { return ms != 1500 && ms != 3000; }),
                    waits.end());
        EXPECT_EQ(waits, (std::vector<DWORD>{1500, 3000}));
        std::vector<uint8_t> codes;
        const auto lists = Lists(&codes);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes[0], protocol::kFpgaStreamStop);
        // The five lists are standby, window, exposure with the gains in one list, line length and
        // frame length. The 100 and 16 come from the record the camera was opened with, so the
        // settings survive the loss.
        ASSERT_EQ(lists.size(), 5u);
        EXPECT_EQ(Counted(lists[0]), (Entries{{0, 0x0100}}));
        EXPECT_EQ(Counted(lists[1]).front(), (FpgaRegisterEntry{1280, 0x034C}));
        EXPECT_EQ(Counted(lists[2]),
                  (Entries{{100, 0x0202}, {16, 0x0208}, {16, 0x0206}, {16, 0x020C}, {16, 0x020A}}));
        EXPECT_EQ(Counted(lists[3])[0].reg, 0x0342);
        EXPECT_EQ(Counted(lists[4])[0].reg, 0x0340);
    }
}

// The hardware balance: gains 16 on the first working call, red and blue 4 up at the first
// point, then one secant step (red, whose mean did not move, back to 16; blue to its target),
// every tenth call, each pass's gains sent as the four gain pairs by the gain writer.
TEST_F(FSeriesModelTest, HardwareWhiteBalanceStepsAndWritesTheGains)
{
    one = OpenModel<CQMF1400CF>(protocol::kTypeF1400CF);
    ASSERT_EQ(one->SetParamColor(1), kOk);
    ASSERT_EQ(one->SetDoAWB(1, nullptr, nullptr), kOk);
    // Discards the gain pairs that switching the colour type has just sent.
    Lists();
    constexpr int kW = 64;
    constexpr int kH = 48;
    auto frame = [](BYTE blue, BYTE green, BYTE red) {
        std::vector<BYTE> rgb(kW * kH * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = blue;
            rgb[i + 1] = green;
            rgb[i + 2] = red;
        }
        return rgb;
    };
    struct Pass {
        std::vector<BYTE> rgb;
        Entries gains;
    };
    const auto pairs = [](uint16_t r, uint16_t g, uint16_t b) {
        return Entries{{r, 0x0208}, {g, 0x0206}, {g, 0x020C}, {b, 0x020A}};
    };
    // First point: blue 100 against green 120; then blue 110: 20 - 4 + trunc(0.5 + 4 x 20 / 10).
    const Pass passes[] = {{frame(90, 120, 130), pairs(16, 16, 16)},
                           {frame(100, 120, 130), pairs(20, 16, 20)},
                           {frame(110, 120, 130), pairs(16, 16, 24)}};
    for (const Pass& pass : passes) {
        // A fresh copy for each pass, because the call takes a writable buffer and the passes are
        // constant.
        std::vector<BYTE> rgb = pass.rgb;
        EXPECT_FALSE(one->DoHardwareWhiteBalance(rgb.data(), kW, kH, 32));
        // The gains go out through a separate writer, so its queue must be emptied before Lists
        // looks; otherwise the list could be missed.
        one->DrainWritesForTesting();
        const auto lists = Lists();
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(Counted(lists[0]), pass.gains);
        // One working call and these nine idle ones make ten, so the first call of the next pass
        // works again.
        for (int i = 0; i < 9; ++i) {
            one->DoHardwareWhiteBalance(rgb.data(), kW, kH, 32);
        }
        one->DrainWritesForTesting();
        EXPECT_TRUE(Lists().empty()) << "only every tenth call works";
    }
    std::vector<BYTE> rgb = passes[2].rgb;
    // On the next working call after the secant step the balance reports that it is done. For blue
    // that step reckoned 10 levels for 4 gain steps, so the 20 levels missing at gain 16 took 8
    // more, which gives 24.
    EXPECT_TRUE(one->DoHardwareWhiteBalance(rgb.data(), kW, kH, 32));
}

// The new 120 camera opens with its own set-up (no sensor option), frame length height + 30,
// keeps a vertical blanking of 37 afterwards, converts at 48 MHz and triggers through 0x301A
// whatever its sub-type.
TEST_F(FSeriesModelTest, New120CameraOpensTriggersAndTimesItsExposure)
{
    // Opened by hand and not through OpenModel, which would throw away the opening lists examined
    // here.
    camera = Plug(FSeriesConfig(protocol::kTypeF120CFNew));
    int result = -100;
    auto device =
        Open<FSeries<CQMF120CF_NEW>>(protocol::kTypeF120CFNew, 1, Record(1280, 960), &result);
    ASSERT_EQ(result, kOk);
    auto lists = Lists();
    ASSERT_GE(lists.size(), 3u);
    for (const auto& list : lists) {
        for (const auto& entry : Counted(list)) {
            EXPECT_NE(entry.reg, 0x3082) << "no sensor option";
            EXPECT_NE(entry.reg, 0x306E);
        }
    }
    EXPECT_EQ(Counted(lists[0]), (Entries{{0x0100, 0x3046}}));
    EXPECT_EQ(Counted(lists[1]), (Entries{{0x10DC, 0x301A}}));
    EXPECT_EQ(Counted(lists.back()), (Entries{{1280 + 370, 0x300C}, {960 + 30, 0x300A}}));

    ASSERT_EQ(device->SetVBlank(0), kOk);
    // A blanking of 0 is raised to 37, so the frame becomes 997 lines, not the 990 of the opening.
    EXPECT_EQ(device->m_nVBlank, 37);
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{960 + 37, 0x300A}}));

    // A line lasts 1280 + 370 = 1650 clocks. 10 us are 480 clocks, less than the fixed 896, so the
    // result is raised to one line. 1000 us leave 48000 - 896 = 47104 clocks, or 28.5 lines, which
    // round to 29. Back again, 29 lines give 48770 / 48 = 1016 us.
    EXPECT_EQ(device->ExposureFromTime(10), 1);
    EXPECT_EQ(device->ExposureFromTime(1000), 29);
    EXPECT_EQ(device->ExposureToTime(29), (29 * 1650 + 896 + 24) / 48);
    EXPECT_EQ(device->SetSensorOption(1, 0), kNotSupported);

    ASSERT_EQ(device->SetTriggerMode(1), kOk);
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{0x19D8, 0x301A}}));
    ASSERT_EQ(device->CapFastMode(1), kOk);
    ASSERT_EQ(device->CapFastMode(0), kOk);
    lists = Lists();
    // Both fast-mode calls are read together: entering sends the trigger value again, and leaving
    // restores the value written during the opening.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{0x19D8, 0x301A}}));
    EXPECT_EQ(Counted(lists[1]), (Entries{{0x10DC, 0x301A}}));
    device.reset();
}

} // namespace
} // namespace pixlynx::device::test
