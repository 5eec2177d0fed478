// The test doubles of the camera objects and the analysis features record what their callers
// do and answer as scripted, through the interfaces the shell and the workspace compile against.
#include "NeighbourDoubles.h"
#include "CCameraDevice.h"
#include "CDxfOverlay.h"
#include "CExportFileList.h"
#include "COfficeExporter.h"
#include "CPictureProcessor.h"
#include "FakeCameraDevice.h"
#include "IniSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testdoubles::FakeCameraDevice;
using ::testing::ElementsAre;

// Checks that the doubles can take the place of the camera and the analysis features: calls made
// through the real interfaces return scripted answers and land, in order, as text in a record. The
// camera double keeps its own record, while the others share one script and one record that their
// fixture resets. Each test ends by comparing the whole record, so a recorded call added, dropped
// or moved in the test body must be changed in that list too.
TEST(FakeCameraDevice, KeepsTheSharedRulesAndRecordsCommands)
{
    bool destroyed = false;
    auto fake = std::make_unique<FakeCameraDevice>(CAMERA_KIND_CMOS);
    // The double reports its destruction through this pointer. The flag is declared before the
    // double and so outlives it, even if a failed ASSERT leaves the test early.
    fake->destroyed = &destroyed;
    fake->SetResolutions({{1280, 960}, {640, 480}});
    CCameraDevice* camera = fake.get();

    // The refused call still enters the record, which is why SetTimedSnapshot(1,2.5) stands there
    // twice: first without preview and answered 0, then with preview and answered 1.
    EXPECT_EQ(camera->SetTimedSnapshot(1, 2.5f), 0) << "no live video";
    camera->StartPreview(nullptr);
    EXPECT_TRUE(camera->IsPreviewing());
    EXPECT_EQ(camera->SetTimedSnapshot(1, 2.5f), 1);
    EXPECT_TRUE(camera->IsTimedSnapshotOn());

    // Two resolutions are set, so the valid indices are 0 and 1. Index 2 is recorded as passed,
    // but reading the resolution back gives the first entry, 1280 wide.
    camera->SetSnapshotResolution(2, 1000, 1000);
    const SnapshotResolution fallback = camera->GetSnapshotResolution();
    EXPECT_EQ(fallback.index, 0);
    EXPECT_EQ(fallback.width, 1280);
    camera->SetSnapshotResolution(1, 640, 480);
    EXPECT_EQ(camera->GetSnapshotResolution().index, 1);
    int count = 0;
    ResolutionEntry* list = camera->GetResolutionList(&count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[1].label, L"640 * 480");

    EXPECT_EQ(camera->SetCrossLineCount(5), 1);
    // Asking for fewer lines succeeds and changes nothing, so after 5 and then 2 the indices 0 to
    // 4 stay valid: index 4 is accepted below, while index 5 gives 0 and a null pointer.
    EXPECT_EQ(camera->SetCrossLineCount(2), 1);
    EXPECT_EQ(camera->GetCrossLineCount(), 5) << "the list never shrinks";
    EXPECT_EQ(camera->SetCrossLine(4, 7, 1, 0, 100, 50, RGB(1, 2, 3), 30), 1);
    EXPECT_EQ(camera->SetCrossLine(5, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(camera->GetCrossLine(5), nullptr);
    // The colour went in as one value, RGB(1, 2, 3) = 1 + 2 * 256 + 3 * 65536 = 197121, the number
    // in the record; B is its third byte, 3.
    const CrossLineInfo line = *camera->GetCrossLine(4);
    EXPECT_EQ(line.OffX, 100);
    EXPECT_EQ(line.B, 3);

    CIniSettings settings;
    settings.path = L"/params/CMOS/set.ini";
    camera->LoadParamFile(settings);
    // The top, 40, lies below the bottom, 20. The record must show the rectangle as it was passed,
    // not normalised.
    camera->DoAutoExposureInRegion(CRect(10, 40, 30, 20));
    EXPECT_THAT(fake->calls,
                ElementsAre("SetTimedSnapshot(1,2.5)", "StartPreview()", "SetTimedSnapshot(1,2.5)",
                            "SetSnapshotResolution(2,1000,1000)",
                            "SetSnapshotResolution(1,640,480)", "SetCrossLineCount(5)",
                            "SetCrossLineCount(2)", "SetCrossLine(4,7,1,0,100,50,197121,30)",
                            "SetCrossLine(5,0,0,0,0,0,0,0)", "LoadParamFile(/params/CMOS/set.ini)",
                            "DoAutoExposureInRegion(10,40,30,20)"));

    // Destroying the double comes last, because the record compared above belongs to it and camera
    // points to it.
    fake.reset();
    EXPECT_TRUE(destroyed);
}

// Script and record are shared by all tests, so they are reset on both sides: a pictureResult left
// at false would make a later test's picture calls fail.
class NeighbourDoubles : public ::testing::Test {
protected:
    void SetUp() override { testdoubles::ResetNeighbours(); }
    void TearDown() override { testdoubles::ResetNeighbours(); }
};

TEST_F(NeighbourDoubles, AnswerFromTheScriptAndRecordWhatCallersSet)
{
    CPictureProcessor processor;
    // Only the address matters: the test compares it with lastPicture. No CxImage lies behind it,
    // so it must not be dereferenced.
    CxImage* picture = reinterpret_cast<CxImage*>(&processor);
    EXPECT_TRUE(processor.Blur(picture));
    // The script takes effect from the next call on: Blur above answered true, Rotate below
    // answers false, and both are in the record.
    testdoubles::Script().pictureResult = false;
    EXPECT_FALSE(processor.Rotate(picture));
    EXPECT_EQ(testdoubles::Script().lastPicture, picture);

    COfficeExporter exporter;
    EXPECT_EQ(exporter.m_nInsertPosition, 14);
    exporter.m_fPictureScale = -100.0f;
    exporter.m_nTemplateNumber = 1;
    // The call's record entry includes the public fields, -100 for the scale and 1 for the
    // template, so they must be set before the export is called.
    exporter.ExportToWord(L"/x/20240305070809.doc", L"/x/pic_T.bmp");

    CDxfOverlay overlay;
    EXPECT_EQ(overlay.m_strCalibrationUnit, L"mm");
    // Likewise read at the time of the call: the Draw entry ends in 0.25 and cm, not in the
    // default unit checked above.
    overlay.m_fCalibrationValue = 0.25f;
    overlay.m_strCalibrationUnit = L"cm";
    overlay.Draw(nullptr, 2.0f, 5, 6, RGB(255, 0, 0));

    CExportFileList files;
    files.Rescan();

    EXPECT_THAT(testdoubles::NeighbourCalls(),
                ElementsAre("CPictureProcessor::Blur()", "CPictureProcessor::Rotate()",
                            "COfficeExporter::ExportToWord(/x/20240305070809.doc,/x/pic_T.bmp,0,"
                            "-100,1,0)",
                            "CDxfOverlay::Draw(2,5,6,255,0.25,cm)", "CExportFileList::Rescan()"));
}

} // namespace
