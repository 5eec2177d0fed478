// The colour, tone and calibration exports against simulated cameras: the setters' limits and
// refusals, tables kept per camera, the flat-field files (read back independently with Python's
// struct module), the bad-pixel calibration and the five defect positions sent to the camera.
#include "LibraryFixture.h"

#include "CameraTable.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pixlynx::library::test {
namespace {

namespace fs = std::filesystem;

// Distinct from the -1 that the exports return for a refused value or a null pointer, so the tests
// can tell the two kinds of failure apart.
constexpr int kUnknownHandleCode = 1;
constexpr int kBaseMaxWidth = 1280; // the default simulated camera (device type 3)
constexpr int kBaseMaxHeight = 1024;
// The flat-field layout: (maximum height + 2) x maximum width x 3 bytes.
constexpr size_t kLightAvgFileBytes = size_t{kBaseMaxHeight + 2} * kBaseMaxWidth * 3;

std::shared_ptr<CBaseDevice> DeviceOf(HANDLE camera)
{
    // The returned shared_ptr is a further owner of the device, so a test that stores it can keep
    // using the object across several exports.
    return Cameras().Find(camera).device;
}

// A file of int16 little-endian gains, entry i = (i mod 500) - 100, of the given byte count.
void WriteGainFile(const fs::path& path, size_t bytes)
{
    std::vector<char> data(bytes);
    // Writing the condition as i + 1 < bytes avoids the underflow that bytes - 1 would have for a
    // size of 0, and an odd last byte keeps its zero.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const int16_t gain = static_cast<int16_t>(static_cast<int>((i / 2) % 500) - 100);
        // The conversion to unsigned makes the shift below independent of the sign. Entry 0 is
        // -100, or 0xFF9C, and is written as 9C FF; entry 499 is 399, or 0x018F, and is written as
        // 8F 01.
        const uint16_t bits = static_cast<uint16_t>(gain);
        data[i] = static_cast<char>(bits & 0xFF);
        data[i + 1] = static_cast<char>(bits >> 8);
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the caller passes it on.
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(bytes));
}

// The script's output through Debian's interpreter; nothing when it is missing or fails.
std::optional<std::string> RunPython(const std::string& script, const std::string& argument)
{
    if (!fs::exists(testsupport::kPython)) {
        return std::nullopt;
    }
    // With -c the script is the program text and the argument after it arrives as sys.argv[1];
    // both are quoted because they pass through a command line.
    const auto result =
        testsupport::RunTool(std::string(testsupport::kPython) + " -c " +
                             testsupport::Quoted(script) + " " + testsupport::Quoted(argument));
    // A failing script gives the same empty result as a missing interpreter, so a caller cannot
    // tell the two apart.
    return result.status == 0 ? std::optional<std::string>(result.output) : std::nullopt;
}

// ---- setters and getters -------------------------------------------------------------------

struct SettingCase {
    // Becomes part of the test's name, so it must be unique in the list and use only characters
    // GoogleTest accepts there.
    const char* name;
    std::function<int(HANDLE, int)> set;
    std::function<int(HANDLE, int*)> get;
    int value;
    int setCode;
    int stored; // what the getter reports afterwards
};

std::vector<SettingCase> SettingCases()
{
    // Three kinds of limit appear here. Saturation and sharpness are clamped to 1 to 16 and 1 to
    // 8. Contrast is taken modulo 32 with C++ remainder rules, so 33 becomes 1 and -5 stays -5.
    // Gamma outside 0 to 32 is refused with -1 and the getter still reports 23, the value of a
    // freshly opened camera.
    return {
        {"SaturationZeroStoresOne", QM_SetSaturation, QM_GetSaturation, 0, 0, 1},
        {"SaturationFortyStoresSixteen", QM_SetSaturation, QM_GetSaturation, 40, 0, 16},
        {"SaturationInRange", QM_SetSaturation, QM_GetSaturation, 5, 0, 5},
        {"SharpnessZeroStoresOne", QM_SetSharpness, QM_GetSharpness, 0, 0, 1},
        {"SharpnessTwelveStoresEight", QM_SetSharpness, QM_GetSharpness, 12, 0, 8},
        {"SharpnessInRange", QM_SetSharpness, QM_GetSharpness, 3, 0, 3},
        {"ContrastWrapsAt32", QM_SetContrastValue, QM_GetContrastValue, 33, 0, 1},
        {"ContrastRemainderKeepsTheSign", QM_SetContrastValue, QM_GetContrastValue, -5, 0, -5},
        {"ContrastNeutral", QM_SetContrastValue, QM_GetContrastValue, 16, 0, 16},
        {"GammaLowest", QM_SetGamma, QM_GetGamma, 0, 0, 0},
        {"GammaHighest", QM_SetGamma, QM_GetGamma, 32, 0, 32},
        {"GammaPastTheTableIsRefused", QM_SetGamma, QM_GetGamma, 33, -1, 23},
        {"GammaNegativeIsRefused", QM_SetGamma, QM_GetGamma, -1, -1, 23},
        {"ColorAdjustStored", QM_SetColorAdjust, QM_GetColorAdjust, 2, 0, 2},
        {"ClearViewStored", QM_SetClearView, QM_GetClearViewState, 1, 0, 1},
    };
}

