// The FPGA camera with 16-bit sensor registers and the FPGA 130 cameras over simulated cameras
// of their types: the wide register lists each operation sends (read back from the camera),
// blanking, gains, window lists per mode, the order in which the state is re-sent, both
// firmware downloads against the cameras' loaders, the 130's exposure limit, blanking and
// output-format-1 gains, and the 130 monochrome camera's flipped grey frame and unfilled colour
// edges.
#include "DeviceFixture.h"
#include "ModelTestSupport.h"

#include "models/CQM120C_FPGA.h"
#include "models/CQM130M_FPGA.h"
#include "models/CQMU31400C.h"
#include "models/Usb3Firmware.h"
#include "protocol/CameraTypes.h"
#include "protocol/DeviceTypes.h"
#include "protocol/FpgaWideBlocks.h"

#include "testsupport/TempDir.h"
#include "usbsim/CameraModel.h"

#include <vector>

namespace pixlynx::device::test {
namespace {

using protocol::FpgaRegisterEntry;
using Entries = std::vector<FpgaRegisterEntry>;

// The using-declarations make the listed state and WriteColorGains public, so a test can set a
// gain, blanking or flip mode without going through the calls that normally set it. The wrapper
// adds no behaviour: what runs is the model's own code. A model used here must have each of these
// names, or the instantiation does not compile.
template <class Model>
class Wide : public Model {
public:
    using Model::m_bAWBRunning;
    using Model::m_CapInfo;
    using Model::m_nColorMode;
    using Model::m_nExposureTime;
    using Model::m_nExposureUnit;
    using Model::m_nFlipMode;
    using Model::m_nGainB;
    using Model::m_nGainG;
    using Model::m_nGainR;
    using Model::m_nHBlank;
    using Model::m_nVBlank;
    using Model::WriteColorGains;
};

using models::test::ConfigOf;
using models::test::ProductOf;

// Cuts the list to its counted entries. A decoded list can hold values behind count as well; the
// window tests look at those separately through entries[5] and entries[6].
Entries Counted(const protocol::FpgaRegisterList& list)
{
    return Entries(list.entries.begin(), list.entries.begin() + list.count);
}

// An image of distinct bytes, so that a group out of place shows.
std::string Image(size_t bytes)
{
    // 7 is odd, so the 256 bytes of one run are distinct, and i / 256 shifts each further run by
    // one: byte 0 is 1, byte 1 is 8, byte 256 is 2. A chunk of 60 bytes therefore starts
    // differently from its neighbour, and swapped or repeated chunks change the result.
    std::string image(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        image[i] = static_cast<char>(i * 7 + i / 256 + 1);
    }
    return image;
}

using Progress = std::vector<std::pair<intptr_t, int>>;

// The firmware progress reports (bytes, result) into the Progress at context.
int RecordProgress(BYTE* bytes, int result, void* context)
{
    // The first argument has pointer type but carries a byte count, so it is turned back into a
    // number and not dereferenced.
    static_cast<Progress*>(context)->emplace_back(reinterpret_cast<intptr_t>(bytes), result);
    return 0;
}

// Runs one camera class against one simulated camera. OpenType plugs and opens it, the test calls
// the device, and Lists or CountedLists reads back what reached the camera. Reading consumes the
// blocks, so a test discards what its preparation sent by calling Lists once before the step it
// measures.
template <class Model>
class WideFixture : public DeviceFixture {
protected:
    // A test of a camera with the three-byte entries must clear wide before this call, because the
    // opening's blocks are decoded here. The device type picks both the simulated camera and the
    // type the class is opened with.
    void OpenType(int deviceType, int variant = 0, CapInfo info = Record(640, 480, 100, 32))
    {
        camera = Plug(ConfigOf(deviceType));
        // The start value is there so that an open which leaves the result unwritten does not pass
        // as kOk.
        int result = -100;
        device = Open<Wide<Model>>(deviceType, 1, info, &result, 0, variant);
        ASSERT_EQ(result, kOk);
        // Keeps the opening's lists for the tests that check them and empties the record, as
        // TakeWaits does for the waits, so that the next Lists call returns just what the test
        // itself caused.
        opening = Lists();
        TakeWaits();
    }
    void TearDown() override
    {
        // The device is a member and would otherwise live until the fixture object is destroyed,
        // after the base's TearDown has run.
        device.reset();
        DeviceFixture::TearDown();
    }
    // The lists of the capture-settings blocks since the last call, decoded in the camera's
    // form; the codes of all blocks in codes.
    std::vector<protocol::FpgaRegisterList> Lists(std::vector<uint8_t>* codes = nullptr)
    {
        std::vector<protocol::FpgaRegisterList> lists;
        // NewBlocks hands out the blocks that came since its last call, so two calls in a row do
        // not see the same block twice.
        for (const Block& block : NewBlocks(camera)) {
            if (codes != nullptr) {
                codes->push_back(block[0]);
            }
            // A block that is not a settings block of the chosen form yields no value and is left
            // out of the lists; its code still goes into codes.
            auto list = wide ? protocol::DecodeFpgaWideSettings(block)
                             : protocol::DecodeFpgaSettings(block);
            if (list) {
                lists.push_back(*list);
            }
        }
        return lists;
    }
    // Consumes the blocks like Lists. Comparing the whole result with an expected vector checks
    // the order of the lists and also that no further settings list was sent.
    std::vector<Entries> CountedLists()
    {
        std::vector<Entries> counted;
        for (const auto& list : Lists()) {
            counted.push_back(Counted(list));
        }
        return counted;
    }
    // Takes the record by value, so whatever SetCapInfo does through the pointer leaves the
    // caller's copy as it was.
    int Apply(CapInfo info) { return device->SetCapInfo(device->GetDriverHandle(), &info); }
    // Reads the settings back through the device's public call, as a starting point for changing
    // single fields.
    CapInfo Stored()
    {
        CapInfo info{};
        device->GetCapInfo(device->GetDriverHandle(), &info);
        return info;
    }
    usbsim::CameraState State() { return usbsim::StateOf(*camera); }

