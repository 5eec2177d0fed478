// Which simulated cameras a list or a settings file plugs in.
#include "simcam/CameraModel.h"

#include "core/StringConv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace outside::simcam {
namespace {

// Every value but the rate depends on the type, so a test can tell which model an entry started
// from: type 3 gives "Model 3" at 300 x 150.
CameraModel ModelOf(int type)
{
    CameraModel model;
    model.name = L"Model " + std::to_wstring(type);
    model.width = 100 * type;
    model.height = 50 * type;
    model.fps = 10;
    return model;
}

// The 2 is the type of an entry that names none, as the second camera of the first test shows.
constexpr PlugSource kSource{"SIMCAM_TEST_CAMERAS", L"SimcamTest.ini", 2, ModelOf};

TEST(CameraModel, AnEntryStartsFromTheModelOfItsTypeAndAppliesItsKeys)
{
    // Semicolons part the cameras and commas their keys. The blanks around them do not count, the
    // empty entry between the two semicolons adds no camera, and a type may be hexadecimal.
    auto cameras = ParseCameraList(
        L"type=3 ; fps=25,mono=1 ;; type=0x5001,size=64x48,modes=5,name=Left bench", kSource);
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0].deviceType, 3);
    EXPECT_EQ(cameras[0].name, L"Model 3");
    EXPECT_EQ(cameras[0].width, 300);
    EXPECT_EQ(cameras[1].deviceType, 2);
    EXPECT_EQ(cameras[1].fps, 25);
    EXPECT_TRUE(cameras[1].monochrome);
    EXPECT_EQ(cameras[2].deviceType, 0x5001);
    EXPECT_EQ(cameras[2].width, 64);
    EXPECT_EQ(cameras[2].height, 48);
    EXPECT_EQ(cameras[2].modeCount, 5);
    EXPECT_EQ(cameras[2].name, L"Left bench");
}

TEST(CameraModel, EntriesThatDoNotParseAreLeftOut)
{
    // One bad key drops its whole entry: values just out of range (fps 0 and 241), half a size, an
    // unknown key, a key without a value.
    for (const wchar_t* entry :
         {L"fps=0", L"fps=241", L"size=8x8", L"size=9000x100", L"size=64", L"mono=2", L"modes=17",
          L"colour=1", L"type=x", L"fps", L"name="}) {
        EXPECT_TRUE(ParseCameraList(entry, kSource).empty()) << platform::core::WideToUtf8(entry);
    }
    // A bad entry does not take its neighbour with it.
    EXPECT_EQ(ParseCameraList(L"fps=0;type=1", kSource).size(), 1u);
}

TEST(CameraModel, TheVariableWinsOverTheFileAndNeitherPlugsInNone)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("simcam_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::wstring folderText = folder.wstring() + L"/";
    // A variable inherited from the shell would win over the file and spoil the checks below.
    unsetenv(kSource.environmentName);
    EXPECT_TRUE(PluggedCameras(kSource, folderText).empty());

    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. The missing Camera2 does not end the list, and Camera4 is dropped for its rate,
    // which leaves two.
    std::ofstream(folder / "SimcamTest.ini") << "[Camera1]\ntype=4\nfps=20\n[Camera3]\nmono=1\n"
                                                "[Camera4]\nfps=nine\n";
    auto fromFile = PluggedCameras(kSource, folderText);
    ASSERT_EQ(fromFile.size(), 2u);
    EXPECT_EQ(fromFile[0].deviceType, 4);
    EXPECT_EQ(fromFile[0].fps, 20);
    EXPECT_TRUE(fromFile[1].monochrome);

    setenv(kSource.environmentName, "", 1);
    EXPECT_TRUE(PluggedCameras(kSource, folderText).empty());
    setenv(kSource.environmentName, "type=1", 1);
    // The file still lists two cameras, so a count of one shows that the variable replaces the
    // file's list and does not add to it.
    EXPECT_EQ(PluggedCameras(kSource, folderText).size(), 1u);
    unsetenv(kSource.environmentName);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace outside::simcam
