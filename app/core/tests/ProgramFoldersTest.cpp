// The program-folder lookups on their own, without the application object: the test override,
// the settings path and the working folders with their fallbacks.
#include "ProgramFolders.h"
#include "IniSettings.h"

#include "core/Paths.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Runs the folder lookups against a temporary folder that stands in for the program folder. The
// override is one value shared by the whole process, so it is set before and cleared after each
// fixture test; otherwise later tests would still see this test's folder. Each test builds its
// CIniSettings in its own body, after SetUp, because the settings path is fixed at construction.
// Stored values then go through a real "Config.ini" in the temporary folder, and the results are
// compared with paths below it.
class ProgramFolders : public ::testing::Test {
protected:
    void SetUp() override { appcore::SetProgramFolderForTesting(Folder()); }
    void TearDown() override { appcore::SetProgramFolderForTesting(CString()); }

    CString Folder() const { return CString(m_dir.WideFolder().c_str()); }

    testsupport::TempDir m_dir;
};

// Uses no fixture, so the override is empty and the real program path is looked up; the expected
// file name ties this test to the name of the test executable.
TEST(ProgramFolder, IsTheProgramFilesFolderWithoutOverride)
{
    const CString folder = appcore::ProgramFolder();
    EXPECT_EQ(std::wstring(folder.GetString()), platform::core::ProgramFolder());
    EXPECT_EQ(appcore::ProgramFilePath(), folder + L"lumivue_core_tests");
    EXPECT_EQ(appcore::ConfigPath(), folder + L"Config.ini");
}

TEST_F(ProgramFolders, OverrideMovesTheFolderAndTheSettings)
{
    EXPECT_EQ(appcore::ProgramFolder(), Folder());
    EXPECT_EQ(appcore::ConfigPath(), Folder() + L"Config.ini");
    CIniSettings settings;
    EXPECT_EQ(settings.path, Folder() + L"Config.ini");
}

// One row of the table: what "PicF" holds before the call and what PictureFolder must answer.
struct FolderCase {
    const char* name;
    const wchar_t* stored;   // the value of the key; nullptr: no key
    bool storedExists;       // whether the stored value names a folder that exists
    const wchar_t* expected; // relative to the program folder
    // True: the fallback must now be stored under the key; false: the settings file must be
    // unchanged.
    bool writtenBack;
};

class WorkingFolders : public ProgramFolders, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(WorkingFolders, SettleOnTheStoredFolderOrTheFallback)
{
    const FolderCase& c = GetParam();
    std::filesystem::create_directories(m_dir.Path() / "kept");
    CIniSettings settings;
    if (c.stored) {
        // An existing folder is stored as a full path below the temporary folder; other values,
        // such as "NULL", are stored literally.
        const CString stored = c.storedExists ? Folder() + c.stored : CString(c.stored);
        settings.WriteString(stored, L"Option", L"PicF");
    }
    // Taken after the value is stored, so that a difference can only come from the lookup.
    const std::string before = m_dir.ReadFile("Config.ini");

    EXPECT_EQ(appcore::PictureFolder(settings), Folder() + c.expected);
    if (c.writtenBack) {
        CString stored;
        settings.ReadString(&stored, L"Option", L"PicF");
        EXPECT_EQ(stored, Folder() + c.expected);
    } else {
        EXPECT_EQ(m_dir.ReadFile("Config.ini"), before);
    }
}

// In the last row the answer gains its "/" but the file keeps the value without it, since only a
// fallback is written back.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkingFolders,
    ::testing::Values(FolderCase{"Missing", nullptr, false, L"Photos/", true},
                      FolderCase{"Null", L"NULL", false, L"Photos/", true},
                      FolderCase{"Gone", L"/nonexistent-folder/", false, L"Photos/", true},
                      FolderCase{"Kept", L"kept/", true, L"kept/", false},
                      FolderCase{"KeptWithoutSeparator", L"kept", true, L"kept/", false}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return param.param.name; });

TEST_F(ProgramFolders, EachWorkingFolderHasItsKeyAndFallback)
{
    CIniSettings settings;
    EXPECT_EQ(appcore::VideoFolder(settings), Folder() + L"Video Capture/");
    EXPECT_EQ(appcore::PictureFolder(settings), Folder() + L"Photos/");
    EXPECT_EQ(appcore::ExportFolder(settings), Folder() + L"Files/");
    CString video, picture, exported;
    // Reading each key back would reveal two lookups that share or swap their keys.
    settings.ReadString(&video, L"Option", L"AviF");
    settings.ReadString(&picture, L"Option", L"PicF");
    settings.ReadString(&exported, L"Option", L"XWF");
    EXPECT_EQ(video, Folder() + L"Video Capture/");
    EXPECT_EQ(picture, Folder() + L"Photos/");
    EXPECT_EQ(exported, Folder() + L"Files/");
}

// The export folder is read whole and created when missing; an empty folder is kept.
TEST_F(ProgramFolders, ExportFolderIsReadWholeAndCreatedWhenMissing)
{
    CIniSettings settings;
    const CString empty = Folder() + L"empty/";
    std::filesystem::create_directories(std::filesystem::path(empty.GetString()));
    settings.WriteString(empty, L"Option", L"XWF");
    // A folder without files still counts as existing, because the search finds its "." entry.
    EXPECT_EQ(appcore::ExportFolder(settings), empty);

    // The 120 letters alone exceed the 99 characters that ReadString returns, so a cut path could
    // not pass the last check.
    const CString deep = Folder() + CString(std::wstring(120, L'd').c_str()) + L"/";
    settings.WriteString(deep, L"Option", L"XWF");
    EXPECT_EQ(appcore::ExportFolder(settings), Folder() + L"Files/")
        << "a folder that is not there falls back";
    EXPECT_TRUE(
        std::filesystem::is_directory(std::filesystem::path((Folder() + L"Files/").GetString())));
    std::filesystem::create_directories(std::filesystem::path(deep.GetString()));
    // Stored again because the fallback above replaced the key's value with the "Files/" path.
    settings.WriteString(deep, L"Option", L"XWF");
    EXPECT_EQ(appcore::ExportFolder(settings), deep) << "longer than 99 characters, kept whole";
}

} // namespace
