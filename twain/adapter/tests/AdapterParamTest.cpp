// The parameter table over the recording library: GetParam's encodings, what SetParam sends to
// the camera and tells the dialog, the refusals of remove noise, the one-shot and continuous
// auto exposure and the white-balance reports that come back from the library's threads.
#include "AdapterFixture.h"

#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/message.h"
#include "win32/thread.h"

#include "testsupport/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pixtwain::test {
namespace {

using namespace std::chrono_literals;
// Upper limit for the waits on timer ticks and on reports that cross threads.
constexpr auto kWait = 5s;

using AdapterParams = FakeLibraryFixture;

// Shortens the expected values in the tables below. Because it calls PackParam itself, the layout
// is checked independently only where a test writes the shifts out by hand.
LONG Packed(int value, int maximum)
{
    return PackParam(value, maximum);
}

TEST_F(AdapterParams, GetParamEncodings)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    // Written out without PackParam, so this line pins the layout: the value 100 sits in the low
    // word and its maximum 5000 in the high word, 327680100 in all.
    EXPECT_EQ(Get(device, TwainParamId::Exposure), 100 | 5000 << 16);
    EXPECT_EQ(Get(device, TwainParamId::Contrast), Packed(16, 32));
    EXPECT_EQ(Get(device, TwainParamId::Width), Packed(1280, 1280));
    EXPECT_EQ(Get(device, TwainParamId::OverallGain), Packed(32, 63));
    // Entry 1 is 800 x 600 in a 1280 x 1024 frame, which leaves 1280 - 800 = 480 for the
    // horizontal offset and 1024 - 600 = 424 for the vertical one. The high words below are these
    // two numbers.
    device->SetParam(TwainParamId::ResolutionIndex, 1);
    device->SetParam(TwainParamId::VerticalOffset, 116);
    EXPECT_EQ(Get(device, TwainParamId::VerticalOffset), 116 | 424 << 16);
    EXPECT_EQ(Get(device, TwainParamId::HorizontalOffset), 0 | 480 << 16);
    EXPECT_EQ(Get(device, TwainParamId::ResolutionIndex), 1);
    EXPECT_EQ(Get(device, TwainParamId::PlainWidth), 800);
    // Ids without a readable value, among them a negative one, must return 0 and leave the
    // caller's variable alone. The 77 is a marker that would be lost if GetParam wrote a default.
    for (int id : {11, 15, 16, 20, 36, -1}) {
        LONG value = 77;
        EXPECT_EQ(device->GetParam(static_cast<TwainParamId>(id), &value), 0) << id;
        EXPECT_EQ(value, 77);
    }
}

TEST_F(AdapterParams, OverallGainByDeviceType)
{
    struct Case {
        int deviceType;
        LONG set;
        BYTE first;
        BYTE second;
        LONG reported;
    };
    // Types 3 and 16 put the gain in the first byte and leave 32 in the second. Type 19 spreads it
    // over both bytes, so 127 still fits the first byte and needs no step in the second.
    const Case cases[] = {
        {3, 40, 40, 32, Packed(40, 63)},
        {16, 200, 200, 32, Packed(200, 255)},
        {19, 300, 44, 2, Packed(300, 255)}, // 300 = 44 + 128 x 2
        {19, 127, 127, 0, Packed(127, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceType);
        CUSBDevice* device = OpenType(c.deviceType);
        ASSERT_NE(device, nullptr);
        device->SetParam(TwainParamId::OverallGain, c.set);
        // One gain change must send exactly one settings record. There is no Clear in this loop,
        // so the record also has to start empty for each newly opened device.
        const std::vector<RecordedCall> sent = library.CallsNamed("QM_SetCapInfo");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.Gain[0], c.first);
        EXPECT_EQ(sent[0].record.Gain[1], c.second);
        EXPECT_EQ(device->WorkingCopy().Gain[0], c.first);
        // The reading must give back the number that was set, so for type 19 the two bytes have to
        // be joined again: 44 and 2 read as 300.
        EXPECT_EQ(Get(device, TwainParamId::OverallGain), c.reported);
        Close();
    }
}

