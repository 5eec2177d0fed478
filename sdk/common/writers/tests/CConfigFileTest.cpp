// CConfigFile over a private-profile file in a test folder.
#include "writers/CConfigFile.h"

#include <testsupport/TempDir.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Runs CConfigFile against real files in a temporary folder. The constructor takes only a file
// name; SetFileFolder completes the path that Exists, Create, WriteInt and ReadInt then work on.
// The tests cover the full int range, a folder given without its final separator, and paths where
// nothing can be stored, in which case ReadInt hands back the caller's default.
TEST(CConfigFileTest, IntegersRoundTripThroughTheFileInTheFolder)
{
    testsupport::TempDir folder;
    CConfigFile config(L"AWB.ini");
    config.SetFileFolder(folder.WidePath("").c_str());
    EXPECT_EQ(std::wstring(config.GetPath()), folder.WidePath("AWB.ini"));
    EXPECT_FALSE(config.Exists());
    ASSERT_TRUE(config.Create());
    EXPECT_TRUE(config.Exists());
    EXPECT_EQ(folder.ReadFile("AWB.ini"), "");

    // Neither 12345 nor the default -99 is in the list, so a read that fell back or left its
    // target alone would show. INT_MIN comes last because the text check after the loop looks for
    // it.
    for (int value : {0, 1, -1, 417, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(config.WriteInt(value, L"AWB7", L"RValue"));
        int read = 12345;
        EXPECT_EQ(config.ReadInt(&read, L"AWB7", L"RValue", -99), value);
        EXPECT_EQ(read, value);
    }
    EXPECT_NE(folder.ReadFile("AWB.ini").find("RValue=-2147483648"), std::string::npos);

    int missing = 0;
    EXPECT_EQ(config.ReadInt(&missing, L"AWB7", L"GValue", 64), 64);
    EXPECT_EQ(missing, 64);
    // The out pointer may be null; the result is still returned.
    EXPECT_EQ(config.ReadInt(nullptr, L"AWB8", L"RValue", 7), 7);
}

TEST(CConfigFileTest, TheGigEFileNameAndAFolderWithoutItsSeparator)
{
    testsupport::TempDir folder;
    CConfigFile config(L"QMGE.ini");
    std::wstring path = folder.WideFolder();
    path.pop_back();
    config.SetFileFolder(path.c_str());
    EXPECT_EQ(std::wstring(config.GetPath()), folder.WidePath("QMGE.ini"));
    // No Create call comes first: WriteInt itself brings the file into being.
    ASSERT_TRUE(config.WriteInt(20, L"BadPixel", L"Threshold"));
    EXPECT_TRUE(config.Exists());
    EXPECT_EQ(config.ReadInt(nullptr, L"BadPixel", L"Threshold", 0), 20);
}

TEST(CConfigFileTest, WithoutAFolderOrInAMissingOneNothingIsWritten)
{
    CConfigFile unset(L"AWB.ini");
    EXPECT_FALSE(unset.Exists());
    EXPECT_FALSE(unset.Create());
    EXPECT_FALSE(unset.WriteInt(1, L"AWB1", L"RValue"));
    EXPECT_EQ(unset.ReadInt(nullptr, L"AWB1", L"RValue", 5), 5);

    testsupport::TempDir folder;
    CConfigFile missing(L"AWB.ini");
    missing.SetFileFolder(folder.WidePath("no/such/folder").c_str());
    EXPECT_FALSE(missing.Create());
    EXPECT_FALSE(missing.WriteInt(1, L"AWB1", L"RValue"));
    EXPECT_FALSE(missing.Exists());
}

} // namespace
