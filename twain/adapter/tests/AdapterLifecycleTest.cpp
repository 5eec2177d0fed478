// The adapter's construction and destruction over the recording library: the device-type
// groups, the calls that open and set up the camera, the CAPINFO values loaded and saved, and
// the two registration exports.
#include "AdapterFixture.h"

#include "win32/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixtwain::test {
namespace {

constexpr const char* kKey130 = "Software\\PixCam130\\CAPINFO";

// The 48 values in the order they are written.
const std::vector<std::string> kValueOrder = {
    "HOffset320",  "HOffset640",  "HOffset768",    "HOffset800",  "HOffset1024", "HOffset1280",
    "HOffset1600", "HOffset2048", "VOffset240",    "VOffset480",  "VOffset576",  "VOffset600",
    "VOffset768",  "VOffset1024", "VOffset1200",   "VOffset1536", "RedGain",     "GreenGain",
    "BlueGain",    "U_R",         "U_G",           "U_B",         "Exposure",    "Endian",
    "SubSample",   "SubPixel",    "SensitiveMode", "ZoomMode",    "Zoom",        "ClearView",
    "SharpView",   "ConAe",       "SizeMode",      "BW",          "ColorAdjust", "Gamma",
    "GammaValue",  "WinMode",     "UpDownRev",     "Flip",        "HDR",         "XWJ",
    "Saturation",  "Contrast",    "GainAll",       "AELight",     "MicroGainB",  "MicroGainR",
};

// One row per device type. The maxima are compared with the high words that GetParam returns, and
// maxWidth and maxHeight also give the expected buffer sizes.
struct GroupCase {
    int deviceType;
    const char* key;
    std::vector<std::string> names; // the resolution list in order
    int maxWidth;
    int maxHeight;
    int maxExposure;
    int maxColorGain;
    int maxAd;
    bool micro;
};

const std::vector<std::string> kBase = {"640 * 480", "800 * 600", "1024 * 768", "1280 * 1024"};
const std::vector<std::string> k2048 = {"640 * 480",   "800 * 600",   "1024 * 768",
                                        "1280 * 1024", "1600 * 1200", "2048 * 1536"};

std::vector<GroupCase> GroupCases()
{
    const char* general = "Software\\RO_RAZO_VE\\CAPINFO";
    // Key and limits vary independently. Types 1 and 12 share a key but differ in maximum
    // exposure, 5000 against 10000; types 4 and 30 share a key but have different lists. Some
    // lists, such as that of type 27, run from the largest size down, so the last entry is not the
    // largest everywhere.
    return {
        {1, kKey130, kBase, 1280, 1024, 5000, 6000, 1023, false},
        {3, kKey130, kBase, 1280, 1024, 5000, 6000, 1023, false},
        {9, kKey130, kBase, 1280, 1024, 5000, 6000, 1023, false},
        {29, kKey130, kBase, 1280, 1024, 5000, 6000, 1023, false},
        {12, kKey130, kBase, 1280, 1024, 10000, 6000, 1023, false},
        {13, kKey130, kBase, 1280, 1024, 10000, 6000, 1023, false},
        {14, general, kBase, 1280, 1024, 5000, 6000, 1023, false},
        {47, general, kBase, 1280, 1024, 5000, 6000, 1023, false},
        {2, "Software\\PixCam300\\CAPINFO", k2048, 2048, 1536, 5000, 6000, 1023, false},
        {5, "Software\\PixCam300\\CAPINFO", k2048, 2048, 1536, 5000, 6000, 1023, false},
        {11, "Software\\PixCam300\\CAPINFO", k2048, 2048, 1536, 10000, 6000, 1023, false},
        {4,
         "Software\\PixCam200\\CAPINFO",
         {"640 * 480", "800 * 600", "1024 * 768", "1280 * 1024", "1600 * 1200"},
         1600,
         1200,
         255,
         6000,
         1023,
         false},
        {6,
         "Software\\PixCam500\\CAPINFO",
         {"640 * 480", "800 * 600", "1024 * 768", "1280 * 1024", "1600 * 1200", "2048 * 1536",
          "2592 * 1944"},
         2592,
         1944,
         5000,
         6000,
         1023,
         false},
        {7,
         "Software\\PixCam900\\CAPINFO",
         {"872 * 640", "1744 * 1280", "3488 * 2560"},
         3488,
         2560,
         5000,
         6000,
         1023,
         false},
        {8,
         "Software\\PixCam500F\\CAPINFO",
         {"640 * 486", "1280 * 972", "1296 * 972", "2560 * 1944", "2592 * 1944"},
         2592,
         1944,
         10000,
         6000,
         1023,
         false},
        {10, "Software\\PixCam36\\CAPINFO", {"752 * 480"}, 752, 480, 5000, 6000, 1023, false},
        {16,
         "Software\\PixCam120\\CAPINFO",
         {"640 * 480", "800 * 600", "1024 * 768", "1280 * 720", "1280 * 960"},
         1280,
         960,
         10000,
         6000,
         1023,
         false},
        {19,
         "Software\\PixCam1400\\CAPINFO",
         {"1280 * 1024", "1600 * 1200", "2048 * 1536", "2592 * 1944", "3488 * 2560", "4608 * 3288"},
         4608,
         3288,
         10000,
         6000,
         1023,
         false},
        {20,
         "Software\\PixCam1000\\CAPINFO",
         {"640 * 480", "800 * 600", "1024 * 768", "1280 * 1024", "1600 * 1200", "2048 * 1536",
          "2592 * 1944", "3488 * 2560", "3840 * 2748"},
         3840,
         2748,
         10000,
         6000,
         1023,
         false},
        {22,
         "Software\\PixCam140CCD\\CAPINFO",
         {"1360 * 1024"},
         1360,
         1024,
         10000,
         6000,
         255,
         false},
        {24,
         "Software\\PixMicro1200\\CAPINFO",
         {"2000 * 1500", "4000 * 3000"},
         4000,
         3000,
         10000,
         511,
         220,
         true},
        {26, "Software\\PixMicro600\\CAPINFO", {"3072 * 2048"}, 3072, 2048, 10000, 511, 220, true},
        {27,
         "Software\\PixCam530\\CAPINFO",
         {"2592 * 2048", "2592 * 1944", "2048 * 1536", "1600 * 1200", "1280 * 1024", "1280 * 400",
          "1024 * 768", "800 * 600", "640 * 480"},
         2592,
         2048,
         5000,
         6000,
         1023,
         false},
        {30,
         "Software\\PixCam200\\CAPINFO",
         {"1920 * 1200", "1600 * 1200", "1280 * 1024", "1024 * 768", "800 * 600", "640 * 480"},
         1920,
         1200,
         5000,
         6000,
         1023,
         false},
        {31,
         "Software\\PixCam48\\CAPINFO",
         {"800 * 600", "640 * 480"},
         800,
         600,
         5000,
         6000,
         1023,
         false},
        {32, "Software\\PixCam30\\CAPINFO", {"640 * 480"}, 640, 480, 5000, 6000, 1023, false},
    };
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages in place of a
// dump of the struct's bytes.
void PrintTo(const GroupCase& c, std::ostream* out)
{
    *out << "device type " << c.deviceType;
}

class AdapterGroups : public FakeLibraryFixture, public ::testing::WithParamInterface<GroupCase> {};

// Checks a row from both ends: the open adapter's list, maxima and buffer sizes, then the key it
// writes on release. Nothing was stored beforehand, so the key and its values come from the
// adapter alone.
TEST_P(AdapterGroups, ListMaximaKeyAndBuffersFollowTheDeviceType)
{
    const GroupCase& c = GetParam();
    CUSBDevice* device = OpenType(c.deviceType);
    ASSERT_NE(device, nullptr);
    TwainResolution* list = nullptr;
    int count = 0;
    ASSERT_EQ(device->GetResolutionList(&list, &count), 1);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.emplace_back(list[i].Name);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(HIWORD(Get(device, TwainParamId::Width)), c.maxWidth);
    EXPECT_EQ(HIWORD(Get(device, TwainParamId::Height)), c.maxHeight);
    EXPECT_EQ(HIWORD(Get(device, TwainParamId::Exposure)), c.maxExposure);
    EXPECT_EQ(HIWORD(Get(device, TwainParamId::RedGain)), c.maxColorGain);
    EXPECT_EQ(HIWORD(Get(device, TwainParamId::AdValue)), c.maxAd);
    EXPECT_EQ(Get(device, TwainParamId::MicroModel), c.micro ? 1 : 0);
    // The buffers hold one row more than the largest frame. For type 32 that is 640 * 481 = 307840
    // bytes raw and three times as much, 923520, for the colour frame.
    const size_t pixels = static_cast<size_t>(c.maxWidth) * (c.maxHeight + 1);
    EXPECT_EQ(device->FrameBufferSize(), pixels * 3);
    EXPECT_EQ(device->RawBufferSize(), pixels);
    // The values are written on release, so their names can be read after Close and not before.
    // The comparison covers the order as well as the set of names.
    Close();
    EXPECT_EQ(ValueNames(c.key), kValueOrder);
}

// The device type becomes the end of the test's name. GoogleTest requires these names to be
// unique, so a type may appear in the table once.
INSTANTIATE_TEST_SUITE_P(DeviceTypes, AdapterGroups, ::testing::ValuesIn(GroupCases()),
                         [](const auto& test) { return std::to_string(test.param.deviceType); });

using AdapterLifecycle = FakeLibraryFixture;

// For type 8 the adapter first sends a record 2592 wide and reads it back. A width of 2560 in the
// answer selects the variant with three entries and maximum exposure 5000; the 0 of the first
// round leaves the one with five entries. Open is used rather than OpenType, which would clear the
// probe calls.
TEST_F(AdapterLifecycle, TheSecondVariantOfType8IsFoundByTheProbe)
{
    struct Case {
        DWORD readBack;
        size_t entries;
        int maxWidth;
        int maxExposure;
    };
    for (const Case& c : {Case{0, 5, 2592, 10000}, Case{2560, 3, 2560, 5000}}) {
        SCOPED_TRACE(c.readBack);
        library.readBackWidth = c.readBack;
        library.deviceType = 8;
        CUSBDevice* device = Open();
        ASSERT_NE(device, nullptr);
        const std::vector<RecordedCall> probes = library.CallsNamed("QM_SetCapInfo");
        // The first call is the probe and a later one carries the real settings, hence at least
        // two, while the read-back is expected exactly once.
        ASSERT_GE(probes.size(), 2u);
        EXPECT_EQ(probes[0].record.Width, 2592u);
        EXPECT_EQ(library.CallsNamed("QM_GetCapInfo").size(), 1u);
        TwainResolution* list = nullptr;
        int count = 0;
        device->GetResolutionList(&list, &count);
        EXPECT_EQ(static_cast<size_t>(count), c.entries);
        EXPECT_EQ(HIWORD(Get(device, TwainParamId::Width)), c.maxWidth);
        EXPECT_EQ(HIWORD(Get(device, TwainParamId::Exposure)), c.maxExposure);
        Close();
        // Close adds calls of its own, so the record is emptied after it; otherwise the next round
        // would find the earlier probe at index 0.
        library.Clear();
    }
}

// Construction: the camera opens with the working copy, then the settings record (last entry,
// offsets 0, stored gains and exposure, raw buffer in word 0) and the start values go out.
TEST_F(AdapterLifecycle, ConstructionSendsTheDefaultsInOrder)
{
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    const std::vector<RecordedCall> calls = library.Calls();
    ASSERT_GE(calls.size(), 3u);
    // The record sent on opening still holds the working copy's start values, 752 x 480 and gain
    // 16. The record of the third call is the one with the chosen resolution and the stored or
    // default gains of 32.
    EXPECT_EQ(calls[0].name, "QM_Initialize:USB Camera device");
    EXPECT_EQ(calls[0].args, std::vector<long long>{1});
    EXPECT_EQ(calls[0].record.Width, 752u);
    EXPECT_EQ(calls[0].record.Height, 480u);
    EXPECT_EQ(calls[0].record.Exposure, 100u);
    EXPECT_EQ(calls[0].record.Gain[0], 16);
    const CapInfo& sent = calls[2].record;
    EXPECT_EQ(calls[2].name, "QM_SetCapInfo");
    EXPECT_EQ(sent.Width, 1280u); // SizeMode 5 on a four-entry list: the last entry
    EXPECT_EQ(sent.Height, 1024u);
    EXPECT_EQ(sent.HOff, 0u);
    EXPECT_EQ(sent.VOff, 0u);
    EXPECT_EQ(sent.Exposure, 100u);
    EXPECT_EQ(sent.Gain[0], 32);
    EXPECT_EQ(sent.Gain[1], 32);
    EXPECT_EQ(sent.Gain[2], 32);
    EXPECT_EQ(sent.Control, 0);
    EXPECT_NE(sent.Buffer, nullptr);
    const std::vector<std::string> names = library.Names();
    // Skips the opening and the calls up to the settings record, which are checked by index above.
    // What follows must match in number and order, so a new start-up call has to be added to both
    // lists.
    const std::vector<std::string> rest(names.begin() + 3, names.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"QM_SetParamColor", "QM_SetParamFlip",
                                              "QM_SetContrastValue", "QM_SetGainR", "QM_SetGainG",
                                              "QM_SetGainB", "QM_SetGamma", "QM_SetHDR",
                                              "QM_SetColorAdjust"}));
    std::vector<long long> values;
    for (size_t i = 3; i < calls.size(); ++i) {
        // Takes the first argument of each call, so every call from the fourth on must have one.
        // The values line up with the names above: contrast 16, the three gains 500, gamma 16, HDR
        // 1 and colour adjustment 0.
        values.push_back(calls[i].args[0]);
    }
    EXPECT_EQ(values, (std::vector<long long>{0, 0, 16, 500, 500, 500, 16, 1, 0}));
    // The shift binds tighter than the or: the value 100 sits in the low word and the maximum 5000
    // in the high word, together 327680100.
    EXPECT_EQ(Get(device, TwainParamId::Exposure), 100 | 5000 << 16);
    EXPECT_EQ(Get(device, TwainParamId::ResolutionIndex), 3);
    EXPECT_EQ(Get(device, TwainParamId::Stretch), 1);
    EXPECT_EQ(Get(device, TwainParamId::BitDepth), 24);
    EXPECT_FALSE(device->TimerRunning());
}