// The setters that follow the stretch mode send the settings with stretch on and the working
// copy with it off; a scroll makes the two differ (the working copy's offset moves).
TEST_F(AdapterParams, StretchChoosesTheRecordOfGainAndSensitivity)
{
    for (LONG stretch : {1, 0}) {
        SCOPED_TRACE(stretch);
        CUSBDevice* device = OpenType(3);
        ASSERT_NE(device, nullptr);
        device->SetParam(TwainParamId::Stretch, stretch);
        device->StartPreview(0, 0, 800, 600);
        // The thumb moves the working copy to 100 while the settings stay at 0. Note that the
        // view's 600 comes before its 800 here, the reverse of the order StartPreview takes.
        device->OnScroll(PreviewWindow(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0, 600,
                         800);
        // Confirms the difference the test depends on. If both records held the same offset, the
        // checks on the sent records could not tell which one was used.
        EXPECT_EQ(device->WorkingCopy().HOff, 100u);
        library.Clear();
        device->SetParam(TwainParamId::OverallGain, 20);
        device->SetParam(TwainParamId::Sensitivity, 1);
        const std::vector<RecordedCall> sent = library.CallsNamed("QM_SetCapInfo");
        ASSERT_EQ(sent.size(), 2u);
        // The offset identifies the record: 0 means the settings were sent, 100 the working copy.
        // Neither gain nor sensitivity touches it, so it can serve as a marker for both calls.
        const DWORD offset = stretch != 0 ? 0u : 100u;
        EXPECT_EQ(sent[0].record.HOff, offset);
        EXPECT_EQ(sent[1].record.HOff, offset);
        Close();
    }
}

TEST_F(AdapterParams, FlagBitsOfSubsamplingSensitivityAndZoom)
{
    struct Case {
        TwainParamId id;
        LONG value;
        BYTE bits; // the flags after the call
        LONG reported;
    };
    // All cases run on one device, so their order matters. Each family ends with 0, which clears
    // its bits before the next family starts; without that, Sensitivity 1 would show the leftover
    // subsampling bits as well as 0x02. Subsampling uses the mask 0x18, sensitivity 0x06 and zoom
    // 0x01.
    const Case cases[] = {
        {TwainParamId::Subsampling, 1, 0x18, 1}, {TwainParamId::Subsampling, 2, 0x08, 2},
        {TwainParamId::Subsampling, 3, 0x10, 3}, {TwainParamId::Subsampling, 0, 0x00, 0},
        {TwainParamId::Sensitivity, 1, 0x02, 1}, {TwainParamId::Sensitivity, 2, 0x04, 2},
        {TwainParamId::Sensitivity, 0, 0x00, 0}, {TwainParamId::Zoom, 1, 0x01, 1},
        {TwainParamId::Zoom, 0, 0x00, 0},
    };
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.id)) + "=" + std::to_string(c.value));
        library.Clear();
        device->SetParam(c.id, c.value);
        const std::vector<RecordedCall> sent = library.CallsNamed("QM_SetCapInfo");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.Control, c.bits);
        EXPECT_EQ(device->Settings().Control, c.bits);
        EXPECT_EQ(Get(device, c.id), c.reported);
    }
    // Each family keeps the bits of the others.
    device->SetParam(TwainParamId::Subsampling, 1);
    device->SetParam(TwainParamId::Sensitivity, 2);
    device->SetParam(TwainParamId::Zoom, 1);
    // Here nothing is reset between the calls, so a setter that overwrote the whole byte would
    // lose the earlier bits. The sum is 0x1D.
    EXPECT_EQ(device->Settings().Control, 0x18 | 0x04 | 0x01);
}