    // Selects the decoder in Lists: the 16-bit register form when true, the three-byte form when
    // false.
    bool wide = true;
    std::shared_ptr<platform::usb::SimCamera> camera;
    std::unique_ptr<Wide<Model>> device;
    std::vector<protocol::FpgaRegisterList> opening;
};

using Fpga120Test = WideFixture<CQM120C_FPGA>;

// The requested value is limited to 0..1023 and added to a base of 370 columns or 29 rows: 5000
// becomes 370 + 1023 = 1393, and -5 becomes 29. The register gets the whole length: 1280 + 370 =
// 1650 clocks for the line, although the window is 640 wide, and 480 + 29 = 509 rows for the
// frame.
TEST_F(Fpga120Test, BlankingIsStoredAboveItsBaseAndWrittenAsLineAndFrameLength)
{
    OpenType(protocol::kTypeQM120CFpga);
    struct Case {
        bool horizontal;
        int value;
        int stored;
        FpgaRegisterEntry sent;
    };
    // The cases run on one device and the stored blanking carries over: the second leaves 1393
    // columns, which the row-time check after the loop relies on.
    for (const Case& c :
         {Case{true, 0, 370, {1280 + 370, 0x300C}}, Case{true, 5000, 1393, {1280 + 1393, 0x300C}},
          Case{false, -5, 29, {480 + 29, 0x300A}}, Case{false, 2000, 1052, {480 + 1052, 0x300A}}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(c.horizontal ? device->SetHBlank(c.value) : device->SetVBlank(c.value), kOk);
        EXPECT_EQ(c.horizontal ? device->m_nHBlank : device->m_nVBlank, c.stored);
        EXPECT_EQ(CountedLists(), std::vector<Entries>{Entries{c.sent}});
    }
    // The row time is the line length at 58 clocks per microsecond.
    EXPECT_EQ(device->ExposureToTime(100), (1393 + 1280) * 100 / 58 + 1);
    // A time of 0 still gives one row, and a very long time stops at 65535, the largest value of a
    // 16-bit register.
    EXPECT_EQ(device->ExposureFromTime(0), 1);
    EXPECT_EQ(device->ExposureFromTime(2000000000), 65535);
}

// The limits that GetMinGain and GetMaxGain report are not both enforced on the gain byte: 10 is
// raised to 32, while 200 is stored unchanged although the reported maximum is 70.
TEST_F(Fpga120Test, TheFirstGainByteIsRaisedTo32WithoutAnUpperLimit)
{
    OpenType(protocol::kTypeQM120CFpga);
    for (auto [given, kept] : {std::pair<BYTE, BYTE>{10, 32}, {200, 200}, {40, 40}}) {
        CapInfo info = Stored();
        info.Gain[0] = given;
        device->ApplyCaptureSettings(info);
        const CapInfo stored = device->m_CapInfo;
        EXPECT_EQ(stored.Gain[0], kept) << int{given};
        EXPECT_EQ(stored.Gain[2], kept) << "copied outside output format 1";
    }
    EXPECT_EQ(device->GetMinGain(), 32);
    EXPECT_EQ(device->GetMaxGain(), 70);
}

// Halving is an integer division applied to the values sent: 64, 50 and 40 go out as 32, 25 and
// 20. The order is red, green, green, blue, in registers 0x305A, 0x3056, 0x305C and 0x3058.
TEST_F(Fpga120Test, TypesThirtyThreeAndThirtySixHalveTheirGains)
{
    for (int type : {protocol::kTypeQM120CFpga, protocol::kTypeF120CFNew, protocol::kTypeU3120C}) {
        SCOPED_TRACE(type);
        OpenType(type);
        const bool halved = type != protocol::kTypeQM120CFpga;
        device->m_nGainR = 64;
        device->m_nGainG = 50;
        device->m_nGainB = 40;
        device->WriteColorGains();
        const auto h = [&](uint16_t v) { return static_cast<uint16_t>(halved ? v / 2 : v); };
        EXPECT_EQ(CountedLists(),
                  (std::vector<Entries>{
                      {{h(64), 0x305A}, {h(50), 0x3056}, {h(50), 0x305C}, {h(40), 0x3058}}}));
        // After QueueUniformGains the next settings pass sends one gain to the four colour
        // registers, taken from the first gain byte. The stored byte stays unhalved: 32 is kept
        // and 16 is sent by the halving types.
        device->QueueUniformGains();
        device->ApplyCaptureSettings(Stored());
        const uint16_t common = h(Stored().Gain[0]);
        EXPECT_EQ(CountedLists(),
                  (std::vector<Entries>{
                      {{common, 0x305A}, {common, 0x3056}, {common, 0x305C}, {common, 0x3058}}}));
        // The device is closed before its camera is unplugged, and both are gone before the next
        // pass plugs a camera of another type.
        device.reset();
        platform::usb::SimBus::Instance().Unplug(camera);
    }
}

TEST_F(Fpga120Test, WindowListsOfTheFullSkipAndZoomForms)
{
    OpenType(protocol::kTypeQM120CFpga);
    // The opening's window: the full form, first and last row and column.
    bool sawWindow = false;
    // The window list is found by its five counted entries and its first register, since the
    // opening sends other lists too. For 640 x 480 the last column is 639 and the last row 481,
    // because the rows start at 2.
    for (const auto& list : opening) {
        if (list.count == 5 && list.entries[0].reg == 0x3008) {
            EXPECT_EQ(Counted(list), (Entries{{0 + 640 - 1, 0x3008},
                                              {2 + 480 - 1, 0x3006},
                                              {0, 0x3004},
                                              {2, 0x3002},
                                              {0, 0x3032}}));
            sawWindow = true;
        }
    }
    EXPECT_TRUE(sawWindow);

    // Skip 2x at a new size: the frame length first, then the announced doubled window.
    CapInfo skip = Record(320, 240, 100, 32);
    // In this form the window ends are counted from twice the size plus one: the last column is 64
    // + 2 * 321 - 1 = 705 and the last row 2 + 2 * 241 - 1 = 483.
    skip.Control = CAPINFO_FLAG_DOUBLE_WINDOW;
    skip.HOff = 64;
    ASSERT_EQ(Apply(skip), kOk);
    std::vector<uint8_t> codes;
    auto lists = Lists(&codes);
    // Must be fatal: the checks below index the first two lists.
    ASSERT_GE(lists.size(), 2u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{240 + 29, 0x300A}}));
    EXPECT_EQ(Counted(lists[1]), (Entries{{0 + 64 + 2 * 321 - 1, 0x3008},
                                          {2 + 0 + 2 * 241 - 1, 0x3006},
                                          {64, 0x3004},
                                          {2, 0x3002},
                                          {2, 0x3032}}));
    // The entry behind the five counted ones repeats the skip register.
    EXPECT_EQ(lists[1].entries[5], (FpgaRegisterEntry{2, 0x3032}));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 1) << "the window is announced";

