// The counting grid plate's keys on a temporary "scale.ini".
#include "CCountGridSettings.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test writes ini text into the fixture's temporary folder, opens a CCountGridSettings on the
// returned path and checks what Read and Write make of the keys. Index n goes with section
// [scl_n], and index 0 is the entry named Default, which can be read even without a section. Text
// turns a CString into a std::wstring, so the checks compare characters with wide literals.
std::wstring Text(const CString& s)
{
    return s.GetString();
}

class CountGridSettings : public ::testing::Test {
protected:
    std::wstring Write(const std::string& text) { return m_dir.WriteFile("scale.ini", text); }
    testsupport::TempDir m_dir;
};

TEST_F(CountGridSettings, ReadsDefaultsAndTheCalibrationsKeys)
{
    // The two sections complement each other: the first lacks the grid keys, the second lacks
    // resolution, value and unit.
    const std::wstring path = Write("[Scale]\nCount=2\n"
                                    "[scl_1]\nName=Obj10\nReso=2592*1944\nValue=0.5\nUnit=um\n"
                                    "[scl_2]\nName=Obj40\nGridW=30\nGridH=20\nGColor=255\n");
    CCountGridSettings settings(path.c_str());
    // Count leaves out Default, so a count of 2 means indexes 0 to 2 can be read.
    EXPECT_EQ(settings.CalibrationCount(), 2);
    EXPECT_EQ(Text(settings.CalibrationName(0)), L"Default");
    EXPECT_EQ(Text(settings.CalibrationName(2)), L"Obj40");

    const CCountGridSettings::Calibration none = settings.Read(1); // no grid keys
    EXPECT_EQ(none.gridWidth, 10.0f);
    EXPECT_EQ(none.gridHeight, 10.0f);
    EXPECT_EQ(none.color, 0xFFFFFFu);
    EXPECT_EQ(Text(none.resolution), L"2592*1944");
    EXPECT_EQ(Text(none.unit), L"um");
    const CCountGridSettings::Calibration set = settings.Read(2);
    EXPECT_EQ(set.gridWidth, 30.0f);
    EXPECT_EQ(set.gridHeight, 20.0f);
    EXPECT_EQ(set.color, 255u);
    const CCountGridSettings::Calibration fallback = settings.Read(0);
    EXPECT_EQ(Text(fallback.resolution), L"0*0");
    EXPECT_EQ(Text(fallback.value), L"1.0");
    EXPECT_EQ(Text(fallback.unit), L"null");
}

TEST_F(CountGridSettings, UnreadableSizesGiveTheDefaults)
{
    // Width 7 would be usable alone, but width and height are accepted only as a pair.
    const std::wstring path = Write("[scl_1]\nGridW=abc\nGridH=inf\n[scl_2]\nGridW=7\nGridH=-3\n");
    CCountGridSettings settings(path.c_str());
    EXPECT_EQ(settings.Read(1).gridHeight, 10.0f);
    EXPECT_EQ(settings.Read(2).gridWidth, 10.0f); // a bad height resets both
}

TEST_F(CountGridSettings, WritesOnlySizesOfAtLeastOne)
{
    const std::wstring path = Write("[Scale]\nCount=0\n");
    CCountGridSettings settings(path.c_str());
    // The height of 5 is fine; the width below 1 alone refuses the call, before any key reaches
    // the file.
    EXPECT_FALSE(settings.Write(0, 0.5f, 5.0f, RGB(1, 2, 3)));
    EXPECT_EQ(m_dir.ReadFile("scale.ini"), "[Scale]\nCount=0\n"); // nothing written
    // 12.5 and 8 have exact binary forms, so they survive the trip through text and can be
    // compared with EXPECT_EQ.
    ASSERT_TRUE(settings.Write(0, 12.5f, 8.0f, RGB(1, 2, 3)));
    const CCountGridSettings::Calibration c = settings.Read(0); // the entry "Default": scl_0
    EXPECT_EQ(c.gridWidth, 12.5f);
    EXPECT_EQ(c.gridHeight, 8.0f);
    EXPECT_EQ(c.color, RGB(1, 2, 3));
    EXPECT_NE(m_dir.ReadFile("scale.ini").find("[scl_0]"), std::string::npos);
}

} // namespace