TEST_F(AdapterParams, CustomWidthAndHeightAreRoundedAndClamped)
{
    struct Case {
        TwainParamId id;
        LONG value;
        DWORD settings;
        DWORD working;
    };
    // Both records are clamped to the sensor's size, but they round down differently: the settings
    // to a multiple of 8, the working copy to a multiple of 4. 1276 becomes 159 x 8 = 1272 in the
    // settings and stays 319 x 4 = 1276 in the working copy. Zero, negative and tiny values end at
    // the smallest step, 8 and 4.
    const Case cases[] = {
        {TwainParamId::Width, 1283, 1280, 1280},  {TwainParamId::Width, 1276, 1272, 1276},
        {TwainParamId::Width, 5000, 1280, 1280},  {TwainParamId::Width, 3, 8, 4},
        {TwainParamId::Width, -9, 8, 4},          {TwainParamId::Height, 1022, 1016, 1020},
        {TwainParamId::Height, 9999, 1024, 1024}, {TwainParamId::Height, 0, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.id)) + "=" + std::to_string(c.value));
        CUSBDevice* device = OpenType(3);
        ASSERT_NE(device, nullptr);
        device->SetParam(c.id, c.value);
        const bool width = c.id == TwainParamId::Width;
        EXPECT_EQ(width ? device->Settings().Width : device->Settings().Height, c.settings);
        EXPECT_EQ(width ? device->WorkingCopy().Width : device->WorkingCopy().Height, c.working);
        const std::vector<ParamReport> reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        // A new size changes how far the picture can be moved, so the dialog is told the new
        // range: under 5 for a width, under 4 for a height.
        EXPECT_EQ(reports[0].id, width ? 5 : 4);
        const int maximum = width ? 1280 : 1024;
        // The room left follows from the settings' rounding, not the working copy's. For a width
        // of 1276 it is 1280 - 1272 = 8, where the working copy would give 4.
        EXPECT_EQ(HIWORD(reports[0].value), maximum - static_cast<int>(c.settings));
        Close();
    }
}

TEST_F(AdapterParams, CustomWidthRestartsTheView)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::Width, 1283);
    // The comparison covers the whole record in order: the view is stopped before the new size
    // goes out and is started again after it. It also requires that opening the device left no
    // calls behind.
    EXPECT_EQ(library.Names(),
              (std::vector<std::string>{"QM_StopView", "QM_SetCapInfo", "QM_StartView:Camlora",
                                        "QM_SetScrollOffset"}));
    const RecordedCall start = library.CallsNamed("QM_StartView:Camlora").at(0);
    // The arguments are style, x, y, width, height and id. The view comes back at 800 x 600
    // although the frame is 1280 wide; the colour mode test below, which does not set the stretch
    // mode either, expects a restart at the full frame size.
    EXPECT_EQ(start.args, (std::vector<long long>{0x11CF0000, 0, 0, 800, 600, 0}));
    EXPECT_EQ(start.window, PreviewWindow());
    // 1283 is clamped to 1280, the full width, so no room is left and both the offset and its
    // range are 0.
    EXPECT_EQ(Reports().at(0).value, Packed(0, 0));
}

// A custom height leaves a trace entry only in the file the setting "TraceFile" names.
TEST_F(AdapterParams, TheCustomHeightTraceGoesOnlyToTheConfiguredFile)
{
    const std::string trace = (m_dir.Path() / "trace.log").string();
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    // The first pass runs without the setting and must create no file. It has to come before the
    // setting is written, otherwise the absence of the file would prove nothing.
    device->SetParam(TwainParamId::Height, 600);
    Close();
    EXPECT_FALSE(std::filesystem::exists(trace));

    // The setting is written while no device is open, and the device is opened afterwards, so the
    // new instance starts with the setting in place.
    WriteText("Software\\PixCam130\\CAPINFO", "TraceFile", trace);
    device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::Height, 600);
    // The device is still open here, so the entry must already be in the file when SetParam
    // returns, not first when the device closes.
    std::ifstream in(trace);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The checks look for two fragments instead of the full text, so the rest of the entry may
    // vary between runs. The text is printed when a check fails.
    EXPECT_NE(text.find("[TW_TEST]"), std::string::npos) << text;
    EXPECT_NE(text.find("= 0x51 =KT_RES_Y--1"), std::string::npos) << text;
}

