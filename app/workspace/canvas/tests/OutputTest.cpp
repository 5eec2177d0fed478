// Output of the canvas: rendering into a file, burning objects into a snapshot, the export
// entries' temporary picture files, the counting object and picture files of a canvas, and
// grid cells from "scale.ini" that are out of range.
#include "CanvasTestSupport.h"

#include "NeighbourDoubles.h"

#include <filesystem>

namespace canvastest {
namespace {

class OutputTest : public CanvasTest {};

TEST_F(OutputTest, RenderToFileTruncatesTheScaledSizeAndBurnsTheObjectsIn)
{
    // The odd sizes show the truncation: 1001 x 0.5 = 500.5 becomes 500, and 801 x 0.5 = 400.5
    // becomes 400.
    auto canvas = LoadedCanvas(WritePicture("big.bmp", 1001, 801, RGB(255, 255, 255)), 1);
    canvas->objects.AddTail(NewLine(100, 100, 900, 100));
    // The display zoom differs from the scale passed to RenderToFile, so the size checks also
    // prove that the zoom does not enter the output.
    canvas->zoom = 2.0f;
    const std::wstring out = m_dir.WidePath("out.bmp");
    ASSERT_TRUE(canvas->RenderToFile(CString(out.c_str()), 1, 0, 0.5f));
    CxImage written;
    ASSERT_TRUE(written.Load(out.c_str(), 0));
    EXPECT_EQ(written.GetWidth(), 500u);
    EXPECT_EQ(written.GetHeight(), 400u);
    // Picture row 100 at scale 0.5 is row 50 from the top (row 349 from the bottom).
    EXPECT_EQ(written.GetPixelColor(250, 349).rgbRed, 0);
    // Rows count from the bottom here, so 345 is row 54 from the top, four rows below the line and
    // still white.
    EXPECT_EQ(written.GetPixelColor(250, 345).rgbRed, 255);
}

TEST_F(OutputTest, ExportPictureNeverOverwritesAUserFile)
{
    // A fixed clock makes the workbook's name predictable, as the name is built from the local
    // time.
    canvas::SetLocalTimeSourceForTesting([] {
        SYSTEMTIME st{};
        st.wYear = 2024;
        st.wMonth = 1;
        st.wDay = 31;
        st.wHour = 23;
        st.wMinute = 59;
        st.wSecond = 59;
        st.wMilliseconds = 123;
        return st;
    });
    canvas::ResetExcelVersionForTesting();
    auto canvas = LoadedCanvas(WritePicture("a.tif", 20, 20, RGB(9, 9, 9), CXIMAGE_FORMAT_TIF), 3);
    // Occupies the first name the export would choose for its temporary picture, so it has to move
    // on to a_T1.bmp.
    m_dir.WriteFile("a_T.bmp", "the user's own file");
    canvas->exportOptions.m_bExportExcelPic = TRUE;
    canvas->exportOptions.exportFolder = CString(m_dir.WideFolder().c_str());
    canvas->ExportToExcel();
    // Put back before the first ASSERT, which could leave the test early and let the fixed clock
    // reach other tests.
    canvas::SetLocalTimeSourceForTesting(nullptr);
    ASSERT_EQ(testdoubles::NeighbourCalls().size(), 1u);
    const std::string call = testdoubles::NeighbourCalls()[0];
    // The two literals join to 202401312359590123: date, time, and the 123 milliseconds written
    // with four digits.
    EXPECT_NE(call.find("20240131235959"
                        "0123.xls,"),
              std::string::npos)
        << call;
    EXPECT_NE(call.find("a_T1.bmp"), std::string::npos) << call;
    EXPECT_EQ(m_dir.ReadFile("a_T.bmp"), "the user's own file");
    // The temporary picture is gone once the export returns, while the user's file above is
    // untouched.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "a_T1.bmp"));
    EXPECT_EQ(canvas->GetExcelVersion(), CString(L"11.0"));
}

TEST_F(OutputTest, BurningObjectsIntoAFilePlacesThemOnTheirPicturePixels)
{
    auto canvas = LoadedCanvas(WritePicture("shown.bmp", 80, 60, RGB(255, 255, 255)), 1);
    canvas->objects.AddTail(NewLine(10, 30, 70, 30));
    // The canvas is drawn at zoom 2 before saving. The line must still land on picture row 30,
    // columns 10 to 70, and not at the doubled window position.
    canvas->zoom = 2.0f;
    canvas->Redraw(TRUE);
    const std::wstring snapshot = WritePicture("snapshot.bmp", 80, 60, RGB(255, 255, 255));
    canvas->SaveWithObjects(CString(snapshot.c_str()), 1);
    CxImage written;
    ASSERT_TRUE(written.Load(snapshot.c_str(), 0));
    EXPECT_EQ(written.GetWidth(), 80u);
    // Row 30 from the top is row 29 from the bottom.
    EXPECT_EQ(written.GetPixelColor(40, 29).rgbRed, 0);
    EXPECT_EQ(written.GetPixelColor(40, 25).rgbRed, 255);
    // Column 5 lies on the line's row but left of its start at 10.
    EXPECT_EQ(written.GetPixelColor(5, 29).rgbRed, 255);
}

TEST_F(OutputTest, WordExportWritesAndRemovesItsPictureAtTheChosenScale)
{
    auto canvas = LoadedCanvas(WritePicture("w.bmp", 20, 20, RGB(9, 9, 9)), 1);
    canvas->exportOptions.exportFolder = CString(m_dir.WideFolder().c_str());
    // With this option on, the call is expected to carry -100 as the scale.
    canvas->exportOptions.m_bExportWordPicAutoSize = TRUE;
    canvas->ExportToWord();
    ASSERT_EQ(testdoubles::NeighbourCalls().size(), 1u);
    const std::string call = testdoubles::NeighbourCalls()[0];
    EXPECT_NE(call.find("w_T.bmp"), std::string::npos) << call;
    EXPECT_NE(call.find(",-100,"), std::string::npos) << call;
    EXPECT_NE(call.find(".doc,"), std::string::npos) << call;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "w_T.bmp"));
    // Only the temporary copy w_T.bmp may be removed; the user's picture stays.
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "w.bmp"));
}