class SettingTest : public LibraryFixture, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingTest, SetterLimitsOrRefusesAndTheGetterReportsTheStoredValue)
{
    const SettingCase& c = GetParam();
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(c.set(camera, c.value), c.setCode);
    // No case stores -1000, so a getter that returns 0 without writing is caught; -1 would be a
    // poorer marker because contrast can be negative.
    int stored = -1000;
    ASSERT_EQ(c.get(camera, &stored), 0);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(c.get(camera, nullptr), -1);
    // 0x7777 is a made-up handle that was never returned by an open call, and the setter must
    // report that before anything else.
    EXPECT_EQ(c.set(reinterpret_cast<HANDLE>(0x7777), c.value), kUnknownHandleCode);
}

INSTANTIATE_TEST_SUITE_P(Exports, SettingTest, ::testing::ValuesIn(SettingCases()),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(LibraryFixture, ContrastInEnhancedColourIsStoredTwoHigherAndReportedAsSet)
{
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    // The colour mode has to be set before the contrast, because the mode in force decides whether
    // the offset is added.
    ASSERT_EQ(QM_SetParamColor(camera, 1), 0);
    ASSERT_EQ(QM_SetContrastValue(camera, 10), 0);
    // The device holds 10 + 2 = 12, and the getter takes the 2 off again, so the host never sees
    // the offset.
    EXPECT_EQ(DeviceOf(camera)->ColorTone().Contrast(), 12);
    int contrast = 0;
    ASSERT_EQ(QM_GetContrastValue(camera, &contrast), 0);
    EXPECT_EQ(contrast, 10);
}

TEST_F(LibraryFixture, ColourModesOutsideTheTableAreRefusedAndChangeNothing)
{
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    // A valid mode is set first so that the checks below can tell an unchanged state from a
    // changed one.
    ASSERT_EQ(QM_SetParamColor(camera, 3), 0);
    for (int mode : {6, -1, 255}) {
        EXPECT_EQ(QM_SetParamColor(camera, mode), -1) << mode;
        EXPECT_EQ(DeviceOf(camera)->GetColorMode(), 3) << mode;
        // The bit count goes with the colour mode, so a refused call must leave both as mode 3 set
        // them.
        EXPECT_EQ(DeviceOf(camera)->GetBitCount(), 8) << mode;
    }
}

// Each camera converts with its own tables: a setting of one never reaches another.
TEST_F(LibraryFixture, EveryCameraKeepsItsOwnColourAndToneTables)
{
    PlugMany(2);
    HANDLE first = Open(1);
    HANDLE second = Open(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Keeps the second camera's current tables to compare with after the first camera's settings
    // have changed.
    auto before = DeviceOf(second)->ColorTone().Tables();

    ASSERT_EQ(QM_SetRr(first, 300), 0);
    ASSERT_EQ(QM_SetBg(first, 0x1FF38), 0); // the low 16 bits: -200
    ASSERT_EQ(QM_SetSaturation(first, 12), 0);
    ASSERT_EQ(QM_SetGamma(first, 30), 0);
    ASSERT_EQ(QM_SetContrastValue(first, 20), 0);

    EXPECT_EQ(DeviceOf(first)->ColorTone().Params().m_nRr, 300);
    EXPECT_EQ(DeviceOf(first)->ColorTone().Params().m_nBg, -200);
    // These are the coefficients of a camera nobody has changed, as are the saturation of 8, gamma
    // of 23 and contrast of 16 below.
    EXPECT_EQ(DeviceOf(second)->ColorTone().Params().m_nRr, 367);
    EXPECT_EQ(DeviceOf(second)->ColorTone().Params().m_nBg, -100);
    // This compares the table pointers, not the contents, so even republishing identical tables
    // for the second camera would fail.
    EXPECT_EQ(DeviceOf(second)->ColorTone().Tables(), before) << "nothing republished";
    int value = 0;
    ASSERT_EQ(QM_GetSaturation(second, &value), 0);
    EXPECT_EQ(value, 8);
    ASSERT_EQ(QM_GetGamma(second, &value), 0);
    EXPECT_EQ(value, 23);
    ASSERT_EQ(QM_GetContrastValue(second, &value), 0);
    EXPECT_EQ(value, 16);
    EXPECT_NE(DeviceOf(first)->ColorTone().Tables()->matrix, before->matrix);
}

// The six coefficient setters each change their own coefficient.
TEST_F(LibraryFixture, CoefficientSettersReachTheirCoefficient)
{
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    const struct {
        int (*set)(HANDLE, int);
        // A pointer to member lets one loop pair each setter with the field it must change.
        SHORT pipeline::SensorColorParams::*field;
        int value;
    } cases[] = {{QM_SetRr, &pipeline::SensorColorParams::m_nRr, 256},
                 {QM_SetRg, &pipeline::SensorColorParams::m_nRg, 1},
                 {QM_SetGr, &pipeline::SensorColorParams::m_nGr, 2},
                 {QM_SetGg, &pipeline::SensorColorParams::m_nGg, 256},
                 {QM_SetBr, &pipeline::SensorColorParams::m_nBr, 3},
                 {QM_SetBg, &pipeline::SensorColorParams::m_nBg, 4}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.set(camera, c.value), 0);
        // Read straight after its own setter, so the value comes from this row's call; the member
        // access c.field binds before the .* operator.
        EXPECT_EQ(DeviceOf(camera)->ColorTone().Params().*c.field, c.value);
        EXPECT_EQ(c.set(reinterpret_cast<HANDLE>(0x7777), c.value), kUnknownHandleCode);
    }
}

TEST_F(LibraryFixture, SaveParamToIniWritesTheCameraCoefficientsToTheColourFile)
{
    // Declared before the folder guard below, so it is destroyed after it: the current folder is
    // restored first, and the temporary folder is no longer in use when it goes.
    testsupport::TempDir folder;
    // The colour file lies in the current folder.
    struct CurrentFolder {
        // The previous folder is captured in the initializer list, before the body changes the
        // current one.
        explicit CurrentFolder(const fs::path& path) : previous(fs::current_path())
        {
            fs::current_path(path);
        }
        ~CurrentFolder() { fs::current_path(previous); }
        fs::path previous;
    } current(folder.Path());
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(QM_SetRr(camera, 300), 0);
    ASSERT_EQ(QM_SetRg(camera, -44), 0);
    EXPECT_EQ(QM_SaveParamToIni(camera), 0);
    const std::string ini = folder.ReadFile("DllCfgFile.ini");
    EXPECT_NE(ini.find("[MT300C]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Rr=300"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Rg=-44"), std::string::npos) << ini;
    // This test never sets BlkOffset, so its presence shows that saving also writes values the
    // host did not change.
    EXPECT_NE(ini.find("BlkOffset=16"), std::string::npos) << ini;
}

// ---- flat field ----------------------------------------------------------------------------

TEST_F(LibraryFixture, FlatFieldFileRoundTripsThroughTheCameraTable)
{
    testsupport::TempDir folder;
    PlugMany(2);
    HANDLE camera = Open(1);
    HANDLE other = Open(2);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(other, nullptr);
    const fs::path source = folder.Path() / "gains.lvf";
    const fs::path saved = folder.Path() / "saved.lvf";
    WriteGainFile(source, kLightAvgFileBytes);

    // The load and the save go through the same camera handle, so the saved file shows what the
    // camera's table really held.
    ASSERT_EQ(QM_LoadLightAVGTable(camera, source.wstring().c_str()), 0);
    ASSERT_EQ(QM_SaveLightAVGTable(camera, saved.wstring().c_str()), 0);
    ASSERT_EQ(fs::file_size(saved), kLightAvgFileBytes);
    EXPECT_TRUE(DeviceOf(other)->LightAvg().Snapshot().empty()) << "the other camera has no table";

    // The "<" format fixes little-endian 16-bit values whatever the machine. The script prints the
    // number of values, how many differ from the pattern, and the values at 0, 499 and the end.
    const char* script = "import struct,sys\n"
                         "d=open(sys.argv[1],\"rb\").read()\n"
                         "n=len(d)//2\n"
                         "v=struct.unpack(\"<%dh\"%n,d)\n"
                         "bad=sum(1 for i in range(n) if v[i]!=(i%500)-100)\n"
                         "print(n,bad,v[0],v[499],v[n-1])";
    auto out = RunPython(script, saved.string());
    if (!out) {
        // The load, the save, the file size and the other camera have been checked by now; only
        // the independent reading of the values is skipped.
        GTEST_SKIP() << "/usr/bin/python3 is missing: the flat-field file was not read back";
    }
    // 3,939,840 bytes hold 1,969,920 values. The last index, 1,969,919, leaves 419 modulo 500, so
    // the last gain is 419 - 100 = 319 and the expected line is "1969920 0 -100 399 319".
    const size_t n = kLightAvgFileBytes / 2;
    std::ostringstream expected;
    expected << n << " 0 -100 399 " << static_cast<int>((n - 1) % 500) - 100 << "\n";
    EXPECT_EQ(*out, expected.str());
}

struct RefusedFileCase {
    const char* name;
    long long sizeDelta; // bytes past (or short of) the layout; -1 000 000 for no file
};

class RefusedFlatFieldTest : public LibraryFixture,
                             public ::testing::WithParamInterface<RefusedFileCase> {};

// A file of any other size is never read into the table: the table goes back to neutral gains.
TEST_P(RefusedFlatFieldTest, LeavesNeutralGains)
{
    testsupport::TempDir folder;
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    const fs::path good = folder.Path() / "good.lvf";
    const fs::path bad = folder.Path() / "bad.lvf";
    WriteGainFile(good, kLightAvgFileBytes);
    // Loading a valid table first ensures that the neutral gains found later come from the refused
    // load and were not there from the start.
    ASSERT_EQ(QM_LoadLightAVGTable(camera, good.wstring().c_str()), 0);
    if (GetParam().sizeDelta > -1000000) {
        WriteGainFile(bad, static_cast<size_t>(static_cast<long long>(kLightAvgFileBytes) +
                                               GetParam().sizeDelta));
    }
    // The export returns 0 even when it does not use the file, so the result shows only in the
    // table.
    EXPECT_EQ(QM_LoadLightAVGTable(camera, bad.wstring().c_str()), 0);
    const auto table = DeviceOf(camera)->LightAvg().Snapshot();
    // all_of is true for an empty range, so the table must be shown to have entries first.
    ASSERT_FALSE(table.empty());
    // 64 is the neutral gain. The good file holds gains from -100 to 399, so entries left over
    // from it would break this check.
    EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](SHORT g) { return g == 64; }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFlatFieldTest,
    ::testing::Values(RefusedFileCase{"Oversized", 2}, RefusedFileCase{"FarOversized", 1 << 20},
                      RefusedFileCase{"Truncated", -2},
                      RefusedFileCase{"Empty", -static_cast<long long>(kLightAvgFileBytes)},
                      RefusedFileCase{"Missing", -1000000}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(LibraryFixture, FlatFieldSwitchesLoadTheTableOnceAndSetTheirFlags)
{
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    auto device = DeviceOf(camera);
    EXPECT_TRUE(device->LightAvg().Snapshot().empty());
    // No file is loaded here: switching the correction on is enough to give the camera a table.
    ASSERT_EQ(QM_EnableLightAvg(camera, 1), 0);
    EXPECT_TRUE(device->LightAvg().Enabled());
    EXPECT_EQ(device->LightAvg().Snapshot().size(), kLightAvgFileBytes);
    // Checked here only as a request: the flag is set, and no frame has to be captured for that.
    ASSERT_EQ(QM_ResetLightAvgTable(camera), 0);
    EXPECT_TRUE(device->LightAvg().CalibrationRequested());
    ASSERT_EQ(QM_EnableLightAvg(camera, 0), 0);
    EXPECT_FALSE(device->LightAvg().Enabled());
    EXPECT_EQ(QM_SaveLightAVGTable(camera, nullptr), -1);
    EXPECT_EQ(QM_LoadLightAVGTable(camera, nullptr), -1);
    EXPECT_EQ(QM_EnableLightAvg(reinterpret_cast<HANDLE>(0x7777), 1), kUnknownHandleCode);
}

// ---- bad pixels ----------------------------------------------------------------------------

struct CalibrationCase {
    const char* name;
    // Both calibrations share this signature, so one test body covers them.
    int (*start)(HANDLE);
};

class PixelCalibrationTest : public LibraryFixture,
                             public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(PixelCalibrationTest, NeedsTheFullSensorAndNoRunningCalibration)
{
    Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    // The camera starts at 640 x 480, smaller than its sensor, and a calibration on a cropped
    // frame is refused with 10.
    EXPECT_EQ(GetParam().start(camera), 10) << "a 640 x 480 frame is cropped";
    // Starts from the fixture's settings and changes only the size, so the frame size alone
    // decides whether the calibration may start.
    CapInfo full = Vga();
    full.Width = kBaseMaxWidth;
    full.Height = kBaseMaxHeight;
    ASSERT_EQ(QM_SetCapInfo(camera, &full), 0);
    EXPECT_EQ(GetParam().start(camera), 0);
    EXPECT_TRUE(DeviceOf(camera)->Defects().CalibrationRunning());
    EXPECT_EQ(DeviceOf(camera)->Defects().BadPointCount(), 0);
    // The same code 10 as for a cropped frame; the frame is full size now, so here it can only
    // come from the calibration started above.
    EXPECT_EQ(GetParam().start(camera), 10) << "one runs already";
    EXPECT_EQ(GetParam().start(reinterpret_cast<HANDLE>(0x7777)), kUnknownHandleCode);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PixelCalibrationTest,
                         ::testing::Values(CalibrationCase{"Soft", QM_PixelCalibration},
                                           CalibrationCase{"Hard", QM_PixelCalibrationHard}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(LibraryFixture, FiveDefectPositionsGoToTheCameraAndAreReportedBack)
{
    auto sim = Plug();
    HANDLE camera = Open(1);
    ASSERT_NE(camera, nullptr);
    // Opening the camera may already have logged commands, so the test counts from here and
    // expects exactly one more block.
    const size_t logged = sim->CommandLog().size();
    // Five pairs of values; the negative one and the zeros check that the shift by one and the
    // sign survive the 16-bit transfer.
    SHORT points[10] = {400, 500, 401, 501, -3, 0, 1699, 1099, 0, 0};
    ASSERT_EQ(QM_SetBadPnt(camera, points), 0);
    const auto log = sim->CommandLog();
    ASSERT_EQ(log.size(), logged + 1);
    const auto& block = log.back();
    EXPECT_EQ(block[0], 13);
    for (int i = 0; i < 10; ++i) {
        // Value i lies low byte first at 1 + 2i. The first, 400, is sent as 401, or 0x0191, in
        // bytes 91 01; -3 is sent as -2, bytes FE FF, and the cast to SHORT restores its sign.
        const int sent = static_cast<SHORT>(block[1 + 2 * i] | (block[2 + 2 * i] << 8));
        EXPECT_EQ(sent, points[i] + (i % 2 == 0 ? 1 : -1)) << "value " << i;
    }
    // The command byte and ten 2-byte values fill bytes 0 to 20; the rest of the block must be
    // zero.
    EXPECT_TRUE(std::all_of(block.begin() + 21, block.end(), [](uint8_t b) { return b == 0; }));

    SHORT back[10] = {};
    ASSERT_EQ(QM_GetBadPnt(camera, back), 0);
    // The getter returns the positions as the host gave them, without the shift by one used on the
    // wire.
    EXPECT_TRUE(std::equal(back, back + 10, points));
    EXPECT_EQ(QM_SetBadPnt(camera, nullptr), -1);
    EXPECT_EQ(QM_GetBadPnt(camera, nullptr), -1);
}

// ---- stripe erasure ------------------------------------------------------------------------

TEST_F(LibraryFixture, StripeErasureRequestsReachTheCamerasOwnEraser)
{
    PlugMany(2);
    HANDLE camera = Open(1);
    HANDLE other = Open(2);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(QM_ErasureStripe(camera), 0);
    ASSERT_EQ(QM_ApplyErasure(camera, 1), 0);
    // The shared_ptr from DeviceOf ends with this statement, so the reference is valid only while
    // another owner holds the device; the camera must stay open until the last use.
    auto& stripes = DeviceOf(camera)->Stripes();
    EXPECT_EQ(stripes.m_bStripeErasure.load(), 1) << "the base colour camera has stripe erasure";
    EXPECT_EQ(stripes.m_bMeasureStripes.load(), 1);
    EXPECT_EQ(stripes.m_bApplyStripes.load(), 1);
    // The second camera was sent no request, so a flag set here would mean that the cameras share
    // one eraser.
    EXPECT_EQ(DeviceOf(other)->Stripes().m_bMeasureStripes.load(), 0);
    EXPECT_EQ(DeviceOf(other)->Stripes().m_bApplyStripes.load(), 0);
    ASSERT_EQ(QM_ApplyErasure(camera, 0), 0);
    EXPECT_EQ(stripes.m_bApplyStripes.load(), 0);
    EXPECT_EQ(QM_ErasureStripe(reinterpret_cast<HANDLE>(0x7777)), kUnknownHandleCode);
}

} // namespace
} // namespace pixlynx::library::test