TEST_F(AdapterParams, ResolutionIndexOutsideTheListSelectsTheFirstEntry)
{
    struct Case {
        LONG index;
        DWORD width;
    };
    // The list of type 3 has entries 0 to 3. Index 4 is the first one past the end, -1 and 100 lie
    // further out, and all three fall back to 640; index 2 shows that a valid index still selects
    // its own entry.
    for (const Case& c : {Case{4, 640}, Case{-1, 640}, Case{2, 1024}, Case{100, 640}}) {
        SCOPED_TRACE(c.index);
        CUSBDevice* device = OpenType(3);
        ASSERT_NE(device, nullptr);
        device->SetParam(TwainParamId::ResolutionIndex, c.index);
        EXPECT_EQ(device->Settings().Width, c.width);
        const std::vector<ParamReport> reports = Reports();
        // Unlike a custom width or height, a list entry changes both axes, so two reports come,
        // first 4 and then 5. For 640 the second carries 1280 - 640 = 640 as its range, for 1024
        // it carries 256.
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].id, 4);
        EXPECT_EQ(reports[1].id, 5);
        EXPECT_EQ(HIWORD(reports[1].value), 1280 - static_cast<int>(c.width));
        // The size of the view stays 800 x 600 whichever entry is chosen; it does not follow the
        // frame.
        EXPECT_EQ(library.CallsNamed("QM_SetVideoSize").at(0).args,
                  (std::vector<long long>{800, 600}));
        Close();
    }
}

TEST_F(AdapterParams, ResolutionStaysWhileContinuousExposureRuns)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::ContinuousAutoExposure, 1);
    // Removes what switching the mode on may have recorded. No messages may be pumped between here
    // and the last check, because a tick of the running timer would add a QM_SetDoAE to the
    // record.
    library.Clear();
    device->SetParam(TwainParamId::ResolutionIndex, 0);
    // Entry 0 would give a width of 640. The old 1280 shows that the request was dropped before it
    // reached the settings, not merely held back from the camera.
    EXPECT_EQ(device->Settings().Width, 1280u);
    EXPECT_TRUE(library.Calls().empty());
}

// Offsets are kept per resolution index in six slots; a seventh index has none.
TEST_F(AdapterParams, OffsetSlotsFollowTheResolutionIndex)
{
    CUSBDevice* device = OpenType(20);
    ASSERT_NE(device, nullptr);
    struct Case {
        LONG index;
        int slot; // -1: none
    };
    // The slot is the index plus 2: 0 goes to slot 2 and 5, the last index with a slot, to slot 7.
    // Indices 6 and 8 lie beyond it on either side of a gap and must not write into the array.
    for (const Case& c : {Case{0, 2}, Case{5, 7}, Case{6, -1}, Case{8, -1}}) {
        SCOPED_TRACE(c.index);
        device->SetParam(TwainParamId::ResolutionIndex, c.index);
        // Taken after the index is set, so the comparison covers the effect of the offset alone.
        // The whole array is compared, which also catches a write into a neighbouring slot.
        const AdapterSettings before = device->Saved();
        library.Clear();
        device->SetParam(TwainParamId::HorizontalOffset, 64);
        std::array<int, kOffsetSlots> expected = before.hOffset;
        if (c.slot >= 0) {
            expected[static_cast<size_t>(c.slot)] = 64;
        }
        EXPECT_EQ(device->Saved().hOffset, expected);
        // An index without a slot loses only the saved value: the offset still reaches the
        // settings and the camera.
        EXPECT_EQ(device->Settings().HOff, 64u);
        EXPECT_EQ(library.CallsNamed("QM_SetCapInfo").at(0).record.HOff, 64u);
        // Puts the offset back to 0, so that 64 is a real change again in the next pass.
        device->SetParam(TwainParamId::HorizontalOffset, 0);
    }
}