TEST_F(AdapterLifecycle, MicroModelsStartWithTheirOwnValues)
{
    // Stored before Open, since the values are read during construction. It accounts for colour
    // parameter 4 and the bit depth of 8 below.
    WriteValue("Software\\PixMicro1200\\CAPINFO", "BW", 1);
    library.deviceType = 24;
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    std::vector<std::pair<std::string, long long>> sent;
    for (const RecordedCall& call : library.Calls()) {
        // Leaves out the opening, whose name has the device name appended and is matched by its
        // start, the settings record and calls without arguments. The rest differs from other
        // models: no green gain, gamma or colour adjustment, QM_SetHDRValue in place of QM_SetHDR,
        // and a saturation at the end.
        if (call.name != "QM_SetCapInfo" && !call.args.empty() &&
            call.name.rfind("QM_Initialize", 0) != 0) {
            sent.emplace_back(call.name, call.args[0]);
        }
    }
    const std::vector<std::pair<std::string, long long>> expected = {
        {"QM_SetParamColor", 4}, {"QM_SetParamFlip", 0}, {"QM_SetContrastValue", 37},
        {"QM_SetGainR", 260},    {"QM_SetGainB", 264},   {"QM_SetHDRValue", 1},
        {"QM_SetSaturation", 34}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(Get(device, TwainParamId::BitDepth), 8);
    // With no SizeMode stored, the default index 5 lies past the two-entry list and comes to its
    // last entry, 4000 * 3000.
    EXPECT_EQ(device->Settings().Width, 4000u);
}

TEST_F(AdapterLifecycle, TheStoredResolutionIndexPicksItsEntry)
{
    struct Case {
        DWORD sizeMode;
        DWORD width;
    };
    // Indices within the list pick their own entry, 0 the first and 2 the third. Both 5 and
    // 0xFFFFFFFF, which is -1 when signed, come to the last entry instead.
    for (const Case& c : {Case{2, 1024}, Case{0, 640}, Case{5, 1280}, Case{0xFFFFFFFF, 1280}}) {
        SCOPED_TRACE(c.sizeMode);
        // Each Close saves the index that was used, so the value has to be written again before
        // every Open.
        WriteValue(kKey130, "SizeMode", c.sizeMode);
        CUSBDevice* device = Open();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->Settings().Width, c.width);
        Close();
    }
}