    // Zoom mode 1: half the requested size, no offsets, the rows counted only in unit mode 1.
    ASSERT_EQ(device->SetZoomMode(1), kOk);
    // The stored column offset of 64 does not appear here: the window starts at column 0 and ends
    // at 2 * 161 - 1 = 321.
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].width, 160);
    EXPECT_EQ(lists[0].height, 120);
    EXPECT_EQ(Counted(lists[0]), (Entries{{2 * 161 - 1, 0x3008},
                                          {2 + 2 * 121 - 1, 0x3006},
                                          {0, 0x3004},
                                          {2, 0x3002},
                                          {2, 0x3032}}));
    // The exposure rows are placed in the list but lie behind its count of 5.
    EXPECT_EQ(lists[0].entries[5], (FpgaRegisterEntry{100, 0x3012}));
    EXPECT_EQ(device->SetZoomMode(2), kNotSupported);
    // A refused mode must leave the camera alone, so no list may follow the call.
    EXPECT_TRUE(Lists().empty());

    // Offsets alone: the start and the matching end of each changed axis.
    ASSERT_EQ(device->SetZoomMode(0), kOk);
    // Two preparation steps are discarded here: leaving the zoom and then clearing the doubled
    // window. After them the last SetCapInfo differs from the stored settings in the offsets
    // alone, which gives the short list: columns 100 to 419, rows 52 to 291.
    Lists();
    CapInfo moved = Stored();
    moved.Control = 0;
    ASSERT_EQ(Apply(moved), kOk);
    Lists();
    moved.HOff = 100;
    moved.VOff = 50;
    ASSERT_EQ(Apply(moved), kOk);
    EXPECT_EQ(CountedLists(), (std::vector<Entries>{{{100, 0x3004},
                                                     {100 + 320 - 1, 0x3008},
                                                     {2 + 50, 0x3002},
                                                     {2 + 50 + 240 - 1, 0x3006}}}));
}