TEST_F(OutputTest, LoadingCreatesTheCountingObjectAndDeletingRemovesThePicture)
{
    auto canvas = LoadedCanvas(WritePicture("c.bmp", 20, 20, RGB(9, 9, 9)), 1);
    ASSERT_NE(canvas->counter, nullptr);
    // The canvas and its history refer to the same counting object, so a change of one pointer
    // must be followed by the other.
    EXPECT_EQ(canvas->history.GetCounter(), canvas->counter);
    EXPECT_EQ(canvas->history.GetLastStep(), 0);
    ASSERT_NE(canvas->history.GetStep(0), nullptr);
    EXPECT_EQ(canvas->history.GetStep(0)->hasPicture, 1);
    EXPECT_TRUE(canvas->DeletePictureFiles());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "c.bmp"));
    // The file is already gone, so the second call reports false.
    EXPECT_FALSE(canvas->DeletePictureFiles());
    // Closing must reset both pointers, since code elsewhere in these tests takes a null pointer
    // to mean that nothing is loaded.
    canvas->Close();
    EXPECT_EQ(canvas->counter, nullptr);
    EXPECT_EQ(canvas->picture, nullptr);
}

TEST_F(OutputTest, GridCellSizesFromScaleIniAreBounded)
{
    // Written before the canvas loads its picture and grid, with extreme values: a huge width, a
    // zero height and a tiny scale value.
    m_dir.WriteFile("scale.ini", "[scl_0]\nGridW=1e30\nGridH=0\nValue=1e-30\n");
    auto canvas = LoadedCanvas(WritePicture("g.bmp", 50, 50, RGB(255, 255, 255)), 1);
    canvas->LoadGridPlate();
    // The zero height is not used as it stands: the result is that of a cell of 10 divided by the
    // scale value 1e-30, which is 1e31 and still fits a float.
    EXPECT_EQ(canvas->gridHeight, 10.0f * 1e30f);
    canvas->showGrid = TRUE;
    canvas->Redraw(TRUE); // no conversion overflows, no line beyond the picture
    // A cell far larger than the 50 x 50 picture puts no grid line on it, so its middle stays
    // white.
    EXPECT_EQ(WindowPixel(canvas->centerX + 25, canvas->centerY + 25), RGB(255, 255, 255));
}

} // namespace
} // namespace canvastest