// Every value is written and read back; the micro values only for micro models.
TEST_F(AdapterLifecycle, TheFortyEightValuesAreSavedInOrderAndReadBack)
{
    const char* key = "Software\\PixMicro1200\\CAPINFO";
    // A value per name within its range: slots 11 to 26, then small numbers.
    const std::vector<DWORD> stored = {11, 12, 13, 14, 15, 16, 17, 18,  19,  20,  21,   22,
                                       23, 24, 25, 26, 40, 41, 42, 300, 301, 302, 2000, 1,
                                       1,  4,  2,  0,  1,  1,  1,  0,   0,   1,   2,    0,
                                       20, 1,  1,  3,  2,  1,  50, 51,  52,  53,  400,  410};
    // The two lists are paired by position, and the loops below index kValueOrder by the size of
    // stored, so a difference in length has to stop the test here.
    ASSERT_EQ(stored.size(), kValueOrder.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        WriteValue(key, kValueOrder[i].c_str(), stored[i]);
    }
    library.deviceType = 24;
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Settings().Exposure, 2000u);
    EXPECT_EQ(device->Settings().Gain[2], 42);
    // On a micro model the two offset parameters carry other values: the vertical one the HDR
    // level 2 with its maximum 2 in the high word, the horizontal one the saturation of 50.
    EXPECT_EQ(Get(device, TwainParamId::VerticalOffset), 2 | 2 << 16);  // the HDR level
    EXPECT_EQ(LOWORD(Get(device, TwainParamId::HorizontalOffset)), 50); // saturation
    // SubSample was stored as 1 and SubPixel as 4, yet the adapter holds 0 and 1. The same two
    // values are expected in the registry after the save, while the other 46 come back unchanged.
    EXPECT_EQ(device->Saved().subSample, 0);                            // not read
    EXPECT_EQ(device->Saved().subPixel, 1);
    Close();
    // The loop above wrote the names in this order already, so this shows that the save neither
    // adds a name nor disturbs their order.
    ASSERT_EQ(ValueNames(key), kValueOrder);
    for (size_t i = 0; i < stored.size(); ++i) {
        const DWORD expected =
            kValueOrder[i] == "SubSample" ? 0 : (kValueOrder[i] == "SubPixel" ? 1 : stored[i]);
        EXPECT_EQ(ReadValue(key, kValueOrder[i].c_str()), expected) << kValueOrder[i];
    }
}