// Compares the complete sequence, so a list that is missing, added or out of order fails. The
// second case keeps the device of the first and adds zoom mode 1 and an exposure given as a time.
TEST_F(Fpga120Test, RestoreGainsSendsWindowGainsLengthsAndOptionInOrder)
{
    OpenType(protocol::kTypeQM120CFpga);
    struct Case {
        int zoom;
        bool timeUnit;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.zoom);
        ASSERT_EQ(device->SetZoomMode(c.zoom), kOk);
        device->m_nExposureUnit = c.timeUnit ? 1 : 0;
        device->m_nExposureTime = 100;
        // Drops the lists and waits of SetZoomMode, so that those counted below come from
        // RestoreGains.
        Lists();
        TakeWaits();
        // Taken before the call, so the exposure entry is compared with the settings RestoreGains
        // started from.
        const uint16_t rows = static_cast<uint16_t>(device->m_CapInfo.Exposure);
        ASSERT_EQ(device->RestoreGains(), kOk);
        const int w = device->GetOutputWidth();
        const int h = device->GetOutputHeight();
        // Under zoom an output column covers two sensor columns: an output width of 320 ends at 2
        // * 320 - 1 = 639, the same column as a width of 640 without zoom. Unlike the list sent by
        // SetZoomMode, this one adds no extra row or column, and its skip register holds 3 instead
        // of 2.
        const int ends = c.zoom == 1 ? 2 : 1;
        const uint16_t gain = 32;
        const uint16_t timedRows = static_cast<uint16_t>(device->ExposureFromTime(100));
        std::vector<Entries> expected = {
            {{static_cast<uint16_t>(ends * w - 1), 0x3008},
             {static_cast<uint16_t>(2 + ends * h - 1), 0x3006},
             {0, 0x3004},
             {2, 0x3002},
             {static_cast<uint16_t>(c.zoom == 1 ? 3 : 0), 0x3032}},
            {{rows, 0x3012}, {gain, 0x305A}, {gain, 0x3056}, {gain, 0x305C}, {gain, 0x3058}},
            {{1280 + 370, 0x300C}},
            {{static_cast<uint16_t>(29 + h), 0x300A}},
            {{0x10D8, 0x301A}},
            {{0x29, 0x3082}},
            {{0x10DC, 0x301A}},
        };
        // With the exposure kept as a time, the rows are sent a second time at the end, now
        // computed from the stored time of 100.
        if (c.timeUnit) {
            expected.push_back({{timedRows, 0x3012}});
        }
        EXPECT_EQ(CountedLists(), expected);
        auto waits = TakeWaits();
        // Counts the waits of 100 only; waits of other lengths do not fail the test.
        EXPECT_EQ(std::count(waits.begin(), waits.end(), 100), 2);
    }
}

