// CIniSettings over a settings file in a private program folder, and the application object's
// program folder and settings path.
#include "IniSettings.h"
#include "LumivueApp.h"

#include "core/Paths.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Points theApp at a temporary folder of the test's own, so Config.ini starts out missing and the
// real settings file is not touched.
class IniSettings : public ::testing::Test {
protected:
    void SetUp() override { theApp.SetAppFolderForTesting(m_dir.WideFolder().c_str()); }
    // theApp outlives the test, so it must not keep the folder of m_dir, which ends with the
    // fixture.
    void TearDown() override { theApp.SetAppFolderForTesting(CString()); }

    std::string Config() const { return m_dir.ReadFile("Config.ini"); }

    testsupport::TempDir m_dir;
};

TEST(LumivueApp, ProgramFolderAndConfigPath)
{
    const CString folder = theApp.GetAppFolder();
    EXPECT_EQ(std::wstring(folder.GetString()), platform::core::ProgramFolder());
    ASSERT_GT(folder.GetLength(), 0);
    EXPECT_EQ(folder[folder.GetLength() - 1], L'/');
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(std::wstring(folder)) /
                                        "lumivue_shell_tests"));

    // Emptied so that the next call has to fill the member again; the check after it looks at that
    // side effect.
    theApp.m_strConfigPath.Empty();
    EXPECT_EQ(theApp.GetConfigPath(), folder + L"Config.ini");
    EXPECT_EQ(theApp.m_strConfigPath, folder + L"Config.ini");
    EXPECT_EQ(theApp.m_settings.path, folder + L"Config.ini") << "set when theApp was built";
}

TEST_F(IniSettings, StartsAtConfigIniOfTheProgramFolder)
{
    CIniSettings settings;
    EXPECT_EQ(std::wstring(settings.path), m_dir.WideFolder() + L"Config.ini");
    EXPECT_TRUE(settings.scratch.IsEmpty());
    EXPECT_EQ(theApp.m_strConfigPath, settings.path);
}

TEST_F(IniSettings, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    CIniSettings settings;
    int number = 0;
    BYTE byte = 0;
    // Differs from the 0.0f a missing key gives, so the check below shows that ReadFloat() wrote
    // the variable.
    float value = 9.0f;
    CString text;
    WCHAR face[32];
    EXPECT_EQ(settings.ReadInt(&number, L"Option", L"LAN", 7), 7);
    EXPECT_EQ(number, 7);
    // The return value keeps the full number while the byte gets its low eight bits: 300 - 256 =
    // 44.
    EXPECT_EQ(settings.ReadByte(&byte, L"FSet", L"It", 300), 300);
    EXPECT_EQ(byte, 44);
    settings.ReadFloat(&value, L"Ruler", L"Scale");
    EXPECT_EQ(value, 0.0f);
    // ReadString() takes no default and reports a missing key as the text NULL, which keeps it
    // apart from a key stored with an empty value.
    settings.ReadString(&text, L"Option", L"PicF");
    EXPECT_EQ(text, L"NULL");
    settings.ReadFontFaceName(face, L"FSet", L"Arial", 32);
    EXPECT_STREQ(face, L"Arial");
    EXPECT_FALSE(settings.FileExists());

    EXPECT_TRUE(settings.WriteInt(1, L"Option", L"LAN"));
    EXPECT_TRUE(settings.FileExists());
    EXPECT_EQ(Config(), "[Option]\r\nLAN=1\r\n");
}

TEST_F(IniSettings, NumbersAreWrittenInTheirFixedForms)
{
    CIniSettings settings;
    EXPECT_TRUE(settings.WriteInt(-1, L"Ruler", L"Middle"));
    EXPECT_EQ(settings.scratch, L"-1");
    EXPECT_TRUE(settings.WriteInt(16777215, L"Ruler", L"RulerColor"));
    EXPECT_TRUE(settings.WriteFloat(1.5f, L"Print", L"PScl"));
    EXPECT_EQ(settings.scratch, L"1.500000");
    EXPECT_TRUE(settings.WriteFloat(-0.25f, L"Print", L"PBS"));
    EXPECT_EQ(Config(), "[Ruler]\r\nMiddle=-1\r\nRulerColor=16777215\r\n"
                        "[Print]\r\nPScl=1.500000\r\nPBS=-0.250000\r\n");

    int number = 0;
    float value = 0.0f;
    EXPECT_EQ(settings.ReadInt(&number, L"Ruler", L"RulerColor", 0), 16777215);
    EXPECT_EQ(settings.ReadInt(&number, L"Ruler", L"Middle", 0), -1);
    // 1.5 has an exact binary form, so writing it with six decimals and reading it back loses
    // nothing and an exact comparison is fair.
    settings.ReadFloat(&value, L"Print", L"PScl");
    EXPECT_EQ(value, 1.5f);
}