TEST_F(AdapterParams, AWorkingOffsetMovesWithTheSettingsOffset)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::VerticalOffset, 10);
    EXPECT_EQ(device->WorkingCopy().VOff, 10u);
    // The second value replaces the first: the working copy must end at 25, not at 10 + 25 = 35.
    device->SetParam(TwainParamId::VerticalOffset, 25);
    EXPECT_EQ(device->Settings().VOff, 25u);
    EXPECT_EQ(device->WorkingCopy().VOff, 25u);
}

TEST_F(AdapterParams, DeviceType22CarriesItsAdValueInTheHorizontalOffset)
{
    CUSBDevice* device = OpenType(22);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::AdValue, 200);
    device->SetParam(TwainParamId::HorizontalOffset, 50); // refused for this type
    device->SetParam(TwainParamId::Subsampling, 1);       // refused for this type
    const std::vector<RecordedCall> sent = library.CallsNamed("QM_SetCapInfo");
    // Three calls were made, but only the first may send a record; the other two are refused for
    // this type.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].record.HOff, 200u);
    // The value 200 travels in the offset field of the sent record while the settings keep 0
    // there, so it cannot turn into a real offset later.
    EXPECT_EQ(device->Settings().HOff, 0u);
    // Three ids read back the same 200. The horizontal offset gives it bare, the other two
    // together with the maximum 255.
    EXPECT_EQ(Get(device, TwainParamId::HorizontalOffset), 200);
    EXPECT_EQ(Get(device, TwainParamId::AdValue), Packed(200, 255));
    EXPECT_EQ(Get(device, TwainParamId::OverallGain), Packed(200, 255));
}

TEST_F(AdapterParams, MicroModelsServeOtherValuesUnderTheSameIds)
{
    struct Case {
        TwainParamId id;
        LONG value;
        const char* call;
        LONG reported;
    };
    const Case cases[] = {
        {TwainParamId::VerticalOffset, 2, "QM_SetHDRValue", Packed(2, 2)},
        {TwainParamId::HorizontalOffset, 40, "QM_SetSaturation", Packed(40, 63)},
        {TwainParamId::Contrast, 30, "QM_SetContrastValue", Packed(30, 63)},
        {TwainParamId::OverallGain, 900, "QM_SetGainAll", Packed(900, 1957)},
        {TwainParamId::AdValue, 100, "QM_SetAELight", Packed(100, 220)},
        {TwainParamId::RedGain, 300, "QM_SetGainR", Packed(300, 511)},
        {TwainParamId::BlueGain, 310, "QM_SetGainB", Packed(310, 511)},
    };
    CUSBDevice* device = OpenType(26);
    ASSERT_NE(device, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        library.Clear();
        device->SetParam(c.id, c.value);
        // Comparing all the names shows that one dedicated call goes out and that no QM_SetCapInfo
        // comes with it, unlike on type 3.
        EXPECT_EQ(library.Names(), std::vector<std::string>{c.call});
        EXPECT_EQ(library.Calls().at(0).args.at(0), c.value);
        // The maximum changes with the model too: contrast runs to 63 here and to 32 on type 3,
        // overall gain to 1957 instead of 63.
        EXPECT_EQ(Get(device, c.id), c.reported);
    }
}