TEST_F(AdapterLifecycle, OtherModelsIgnoreAndClearTheMicroValues)
{
    WriteValue(kKey130, "Saturation", 50);
    // HDR defaults to 1, as the construction test shows, so a 0 that comes back proves the stored
    // value was read. Saturation is different: the stored 50 is ignored and overwritten with 0 on
    // release.
    WriteValue(kKey130, "HDR", 0);
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Get(device, TwainParamId::Hdr), 0);
    Close();
    EXPECT_EQ(ReadValue(kKey130, "Saturation"), 0u);
    EXPECT_EQ(ReadValue(kKey130, "MicroGainR"), 0u);
    EXPECT_EQ(ReadValue(kKey130, "HDR"), 0u);
}

TEST_F(AdapterLifecycle, AValueOutsideItsRangeTakesItsDefault)
{
    struct Case {
        const char* name;
        DWORD stored;
        TwainParamId id;
        LONG expected; // GetParam's low word
    };
    // Each round is stored at once and read by one adapter.
    const std::vector<std::vector<Case>> rounds = {
        {
            {"Exposure", 0, TwainParamId::Exposure, 100},
            {"U_R", 6001, TwainParamId::RedGain, 500},
            {"SensitiveMode", 3, TwainParamId::Sensitivity, 0},
            {"GammaValue", 33, TwainParamId::Contrast, 16},
            {"Flip", 6, TwainParamId::Flip, 0},
            {"ZoomMode", 2, TwainParamId::Stretch, 1},
            {"RedGain", 256, TwainParamId::OverallGain, 32},
        },
        {
            {"Exposure", 5001, TwainParamId::Exposure, 100},
            {"GammaValue", 0, TwainParamId::Contrast, 16},
            {"RedGain", 0xFFFFFFFF, TwainParamId::OverallGain, 32},
            {"U_R", 6000, TwainParamId::RedGain, 6000},
            {"Flip", 5, TwainParamId::Flip, 5},
        },
        {
            {"Exposure", 4999, TwainParamId::Exposure, 4999},
            {"GammaValue", 32, TwainParamId::Contrast, 32},
            {"RedGain", 255, TwainParamId::OverallGain, 255},
        },
    };
    // The registry file lasts for the whole test, so names a round does not mention keep what the
    // previous adapter saved. Each round therefore checks just the names it has written.
    for (const std::vector<Case>& round : rounds) {
        for (const Case& c : round) {
            WriteValue(kKey130, c.name, c.stored);
        }
        CUSBDevice* device = Open();
        ASSERT_NE(device, nullptr);
        for (const Case& c : round) {
            // The high word holds the maximum for several of these parameters, so the comparison
            // is limited to the low word.
            EXPECT_EQ(LOWORD(Get(device, c.id)), c.expected) << c.name << " stored as " << c.stored;
        }
        Close();
        library.Clear();
    }
}