TEST_F(IniSettings, ReadsOfStoredTexts)
{
    const std::string zeros(99, '0');
    m_dir.WriteFile("Config.ini", "[CLdraw]\r\n"
                                  "Color=300\r\nNeg=-1\r\nWhite=16777215\r\nWord=abc\r\n"
                                  "Float=2.5abc\r\nNotFloat=abc\r\nLongFloat=" +
                                      zeros + "1\r\nEmpty=\r\nLong=" + std::string(150, 'x') +
                                      "\r\nFa=" + std::string(40, 'F') + "\r\n");
    CIniSettings settings;
    // Conversion stops at the first character that does not fit, so 2.5abc gives 2 or 2.5, and abc
    // gives 0 rather than the default. The default 5 shows up just for the missing key. The byte
    // is the low eight bits of the number: -1 and 16777215 both give 255.
    const struct {
        LPCTSTR key;
        int number; // ReadInt and the return of ReadByte
        BYTE byte;
        float value;
    } numbers[] = {
        {L"Color", 300, 44, 300.0f},
        {L"Neg", -1, 255, -1.0f},
        {L"White", 16777215, 255, 16777215.0f},
        {L"Word", 0, 0, 0.0f},
        {L"Float", 2, 2, 2.5f},
        {L"NotFloat", 0, 0, 0.0f},
        {L"LongFloat", 1, 1, 0.0f}, // ReadFloat cuts its 100th character, the 1
        {L"Missing", 5, 5, 0.0f},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
        int number = 0;
        BYTE byte = 0;
        // No row expects 1.0, so a ReadFloat() that left the variable alone would fail.
        float value = 1.0f;
        // The section is spelled CLDraw, cldraw and CLdraw in turn, and the three spellings find
        // the same one.
        EXPECT_EQ(settings.ReadInt(&number, L"CLDraw", c.key, 5), c.number);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(settings.ReadByte(&byte, L"cldraw", c.key, 5), c.number);
        EXPECT_EQ(byte, c.byte);
        settings.ReadFloat(&value, L"CLdraw", c.key);
        EXPECT_EQ(value, c.value);
    }

    CString text;
    settings.ReadString(&text, L"CLDraw", L"Empty");
    EXPECT_EQ(text, L"");
    settings.ReadString(&text, L"CLDraw", L"Long");
    EXPECT_EQ(std::wstring(text), std::wstring(99, L'x'));
    settings.ReadString(&text, L"CLDraw", L"Missing");
    EXPECT_EQ(text, L"NULL");
    WCHAR face[32];
    // No key is passed; the name is found under Fa. Of its 40 characters 31 fit, as the last place
    // of the 32 holds the terminator.
    settings.ReadFontFaceName(face, L"CLDraw", L"Arial", 32);
    EXPECT_EQ(std::wstring(face), std::wstring(31, L'F'));
}

TEST_F(IniSettings, SectionNamesMatchRegardlessOfCase)
{
    CIniSettings settings;
    EXPECT_TRUE(settings.WriteInt(255, L"CLDraw", L"BCBG"));
    // This write goes into the section the first one made, whose spelling CLDraw stays in the
    // file. The text is stored as UTF-8: the bytes e6 b5 8b are its first character, U+6D4B.
    EXPECT_TRUE(settings.WriteString(L"\x6d4b\x91cf \x3bcm", L"CLdraw", L"Unit"));
    int number = 0;
    EXPECT_EQ(settings.ReadInt(&number, L"CLdraw", L"BCBG", 0), 255);
    CString text;
    settings.ReadString(&text, L"CLDraw", L"unit");
    EXPECT_EQ(text, L"\x6d4b\x91cf \x3bcm");
    EXPECT_EQ(Config(), "[CLDraw]\r\nBCBG=255\r\nUnit=\xe6\xb5\x8b\xe9\x87\x8f \xce\xbcm\r\n");
}