TEST_F(AdapterParams, ColourModeChangeRestartsTheViewWithItsFormat)
{
    struct Case {
        LONG mode;
        long long format;
        int depth;
        LONG read;
    };
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    // The mode and the library's format number are different things: mode 1 is format 3 with 8
    // bits per pixel, mode 2 is format 1 and mode 0 is format 0, both with 24 bits.
    for (const Case& c : {Case{1, 3, 8, 1}, Case{2, 1, 24, 2}, Case{0, 0, 24, 0}}) {
        SCOPED_TRACE(c.mode);
        library.Clear();
        device->SetParam(TwainParamId::ColorModeWrite, c.mode);
        // The view must be stopped before the format changes and started again after it. The
        // offset and the size follow the start, in the opposite order to the flip test.
        EXPECT_EQ(library.Names(), (std::vector<std::string>{
                                       "QM_StopView", "QM_SetParamColor", "QM_StartView:Camlora",
                                       "QM_SetScrollOffset", "QM_SetVideoSize"}));
        EXPECT_EQ(library.CallsNamed("QM_SetParamColor").at(0).args.at(0), c.format);
        EXPECT_EQ(library.CallsNamed("QM_StartView:Camlora").at(0).args,
                  (std::vector<long long>{0x50000000, 0, 0, 1280, 1024, 0}));
        EXPECT_EQ(Get(device, TwainParamId::BitDepth), c.depth);
        EXPECT_EQ(Get(device, TwainParamId::ColorModeRead), c.read);
    }
    library.Clear();
    // The id for reading takes no writes. A mode change would restart the view, so an empty record
    // shows that nothing happened.
    device->SetParam(TwainParamId::ColorModeRead, 2);
    EXPECT_TRUE(library.Calls().empty());
}

TEST_F(AdapterParams, FlipRestartsTheView)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::Flip, 3);
    // The flip is set between stop and start, like the colour format. After the start the size
    // comes before the offset, and the comparison holds that order fixed.
    EXPECT_EQ(library.Names(),
              (std::vector<std::string>{"QM_StopView", "QM_SetParamFlip", "QM_StartView:Camlora",
                                        "QM_SetVideoSize", "QM_SetScrollOffset"}));
    EXPECT_EQ(library.CallsNamed("QM_SetParamFlip").at(0).args.at(0), 3);
    EXPECT_EQ(Get(device, TwainParamId::Flip), 3);
}

TEST_F(AdapterParams, StoredValuesWithoutACameraCall)
{
    const TwainParamId ids[] = {TwainParamId::RedBlueSwap, TwainParamId::ClearView,
                                TwainParamId::Sharpen, TwainParamId::UpsideDown,
                                TwainParamId::GammaTable};
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    for (TwainParamId id : ids) {
        device->SetParam(id, 1);
        EXPECT_EQ(Get(device, id), 1) << static_cast<int>(id);
    }
    // These ids can be read but not set. The 5 must disappear, which the last check shows by still
    // reading a plain width of 1280.
    for (TwainParamId id : {TwainParamId::PlainWidth, TwainParamId::PlainHeight,
                            TwainParamId::BitDepth, TwainParamId::MicroModel}) {
        device->SetParam(id, 5);
    }
    // The record is not cleared between the loops, so this covers the stored values as well as the
    // refused ones.
    EXPECT_TRUE(library.Calls().empty());
    EXPECT_EQ(Get(device, TwainParamId::PlainWidth), 1280);
}

