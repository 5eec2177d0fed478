// The per-sensor colour file: defaults of missing sections and keys, reading and writing.
#include "pipeline/SensorColorFile.h"

#include "testsupport/TempDir.h"
#include "win32/file.h"

#include <gtest/gtest.h>

namespace pp = pixlynx::pipeline;

namespace {

// Compares field by field so that a failure names the coefficient. The braced values in the tests
// follow this same order.
void ExpectParams(const pp::SensorColorParams& got, const pp::SensorColorParams& want)
{
    EXPECT_EQ(got.m_nRr, want.m_nRr);
    EXPECT_EQ(got.m_nRg, want.m_nRg);
    EXPECT_EQ(got.m_nGr, want.m_nGr);
    EXPECT_EQ(got.m_nGg, want.m_nGg);
    EXPECT_EQ(got.m_nBr, want.m_nBr);
    EXPECT_EQ(got.m_nBg, want.m_nBg);
    EXPECT_EQ(got.m_nBlkOffset, want.m_nBlkOffset);
}

// The path is made but no file is written there. The MT300C and MT500C defaults differ in the
// black offset alone, 16 against 10.
TEST(SensorColorFile, MissingFileGivesEachSectionItsDefaults)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WidePath("DllCfgFile.ini");
    ExpectParams(pp::LoadParamFromIni(pp::kSectionMT300C, file.c_str()),
                 {367, -80, -34, 332, 21, -100, 16});
    ExpectParams(pp::LoadParamFromIni(pp::kSectionMT500C, file.c_str()),
                 {367, -80, -34, 332, 21, -100, 10});
    ExpectParams(pp::LoadParamFromIni(pp::kSectionON500C, file.c_str()),
                 {382, -139, -119, 378, -41, -170, 0});
}

// Gg=65536 is 0x10000, whose low 16 bits are 0, and BlkOffset=257 is 0x101, whose low byte is 1.
// Rg, Gr and Br are absent and take the section's defaults.
TEST(SensorColorFile, ReadsKeysKeepsTheLowBitsAndFillsMissingKeys)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WriteFile(
        "DllCfgFile.ini", "[MT300C]\r\nRr=300\r\nGg=65536\r\nBg=-2\r\nBlkOffset=257\r\n");
    ExpectParams(pp::LoadParamFromIni(pp::kSectionMT300C, file.c_str()),
                 {300, -80, -34, 0, 21, -2, 1});
}

// Text without leading digits gives the default, as do an empty value and an absent key. A leading
// space is skipped, so Gr is -40, and 12x is read up to the x as 12.
TEST(SensorColorFile, DamagedValuesGiveTheDefaults)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WriteFile(
        "DllCfgFile.ini", "[MT500C]\r\nRr=abc\r\nRg=\r\nGr= -40\r\nGg=12x\r\nBlkOffset=??\r\n");
    ExpectParams(pp::LoadParamFromIni(pp::kSectionMT500C, file.c_str()),
                 {367, -80, -40, 12, 21, -100, 10});
}

TEST(SensorColorFile, WrittenValuesReadBack)
{
    testsupport::TempDir dir;
    const std::wstring file = dir.WidePath("DllCfgFile.ini");
    const pp::SensorColorParams params{400, -120, -50, 310, 9, -77, 200};
    // Saving takes the section as a literal and loading takes the constant, so this also ties
    // kSectionMT500C to the name in the file.
    EXPECT_TRUE(pp::SaveParamToIni(L"MT500C", params, file.c_str()));
    ExpectParams(pp::LoadParamFromIni(pp::kSectionMT500C, file.c_str()), params);
    const std::string text = dir.ReadFile("DllCfgFile.ini");
    EXPECT_NE(text.find("Rg=-120"), std::string::npos) << text;
    EXPECT_NE(text.find("BlkOffset=200"), std::string::npos) << text;
}

TEST(SensorColorFile, DefaultPathIsInTheCurrentFolder)
{
    testsupport::TempDir dir;
    // The current folder belongs to the whole process, so it is remembered here and put back
    // before the checks.
    wchar_t previous[4096];
    ASSERT_GT(GetCurrentDirectoryW(4096, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.WideFolder().c_str()));
    dir.WriteFile("DllCfgFile.ini", "[ON500C]\r\nBr=-5\r\n");
    const pp::SensorColorParams got = pp::LoadParamFromIni(pp::kSectionON500C);
    SetCurrentDirectoryW(previous);
    // Br comes from the file and Rr from the ON500C defaults, so the file was found without a
    // path.
    EXPECT_EQ(got.m_nBr, -5);
    EXPECT_EQ(got.m_nRr, 382);
}

} // namespace
