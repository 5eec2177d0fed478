// Black level and flat field: the tables, the calibration, the correction in both kernel forms
// and the ".lvf" file, read back independently and refused when truncated or oversized.
#include "pipeline/BlackLevel.h"
#include "pipeline/LightAvgTable.h"
#include "pipeline/PixelPaths.h"

#include "PythonCheck.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using Frame = std::vector<BYTE>;

TEST(BlackLevel, SubtractsTheOffsetAndStretchesToFullScale)
{
    // Entry 128 at offset 16 is worked out like entry 17: 112 x 273 + 128 = 30704, and >> 8 gives
    // 119. Offset 255 leaves no range above it, so 255 - offset is 0 and cannot be divided by; the
    // entry is 0.
    const struct {
        int offset;
        int index;
        int value;
    } cases[] = {
        {16, 0, 0},     {16, 16, 0},    {16, 17, 1}, // (65280 / 239 + 128) >> 8
        {16, 128, 119}, {16, 255, 255}, {0, 0, 0},     {0, 77, 77},
        {0, 255, 255},  {255, 255, 0},  {200, 201, 5},
    };
    for (const auto& c : cases) {
        pp::ByteLut table;
        pp::BuildBlackLevelTable(table, c.offset);
        EXPECT_EQ(table[c.index], c.value) << "offset " << c.offset << " entry " << c.index;
    }
    pp::ByteLut table;
    pp::BuildBlackLevelTable(table, 10);
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(table[i], table[i - 1]);
    }
    // With offset 10 the samples 5 and 10 fall to 0, and 11 gives (65280 / 245 + 128) >> 8 = 1.
    Frame raw = {5, 10, 11, 255};
    pp::ApplyBlackLevel(table, raw.data(), 4, 1);
    EXPECT_EQ(raw, (Frame{0, 0, 1, 255}));
}

TEST(LightAvg, UniformFrameGivesUnityGains)
{
    const int w = 64;
    const int h = 48; // the central half holds 16 x 12 cells
    const Frame raw(w * h, 100);
    std::vector<SHORT> table(w * h, 0);
    ASSERT_TRUE(pp::CalibrateLightAvg(w, h, raw.data(), table.data()));
    // A gain of 64 stands for 1.0, so a flat frame is left as it is.
    for (SHORT gain : table) {
        ASSERT_EQ(gain, 64) << "target (6 x 100 + 3 x 100 + 100) / 10 x 64 = 6400, gain 6400 / 100";
    }
}

TEST(LightAvg, GainsFlattenTheFrameToTheTarget)
{
    const int w = 16;
    const int h = 8;
    Frame raw(w * h, 50);
    // Both odd samples lie in row 0, outside the central half (rows 2 to 5) that sets the target,
    // so the target stays 50 x 64 = 3200 and the gain for 200 is 3200 / 200 = 16.
    raw[3] = 0;
    raw[5] = 200;
    std::vector<SHORT> table(w * h, 0);
    ASSERT_TRUE(pp::CalibrateLightAvg(w, h, raw.data(), table.data()));
    EXPECT_EQ(table[0], 3200 / 50);
    EXPECT_EQ(table[3], 3200) << "a zero sample takes the target itself";
    EXPECT_EQ(table[5], 16);
    pp::ApplyLightAvg(w, h, raw.data(), table.data());
    EXPECT_EQ(raw[0], 50);
    EXPECT_EQ(raw[5], 50);
}