// Remove noise wants the stretched picture without subsampling: otherwise a box says why, the
// dialog's box is cleared and nothing is kept.
TEST_F(AdapterParams, RemoveNoiseRefusals)
{
    struct Case {
        LONG stretch;
        LONG subsampling;
        const wchar_t* box; // null: accepted
    };
    // The third case breaks both conditions and expects the zoom text, so stretch has to be tested
    // before subsampling and only one box may appear.
    const Case cases[] = {
        {0, 0, L"Please Select Zoom Mode!"},
        {1, 1, L"Please Select No Skip Mode!"},
        {0, 1, L"Please Select Zoom Mode!"},
        {1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box != nullptr ? "refused" : "accepted");
        platform::user::ResetDialogHook();
        // The answer has to be in place before SetParam is called, because a message box does not
        // return until it is answered.
        platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
        CUSBDevice* device = OpenType(3);
        ASSERT_NE(device, nullptr);
        device->SetParam(TwainParamId::Stretch, c.stretch);
        device->SetParam(TwainParamId::Subsampling, c.subsampling);
        // Drops reports from the two preparing calls, so that those counted below come from the
        // remove noise request.
        ClearReports();
        device->SetParam(TwainParamId::RemoveNoise, 1);
        const std::vector<platform::user::ShownDialog> shown = platform::user::ShownDialogs();
        if (c.box == nullptr) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(Reports().empty());
            EXPECT_EQ(Get(device, TwainParamId::RemoveNoise), 1);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.box);
            EXPECT_EQ(shown[0].caption, L"Error");
            // In the Win32 flags the low four bits hold the button set. The mask leaves out icon
            // and modality bits, which the test does not fix.
            EXPECT_EQ(shown[0].flags & 0xF, static_cast<UINT>(MB_OK));
            EXPECT_TRUE(shown[0].answered);
            ASSERT_EQ(Reports().size(), 1u);
            // Report 25 with the value 0 is what clears the box in the dialog; the user has just
            // ticked it, so without the report it would disagree with the stored 0.
            EXPECT_EQ(Reports()[0].id, 25);
            EXPECT_EQ(Reports()[0].value, 0);
            EXPECT_EQ(Get(device, TwainParamId::RemoveNoise), 0);
        }
        Close();
    }
}

TEST_F(AdapterParams, OneShotAdjustmentsRunOnlyWhilePreviewing)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::AutoExposureOnce, 0);
    device->SetParam(TwainParamId::AutoWhiteBalanceOnce, 0);
    EXPECT_TRUE(library.Calls().empty());
    device->StartPreview(0, 0, 800, 600);
    library.Clear();
    device->SetParam(TwainParamId::AutoExposureOnce, 0);
    // The second request must send the same switch-on as the first. On this type the request does
    // not toggle, in contrast to type 24 in the next test.
    device->SetParam(TwainParamId::AutoExposureOnce, 0);
    device->SetParam(TwainParamId::AutoWhiteBalanceOnce, 0);
    const std::vector<RecordedCall> calls = library.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "QM_SetDoAE");
    EXPECT_EQ(calls[0].args, (std::vector<long long>{1, 180}));
    EXPECT_EQ(calls[1].args, (std::vector<long long>{1, 180}));
    EXPECT_EQ(calls[2].name, "QM_SetDoAWB");
    EXPECT_EQ(calls[2].args, (std::vector<long long>{1, 180}));
}

TEST_F(AdapterParams, MicroAutoExposureTogglesWithEachRequest)
{
    CUSBDevice* device = OpenType(24);
    ASSERT_NE(device, nullptr);
    device->StartPreview(0, 0, 800, 600);
    library.Clear();
    // The value passed is 0 each time, so the alternation 1, 0, 1 has to come from state kept in
    // the device.
    for (int i = 0; i < 3; ++i) {
        device->SetParam(TwainParamId::AutoExposureOnce, 0);
    }
    std::vector<long long> switches;
    for (const RecordedCall& call : library.CallsNamed("QM_SetDoAE")) {
        switches.push_back(call.args.at(0));
    }
    EXPECT_EQ(switches, (std::vector<long long>{1, 0, 1}));
}