// The firmware download of a sub-type other than 0 against the camera's byte-counter loader.
class Fpga120FirmwareTest : public Fpga120Test {
protected:
    // The callback is set before the start, so that the report of the first chunk is not lost. It
    // writes into progress, a fixture member, which outlives the device that TearDown releases.
    int Start(const std::string& bytes)
    {
        device->SetFrameCallBack(RecordProgress, &progress);
        const std::wstring file = folder.WriteFile("fw.iic", bytes);
        return device->StartDeviceProgram(1, file.c_str());
    }

    testsupport::TempDir folder;
    Progress progress;
};

// 15300 bytes are 255 chunks of 60, the most a one-byte counter can number from 1. Progress is
// cumulative here: 60 after the first chunk and 15300 after the last.
TEST_F(Fpga120FirmwareTest, AFullImageGoesIn255BlocksAndTheEndPacket)
{
    OpenType(protocol::kTypeQM120CFpga, 1);
    const std::string image = Image(15300);
    ASSERT_EQ(Start(image), kOk);
    // StartDeviceProgram reports only that the download began; the result and the camera's state
    // are read after waiting for its end.
    EXPECT_EQ(device->WaitDeviceProgramForTesting(), kOk);
    const usbsim::CameraState state = State();
    EXPECT_EQ(state.firmware.chunks, 255u);
    EXPECT_FALSE(state.firmware.outOfOrder);
    EXPECT_TRUE(state.firmware.ended);
    EXPECT_EQ(std::vector<uint8_t>(state.firmware.bytes.begin(), state.firmware.bytes.end()),
              std::vector<uint8_t>(image.begin(), image.end()));
    ASSERT_EQ(progress.size(), 255u);
    EXPECT_EQ(progress.front(), (std::pair<intptr_t, int>{60, 0}));
    EXPECT_EQ(progress.back(), (std::pair<intptr_t, int>{15300, 0}));
}

// One byte over 15300 would need a 256th chunk. The refusal comes from the start call itself,
// before the camera sees a first packet.
TEST_F(Fpga120FirmwareTest, ALongerImageIsRefusedWithNothingSent)
{
    OpenType(protocol::kTypeQM120CFpga, 1);
    EXPECT_EQ(Start(Image(15301)), kNoCamera);
    EXPECT_TRUE(NewBlocks(camera).empty());
    EXPECT_FALSE(State().firmware.started);
}

// The image has 10 chunks, of which the third is refused. Two chunks are accepted and reported at
// 60 and 120 bytes; the failed one is reported once, at 180 with result -1, not once per attempt.
// The start still returns kOk, and the failure shows in the result of the wait.
TEST_F(Fpga120FirmwareTest, FourFailedSendsEndTheDownloadWithTheEndPacket)
{
    OpenType(protocol::kTypeQM120CFpga, 1);
    // Each send is the driver's transfer and its one retry: 8 refusals fail four sends.
    usbsim::ModelOf(*camera)->FailFirmwareChunk(3, 8);
    ASSERT_EQ(Start(Image(600)), kOk);
    EXPECT_EQ(device->WaitDeviceProgramForTesting(), -1);
    const usbsim::CameraState state = State();
    EXPECT_EQ(state.firmware.chunks, 2u);
    EXPECT_EQ(state.firmware.refusedTransfers, 8u);
    EXPECT_TRUE(state.firmware.ended);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress.back(), (std::pair<intptr_t, int>{180, -1}));
}

// The USB3 bridge's download: word-numbered chunks, progress of each chunk's own bytes.
using Usb3FirmwareTest = WideFixture<CQMU31400C>;