TEST_F(AdapterLifecycle, TheSensitivityIsReadUnderItsOwnSpelling)
{
    // Written with a small s, unlike the name in kValueOrder; the stored 2 must still be found in
    // place of the default 0.
    WriteValue(kKey130, "sensitiveMode", 2);
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Get(device, TwainParamId::Sensitivity), 2);
}

// The offsets of indices 3 (HOffset1280, VOffset1024) come back from the registry like the others.
TEST_F(AdapterLifecycle, OffsetSlotsOfIndexThreeAreReadBack)
{
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    // The default entry is 1280 * 1024, so the offsets belong to HOffset1280 and VOffset1024.
    // These are the sixth horizontal and the sixth vertical name in kValueOrder, which is why
    // index 5 of both arrays is checked below, not the list index 3.
    device->SetParam(TwainParamId::HorizontalOffset, 40);
    device->SetParam(TwainParamId::VerticalOffset, 30);
    Close();
    EXPECT_EQ(ReadValue(kKey130, "HOffset1280"), 40u);
    EXPECT_EQ(ReadValue(kKey130, "VOffset1024"), 30u);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(m_device->Saved().hOffset[5], 40);
    EXPECT_EQ(m_device->Saved().vOffset[5], 30);
    // The second adapter changed nothing, so saving again must leave both offsets as they were. An
    // offset that was written but not read back would be lost here.
    Close();
    EXPECT_EQ(ReadValue(kKey130, "HOffset1280"), 40u);
    EXPECT_EQ(ReadValue(kKey130, "VOffset1024"), 30u);
}