// A report of an exposure of 2 or less ends continuous auto exposure. The library calls back
// from its own thread; the adapter's thread stops the timer and tells the dialog.
TEST_F(AdapterParams, AnExposureReportOfOneEndsContinuousExposure)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::ContinuousAutoExposure, 1);
    EXPECT_TRUE(device->TimerRunning());
    EXPECT_EQ(device->TimerPeriod(), 100u);
    // The timer's tick asks for one step without a context.
    ASSERT_TRUE(testsupport::PumpMessagesUntil(
        [&] { return !library.CallsNamed("QM_SetDoAE").empty(); }, kWait));
    EXPECT_EQ(library.CallsNamed("QM_SetDoAE").at(0).args, (std::vector<long long>{1, 180}));
    // Drops the requests made up to the first tick, so the check at the end sees only what was
    // sent from the report onwards.
    library.Clear();
    library.ReportExposure(1);
    EXPECT_TRUE(device->TimerRunning()) << "the report must wait for the adapter's thread";
    ASSERT_TRUE(WaitForReports(2, kWait));
    const std::vector<ParamReport> reports = Reports();
    // The order matters to the dialog: first continuous exposure goes off under 23, then the
    // exposure itself arrives under 0, with 1 in the low word and the maximum 5000 in the high
    // word.
    EXPECT_EQ(reports[0].id, 23);
    EXPECT_EQ(reports[0].value, 0);
    EXPECT_EQ(reports[1].id, 0);
    EXPECT_EQ(reports[1].value, 1 | 5000 << 16);
    for (const ParamReport& report : reports) {
        // The dialog's controls belong to this thread, so the callback may not come straight from
        // the library's thread.
        EXPECT_EQ(report.thread, GetCurrentThreadId());
    }
    EXPECT_FALSE(device->TimerRunning());
    EXPECT_EQ(Get(device, TwainParamId::ContinuousAutoExposure), 0);
    EXPECT_EQ(device->Settings().Exposure, 1u);
    EXPECT_EQ(device->WorkingCopy().Exposure, 1u);
    // The last request switches auto exposure off (a tick may have come before the report).
    const std::vector<RecordedCall> requests = library.CallsNamed("QM_SetDoAE");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().args.at(0), 0);
}

TEST_F(AdapterParams, ALargerExposureReportKeepsContinuousExposure)
{
    CUSBDevice* device = OpenType(3);
    ASSERT_NE(device, nullptr);
    device->SetParam(TwainParamId::ContinuousAutoExposure, 1);
    device->SetParam(TwainParamId::AutoExposureOnce, 0); // not previewing: no call
    device->StartPreview(0, 0, 800, 600);
    device->SetParam(TwainParamId::AutoExposureOnce, 0);
    library.ReportExposure(3000);
    ASSERT_TRUE(WaitForReports(1, kWait));
    // 3000 is above the limit of 2, so the first report is the exposure itself and not the
    // switch-off under 23 that the previous test sees first.
    EXPECT_EQ(Reports().at(0).value, 3000 | 5000 << 16);
    EXPECT_TRUE(device->TimerRunning());
    EXPECT_EQ(device->Settings().Exposure, 3000u);
}

TEST_F(AdapterParams, WhiteBalanceReportsTheGains)
{
    struct Case {
        int deviceType;
        int first;
        int second;
        std::vector<std::pair<int, LONG>> reports;
    };
    // Type 3 delivers three gains in two numbers: 700 and 650 in the halves of the first, 800 in
    // the upper half of the second, whose lower half, 99, must be ignored. Type 24 delivers two
    // plain numbers and therefore two reports, with the maximum 511.
    const Case cases[] = {
        {3,
         (700 << 16) | 650,
         (800 << 16) | 99,
         {{3, Packed(700, 6000)}, {2, Packed(650, 6000)}, {1, Packed(800, 6000)}}},
        {24, 300, 320, {{3, Packed(300, 511)}, {1, Packed(320, 511)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceType);
        CUSBDevice* device = OpenType(c.deviceType);
        ASSERT_NE(device, nullptr);
        device->StartPreview(0, 0, 800, 600);
        device->SetParam(TwainParamId::AutoWhiteBalanceOnce, 0);
        ClearReports();
        library.ReportWhiteBalance(c.first, c.second);
        ASSERT_TRUE(WaitForReports(c.reports.size(), kWait));
        std::vector<std::pair<int, LONG>> got;
        for (const ParamReport& report : Reports()) {
            got.emplace_back(report.id, report.value);
        }
        // Compares ids, values and order in one step; the gains arrive as 3, 2, 1, or as 3, 1 for
        // type 24.
        EXPECT_EQ(got, c.reports);
        Close();
    }
}

} // namespace
} // namespace pixtwain::test