// 250 bytes are four chunks of 60 and one of 10. The last chunk is filled up with zeros, so the
// camera holds 300 bytes, and its progress report gives the 10 bytes of the image rather than 60.
TEST_F(Usb3FirmwareTest, AnImageOfSeveralBlocksIsReassembledExactly)
{
    OpenType(protocol::kTypeU31400C);
    testsupport::TempDir folder;
    Progress progress;
    device->SetFrameCallBack(RecordProgress, &progress);
    const std::string image = Image(250);
    ASSERT_EQ(device->StartDeviceProgram(1, folder.WriteFile("fw.iic", image).c_str()), kOk);
    EXPECT_EQ(device->WaitDeviceProgramForTesting(), kOk);
    const usbsim::CameraState state = State();
    EXPECT_EQ(state.firmware.chunks, 5u);
    EXPECT_EQ(state.firmware.lastSequence, 5u);
    EXPECT_FALSE(state.firmware.outOfOrder);
    EXPECT_TRUE(state.firmware.ended);
    ASSERT_EQ(state.firmware.bytes.size(), 300u);
    EXPECT_EQ(std::string(state.firmware.bytes.begin(), state.firmware.bytes.begin() + 250), image);
    EXPECT_TRUE(std::all_of(state.firmware.bytes.begin() + 250, state.firmware.bytes.end(),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(progress, (Progress{{60, 0}, {60, 0}, {60, 0}, {60, 0}, {10, 0}}));

    // One block more than the counter numbers: refused whole, nothing sent.
    ASSERT_EQ(device->StartDeviceProgram(0, nullptr), kOk);
    // Discards what the first download and the call before this left in the record, so that the
    // check for emptiness below concerns the refused image alone.
    NewBlocks(camera);
    const std::string tooLong(models::kUsb3FirmwareMaxBytes + 1, '\x5A');
    EXPECT_EQ(device->StartDeviceProgram(1, folder.WriteFile("big.iic", tooLong).c_str()),
              kNoCamera);
    EXPECT_TRUE(NewBlocks(camera).empty());
}

using Fpga130Test = WideFixture<CQM130M_FPGA>;

// Requests below the opening's blanking come out as the opening's values: 10 rows are sent as 25,
// and 0 columns as 9. The exposure stops at 16383, which is 14 bits, not at the 65535 of the 120C.
TEST_F(Fpga130Test, ExposureLimitBlankingAndFormatOneGains)
{
    wide = false;
    OpenType(protocol::kTypeQM130CFpga);
    // The size is tested first, so that opening[0] is not read from an empty vector.
    EXPECT_TRUE(opening.size() == 1 && Counted(opening[0]) == (Entries{{9, 5}, {25, 6}}))
        << "opening writes only the blanking";
    EXPECT_EQ(device->ExposureFromTime(2000000000), 16383);
    EXPECT_EQ(device->ExposureFromTime(0), 1);
    ASSERT_EQ(device->SetVBlank(10), kOk);
    EXPECT_EQ(CountedLists(), (std::vector<Entries>{{{25, 6}}}));
    ASSERT_EQ(device->SetHBlank(0), kOk);
    EXPECT_EQ(CountedLists(), (std::vector<Entries>{{{9, 5}}}));

    device->m_nColorMode = 1;
    // The results fit a gain byte raised to at least 32 and then reduced by 24: 20 gives 32 - 24 =
    // 8, 33 gives 9 and 60 gives 36. The three colours get the same value.
    for (auto [given, gain] : {std::pair<BYTE, int>{20, 8}, {60, 36}, {33, 9}}) {
        ASSERT_EQ(Apply(Record(640, 480, 100, given)), kOk);
        EXPECT_EQ(std::vector<int>({device->m_nGainR, device->m_nGainG, device->m_nGainB}),
                  std::vector<int>(3, gain))
            << int{given};
    }
}

// The ends are the plain multiples of the size: 2 * 640 - 1 = 1279 columns with the doubled
// window, 4 * 160 - 1 = 639 in zoom mode 2. The starts stay at 20 and 12, so the offset of 8 does
// not show in these lists. Mode 2, which the 120C refuses, is accepted here.
TEST_F(Fpga130Test, WindowListsCarrySkipInRegister32AndTheRowsAfterThem)
{
    wide = false;
    OpenType(protocol::kTypeQM130CFpga);
    CapInfo info = Record(640, 480, 100, 32);
    info.HOff = 8;
    ASSERT_EQ(device->StartViewWithCallback(device->GetDriverHandle(), nullptr, nullptr), kOk);
    ASSERT_EQ(device->StopView(device->GetDriverHandle()), kOk);
    // Drops the lists of starting and stopping the view; lists[0] below must be the first one of
    // the changed settings.
    Lists();
    info.Control = CAPINFO_FLAG_DOUBLE_WINDOW;
    ASSERT_EQ(Apply(info), kOk);
    auto lists = Lists();
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(Counted(lists[0]), (Entries{{2 * 640 - 1, 4},
                                          {2 * 480 - 1, 3},
                                          {0x111C, 32},
                                          {0x8000, 30},
                                          {20 + 0, 2},
                                          {12 + 0, 1}}));
    // The exposure rows again follow the counted entries, here as the seventh entry behind a count
    // of 6.
    EXPECT_EQ(lists[0].entries[6], (FpgaRegisterEntry{100, 9}));
    ASSERT_EQ(device->SetZoomMode(2), kOk);
    lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(Counted(lists[0]), (Entries{{4 * 160 - 1, 4},
                                          {4 * 120 - 1, 3},
                                          {0x1104, 32},
                                          {0x8000 | 0xC, 30},
                                          {20, 2},
                                          {12, 1}}));
    EXPECT_EQ(device->SetZoomMode(3), kNotSupported);
}

TEST(Fpga130MonoTest, GreyOutputMirrorsTheRowsBeforeTheGreyConversion)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    // Each row a ramp to the right: mirrored, the grey falls from left to right.
    std::vector<BYTE> ramp(size_t{kW} * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            ramp[size_t(y) * kW + x] = static_cast<BYTE>(10 * x);
        }
    }
    for (auto [flip, falling] : {std::pair{0, true}, {1, false}}) {
        // Constructed without opening a camera: the conversion needs just the colour and flip
        // modes set here. Colour mode 3 writes one byte per pixel, hence the grey buffer of width
        // times height.
        Wide<CQM130M_FPGA> device;
        device.m_nColorMode = 3;
        device.m_nFlipMode = flip;
        std::vector<BYTE> raw = ramp;
        std::vector<BYTE> grey(size_t{kW} * kH, 0);
        ASSERT_EQ(device.RawToRgb(kW, kH, grey.data(), raw.data(), 16, 0), kOk);
        // Row 2 lies away from the upper and lower edges. Columns 0 and 12 show the direction
        // across the row, columns 1 and 2 that neighbouring pixels follow it too.
        const BYTE* row = grey.data() + 2 * kW;
        EXPECT_EQ(row[0] > row[kW - 4], falling) << flip;
        EXPECT_EQ(row[1] > row[2], falling) << flip;
    }
}