TEST_F(AdapterLifecycle, StoredContinuousExposureStartsTheSlowTimer)
{
    // The counterpart of the construction test, where ConAe is not stored and no timer runs.
    WriteValue(kKey130, "ConAe", 1);
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->TimerRunning());
    EXPECT_EQ(device->TimerPeriod(), 1000u);
}

TEST_F(AdapterLifecycle, DestructionSavesStopsAndCloses)
{
    ASSERT_NE(Open(), nullptr);
    // Drops the construction calls, so that the names below come from the release alone.
    // QM_StopView is expected although this test never starts a preview.
    library.Clear();
    Close();
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"QM_StopView", "QM_Uninitialize"}));
    // No index was stored, so construction started from the default 5 and settled on 3. The
    // settled index is what gets saved.
    EXPECT_EQ(ReadValue(kKey130, "SizeMode"), 3u); // the index the stored 5 came to
    EXPECT_EQ(CUSBDevice::Current(), nullptr);
}

TEST_F(AdapterLifecycle, ReleasingNullDoesNothing)
{
    // Neither the library nor the registry may be touched, so a caller can release the result of a
    // failed RegsterKTTwain without a check of its own.
    UnRegsterKTTwain(nullptr);
    EXPECT_TRUE(library.Calls().empty());
    EXPECT_FALSE(KeyExists(kKey130));
}

TEST_F(AdapterLifecycle, ACameraThatDoesNotOpenLeavesTheRegistryAlone)
{
    library.openCamera = false;
    library.initializeCode = 3;
    // A failed opening gives null from the export and ends after the first library call. No key
    // may appear, neither a group's nor the general one, and the failed adapter must not stay
    // behind as the current one.
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(library.Names(), std::vector<std::string>{"QM_Initialize:USB Camera device"});
    EXPECT_FALSE(KeyExists(kKey130));
    EXPECT_FALSE(KeyExists("Software\\RO_RAZO_VE\\CAPINFO"));
    EXPECT_EQ(CUSBDevice::Current(), nullptr);
}

TEST_F(AdapterLifecycle, AnUnlistedTypeLoadsFromAndSavesToTheGeneralKey)
{
    const char* general = "Software\\RO_RAZO_VE\\CAPINFO";
    // 777 lies within the range and differs from the default 100, so finding it proves that the
    // general key was read.
    WriteValue(general, "Exposure", 777);
    library.deviceType = 14;
    CUSBDevice* device = Open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(LOWORD(Get(device, TwainParamId::Exposure)), 777);
    device->SetParam(TwainParamId::Exposure, 888);
    Close();
    EXPECT_EQ(ReadValue(general, "Exposure"), 888u);
    // Type 14 has the same list and maxima as type 1, so the missing key is what shows that its
    // values are kept apart from that group's.
    EXPECT_FALSE(KeyExists(kKey130));
}

} // namespace
} // namespace pixtwain::test