TEST(LightAvg, CorrectionClampsAndBothFormsAgree)
{
    // Worked out as sample x gain / 64: 200 x 128 / 64 = 400 is clamped to 255, 100 x -64 / 64 =
    // -100 to 0, and 10 x 32767 / 64 = 5119 to 255.
    const BYTE samples[] = {200, 200, 100, 10};
    const SHORT gains[] = {128, 64, -64, 32767};
    Frame one(samples, samples + 4);
    pp::ApplyLightAvgRow(one.data(), gains, 4);
    EXPECT_EQ(one, (Frame{255, 200, 0, 255}));

    // A row of 37 is no multiple of 8 or 16, so a vector loop has a tail in every row. The random
    // gains cover negative and very large values.
    const int w = 37;
    const int h = 5;
    std::mt19937 random(2);
    Frame raw(w * h);
    std::vector<SHORT> table(w * h);
    for (int i = 0; i < w * h; ++i) {
        raw[i] = static_cast<BYTE>(random());
        table[i] = static_cast<SHORT>(random());
    }
    Frame fast = raw;
    Frame rows = raw;
    Frame scalar = raw;
    pp::SetFastPixelPaths(true);
    pp::ApplyLightAvg(w, h, fast.data(), table.data());
    pp::ApplyLightAvgFrame(w, h, rows.data(), table.data());
    pp::SetFastPixelPaths(false);
    pp::ApplyLightAvg(w, h, scalar.data(), table.data());
    pp::SetFastPixelPaths(true);
    EXPECT_EQ(fast, scalar);
    EXPECT_EQ(rows, scalar);
}

// A device object's table with a small maximum size: 16 x 8, so 10 x 16 x 3 = 480 entries and a
// file of 480 bytes.
class LightAvgFile : public ::testing::Test {
protected:
    static constexpr int kW = 16;
    static constexpr int kH = 8;
    // Used both as the number of entries and as the size of the file in bytes. At two bytes an
    // entry the file holds the first 240 entries, which covers the 128 of a 16 x 8 frame.
    static constexpr size_t kFileBytes = (kH + 2) * kW * 3;

    void SetUp() override
    {
        m_table.SetMaximumSize(kW, kH);
        m_table.SetDefaultFile(m_dir.WidePath("6_qm.lvf"));
    }

    testsupport::TempDir m_dir;
    pp::LightAvgTable m_table;
};

TEST_F(LightAvgFile, CalibrationWritesTheTableThatPythonReadsBack)
{
    // ResetLightAvgTable asks for a calibration, and CalibrateLightAvg carries it out and clears
    // that request.
    ASSERT_EQ(m_table.ResetLightAvgTable(), 0);
    ASSERT_TRUE(m_table.CalibrationRequested());
    Frame raw(kW * kH);
    for (int i = 0; i < kW * kH; ++i) {
        // The samples run from 40 to 129, so none is 0 and the gains vary over the frame.
        raw[i] = static_cast<BYTE>(40 + i % 90);
    }
    m_table.CalibrateLightAvg(kW, kH, raw.data());
    EXPECT_FALSE(m_table.CalibrationRequested());
    const std::vector<SHORT> table = m_table.Snapshot();
    ASSERT_EQ(table.size(), kFileBytes);
    EXPECT_EQ(table[kW * kH], 64) << "entries never computed hold 64";

    const auto file = pipelinetest::ReadShortsWithPython(m_dir.Path().string() + "/6_qm.lvf");
    if (!file) {
        GTEST_SKIP() << "no " << pipelinetest::kPython << ": the file is not read back";
    }
    EXPECT_EQ(file->bytes, kFileBytes);
    ASSERT_EQ(file->values.size(), kFileBytes / 2);
    for (size_t i = 0; i < kFileBytes / 2; ++i) {
        ASSERT_EQ(file->values[i], table[i]) << "entry " << i;
    }
}

TEST_F(LightAvgFile, SaveAndLoadRoundTrip)
{
    ASSERT_EQ(m_table.ResetLightAvgTable(), 0);
    Frame raw(kW * kH, 80);
    // One dark sample gives entry 7 a gain of 80 x 64 / 20 = 256, so the comparison cannot pass on
    // neutral gains alone.
    raw[7] = 20;
    m_table.CalibrateLightAvg(kW, kH, raw.data());
    const std::wstring copy = m_dir.WidePath("copy.lvf");
    EXPECT_EQ(m_table.SaveLightAVGTable(copy.c_str()), 0);
    const std::vector<SHORT> saved = m_table.Snapshot();

    pp::LightAvgTable other;
    other.SetMaximumSize(kW, kH);
    bool accepted = false;
    EXPECT_EQ(other.LoadLightAVGTable(copy.c_str(), &accepted), 0);
    EXPECT_TRUE(accepted);
    const std::vector<SHORT> loaded = other.Snapshot();
    ASSERT_EQ(loaded.size(), saved.size());
    // The file carries the first 240 entries, so only these are compared.
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + kFileBytes / 2, loaded.begin()));
}