// The caller's own frame, in the sensor's order (red at even columns of even rows): the 120C
// converts it with the base's variants and border fill, type 35 with the core's; in every flip
// mode each pixel, the edges included, comes out red.
TEST(Fpga120ConversionTest, RawFrameToRgbGivesTheSensorsColoursInEveryFlipMode)
{
    constexpr int kW = 16;
    constexpr int kH = 10;
    std::vector<BYTE> red(size_t{kW} * kH, 20);
    for (int y = 0; y < kH; y += 2) {
        for (int x = 0; x < kW; x += 2) {
            red[size_t(y) * kW + x] = 200;
        }
    }
    for (int type : {protocol::kTypeQM120CFpga, protocol::kTypeF1400CFII}) {
        for (int flip = 0; flip <= 5; ++flip) {
            SCOPED_TRACE(testing::Message() << "type " << type << " flip " << flip);
            Wide<CQM120C_FPGA> device;
            device.SetDeviceType(type);
            device.m_nFlipMode = flip;
            std::vector<BYTE> raw = red;
            // The fill value is the same in the three channels, so a pixel the conversion does not
            // write has no channel above the others and fails the comparisons.
            std::vector<BYTE> rgb(size_t{kW} * kH * 3, 0xEE);
            // RawFrameToRgb takes the height before the width, the reverse of RawToRgb.
            ASSERT_EQ(device.RawFrameToRgb(kH, kW, 0, 0, raw.data(), rgb.data()), kOk);
            for (size_t pixel = 0; pixel < size_t{kW} * kH; ++pixel) {
                const BYTE* bgr = rgb.data() + pixel * 3;
                ASSERT_GT(bgr[2], bgr[1]) << "pixel " << pixel;
                ASSERT_GT(bgr[2], bgr[0]) << "pixel " << pixel;
            }
        }
    }
    Wide<CQM120C_FPGA> device;
    std::vector<BYTE> raw = red;
    // A missing output buffer and a missing raw frame are each refused with -1. In the second call
    // raw only stands in as some non-null output pointer.
    EXPECT_EQ(device.RawFrameToRgb(kH, kW, 0, 0, raw.data(), nullptr), -1);
    EXPECT_EQ(device.RawFrameToRgb(kH, kW, 0, 0, nullptr, raw.data()), -1);
}