TEST_F(IniSettings, DeleteKeyRemovesOnlyWhatExists)
{
    CIniSettings settings;
    settings.WriteInt(1, L"Option", L"NF");
    settings.WriteInt(2, L"Option", L"TH");
    const std::string before = Config();
    // A key that is not there counts as deleted: the call succeeds and the file stays as it was,
    // byte for byte.
    EXPECT_TRUE(settings.DeleteKey(L"Option", L"Missing"));
    EXPECT_EQ(Config(), before);
    EXPECT_TRUE(settings.DeleteKey(L"Option", L"NF"));
    EXPECT_EQ(Config(), "[Option]\r\nTH=2\r\n");
    CString text;
    settings.ReadString(&text, L"Option", L"NF");
    EXPECT_EQ(text, L"NULL");
}

TEST_F(IniSettings, PathCanBePointedAtAnotherFileAndBack)
{
    CIniSettings settings;
    const CString config = settings.path;
    // The next read or write goes to whatever file path names at that moment; no new object is
    // needed.
    settings.path = (m_dir.WideFolder() + L"scale.ini").c_str();
    EXPECT_TRUE(settings.WriteFloat(0.5f, L"scl_0", L"Value"));
    float value = 0.0f;
    settings.ReadFloat(&value, L"scl_0", L"Value");
    EXPECT_EQ(value, 0.5f);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Config.ini"));
    EXPECT_EQ(m_dir.ReadFile("scale.ini"), "[scl_0]\r\nValue=0.500000\r\n");

    settings.path = config;
    // Config.ini does not exist, so 0 is the missing-key result; the 0.5 from the other file has
    // not been carried over.
    settings.ReadFloat(&value, L"scl_0", L"Value");
    EXPECT_EQ(value, 0.0f);
}

TEST_F(IniSettings, CreateEmptyFileCreatesAndTruncates)
{
    CIniSettings settings;
    settings.path = (m_dir.WideFolder() + L"Params/CMOSE/set.ini").c_str();
    EXPECT_FALSE(settings.FileExists());
    EXPECT_FALSE(settings.CreateEmptyFile()) << "its folder is missing";

    std::filesystem::create_directories(m_dir.Path() / "Params/CMOSE");
    EXPECT_TRUE(settings.CreateEmptyFile());
    EXPECT_TRUE(settings.FileExists());
    // Gives the second CreateEmptyFile() something to cut away.
    EXPECT_TRUE(settings.WriteInt(100, L"CMOSE", L"Exposure"));
    EXPECT_TRUE(settings.CreateEmptyFile());
    EXPECT_EQ(m_dir.ReadFile("Params/CMOSE/set.ini"), "");

    // A path longer than the ANSI buffer is refused, not cut to another path.
    const std::string longName(512 - m_dir.Path().string().size(), 'n');
    // Takes the path to 512 characters or more: a folder path of 20 characters gets a name of 492,
    // and a separator stands between them. The folder path itself must be shorter than 512, as the
    // subtraction is unsigned.
    settings.path = (m_dir.WideFolder() + std::wstring(longName.begin(), longName.end())).c_str();
    EXPECT_FALSE(settings.CreateEmptyFile());
}

TEST_F(IniSettings, FailedWriteReturnsZeroAndLeavesTheFile)
{
    CIniSettings settings;
    settings.WriteInt(1, L"Option", L"LAN");
    // Replaces the permissions with read access for the owner, so the file can still be read back
    // for the last check but not opened for writing.
    std::filesystem::permissions(m_dir.Path() / "Config.ini", std::filesystem::perms::owner_read);
    EXPECT_FALSE(settings.WriteInt(2, L"Option", L"LAN"));
    EXPECT_FALSE(settings.WriteFloat(2.0f, L"Option", L"X"));
    EXPECT_FALSE(settings.WriteString(L"x", L"Option", L"Y"));
    EXPECT_FALSE(settings.DeleteKey(L"Option", L"LAN"));
    EXPECT_EQ(Config(), "[Option]\r\nLAN=1\r\n");
}

} // namespace