// Files of any size but the layout's are refused: the table is neither overrun nor half-filled,
// and an existing table goes back to the neutral gains.
TEST_F(LightAvgFile, TruncatedAndOversizedFilesAreRefused)
{
    // 479, 481, 9600 and 0 bytes against the 480 expected. The filler would read as gains of
    // 0x7F7F = 32639, so even one entry taken from the file shows.
    for (size_t size : {kFileBytes - 1, kFileBytes + 1, kFileBytes * 20, size_t{0}}) {
        const std::wstring path = m_dir.WriteFile("bad.lvf", std::string(size, '\x7f'));
        pp::LightAvgTable table;
        table.SetMaximumSize(kW, kH);
        ASSERT_EQ(table.ResetLightAvgTable(), 0);
        Frame raw(kW * kH, 30);
        table.CalibrateLightAvg(kW, kH, raw.data()); // gains 3 * ... away from 64
        // Starts as true so that the call itself has to write false; the return value is 0 even
        // for a refused file.
        bool accepted = true;
        EXPECT_EQ(table.LoadLightAVGTable(path.c_str(), &accepted), 0);
        EXPECT_FALSE(accepted) << size;
        for (SHORT gain : table.Snapshot()) {
            ASSERT_EQ(gain, 64) << "size " << size;
        }

        // The same file again, now as the default file of an object without a table, which must
        // also end up with neutral gains.
        pp::LightAvgTable fresh;
        fresh.SetMaximumSize(kW, kH);
        fresh.SetDefaultFile(path);
        ASSERT_EQ(fresh.LoadLightAvgTable(), 0);
        for (SHORT gain : fresh.Snapshot()) {
            ASSERT_EQ(gain, 64) << "default file of size " << size;
        }
    }
    bool accepted = true;
    EXPECT_EQ(m_table.LoadLightAVGTable(m_dir.WidePath("missing.lvf").c_str(), &accepted), 0);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(m_table.Snapshot().empty()) << "no table is made for a file that cannot be opened";
}

TEST_F(LightAvgFile, DefaultFileIsLoadedOnceAndTheFlagFollows)
{
    std::string bytes(kFileBytes, '\0');
    for (size_t i = 0; i < kFileBytes; i += 2) {
        // The low byte comes first, so each entry is 32, and 100 x 32 / 64 = 50.
        bytes[i] = 32; // gain 0.5 everywhere
    }
    m_dir.WriteFile("6_qm.lvf", bytes);
    EXPECT_EQ(m_table.EnableLightAvg(TRUE), 0);
    EXPECT_TRUE(m_table.Enabled());
    Frame raw(kW * kH, 100);
    m_table.ApplyLightAvgFrame(kW, kH, raw.data());
    EXPECT_EQ(raw[0], 50);
    // The file on disk now holds zero gains; a second load would show as 0 where the old 32 is
    // expected.
    m_dir.WriteFile("6_qm.lvf", std::string(kFileBytes, '\0'));
    EXPECT_EQ(m_table.EnableLightAvg(FALSE), 0);
    EXPECT_FALSE(m_table.Enabled());
    EXPECT_EQ(m_table.Snapshot()[0], 32) << "the table is loaded only once";
    m_table.ResetToNeutral();
    EXPECT_EQ(m_table.Snapshot()[0], 64);

    Frame big((kW + 8) * (kH + 20), 100);
    m_table.ApplyLightAvg(kW + 8, kH + 20, big.data()); // larger than the table: left alone
    EXPECT_EQ(big[0], 100);
}

} // namespace