// Frames of height 2 and 4, of which the interpolation would leave whole rows unset, take the
// fast 2x2 path: every pixel but the last of each row, which that path leaves, comes out red.
TEST(Fpga120ConversionTest, LowFramesAreConvertedWhole)
{
    constexpr int kW = 16;
    for (int height : {2, 4}) {
        SCOPED_TRACE(height);
        std::vector<BYTE> raw(size_t{kW} * height, 20);
        for (int y = 0; y < height; y += 2) {
            for (int x = 0; x < kW; x += 2) {
                raw[size_t(y) * kW + x] = 200;
            }
        }
        Wide<CQM120C_FPGA> device;
        device.m_nColorMode = 0;
        std::vector<BYTE> rgb(size_t{kW} * height * 3, 0xEE);
        ASSERT_EQ(device.RawToRgb(kW, height, rgb.data(), raw.data(), 16, 0), kOk);
        for (size_t pixel = 0; pixel < size_t{kW} * height; ++pixel) {
            // Column 15 of each row is passed over, since it still holds the fill value and would
            // fail the comparisons.
            if (pixel % kW == kW - 1) {
                continue;
            }
            const BYTE* bgr = rgb.data() + pixel * 3;
            ASSERT_GT(bgr[2], bgr[1]) << "pixel " << pixel;
            ASSERT_GT(bgr[2], bgr[0]) << "pixel " << pixel;
        }
    }
}

// Formats 0, 1 and 5 keep the core's interpolation of flip mode 3 - m but fill nothing it leaves
// unset: a uniform frame gives its value in every computed row, and the two rows the variant
// does not reach keep what the buffer held.
TEST(Fpga130MonoTest, ColourFormatsLeaveTheUncomputedRowsAsTheBufferHeldThem)
{
    constexpr int kW = 16;
    constexpr int kH = 10;
    constexpr BYTE kValue = 100;
    constexpr BYTE kHeld = 0xEE;
    struct Case {
        int flip;
        int firstUnset; // the two unset memory rows start here
    };
    // With 10 rows, a start of kH - 2 means that rows 8 and 9 keep the fill, and a start of 0
    // means rows 0 and 1. Flip modes 2 and 3 leave the first two, the other four modes the last
    // two.
    const Case cases[] = {{0, kH - 2}, {1, kH - 2}, {2, 0}, {3, 0}, {4, kH - 2}, {5, kH - 2}};
    for (int format : {0, 1, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << format << " flip " << c.flip);
            Wide<CQM130M_FPGA> device;
            device.m_nColorMode = format;
            device.m_nFlipMode = c.flip;
            // With white balance running format 1 has no tone map and no chroma boost, so
            // only its border fill would differ.
            device.m_bAWBRunning = format == 1;
            // In a uniform frame any average of neighbours is again 100, whichever colour a cell
            // has, so a byte other than 100 or the fill value points to a step beyond
            // interpolation. The comparison covers the whole row, its first and last columns
            // included.
            std::vector<BYTE> raw(size_t{kW} * kH, kValue);
            std::vector<BYTE> rgb(size_t{kW} * kH * 3, kHeld);
            ASSERT_EQ(device.RawToRgb(kW, kH, rgb.data(), raw.data(), 16, 0), kOk);
            for (int y = 0; y < kH; ++y) {
                const bool unset = y == c.firstUnset || y == c.firstUnset + 1;
                for (int x = 0; x < kW * 3; ++x) {
                    ASSERT_EQ(rgb[size_t(y) * kW * 3 + x], unset ? kHeld : kValue)
                        << "row " << y << " byte " << x;
                }
            }
        }
    }
}

} // namespace
} // namespace pixlynx::device::test
