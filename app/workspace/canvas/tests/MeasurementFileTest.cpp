// The canvas's measurement file: save, load into a new canvas and save again give the same
// bytes; a load records step 0; a broken file leaves the new canvas as it was; a failed save
// keeps the old file.
#include "CanvasTestSupport.h"

#include "mfc/CException.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace canvastest {
namespace {

// Adds canvases that have loaded nothing yet, as targets for LoadMeasurementFile. Each gets its
// own document number, and the history is told the same number before the canvas is handed out, so
// that two canvases of one test keep their steps apart.
class MeasurementFileTest : public CanvasTest {
protected:
    std::unique_ptr<CImageCanvas> NewCanvas()
    {
        auto canvas = std::make_unique<CImageCanvas>(m_hWnd);
        canvas->documentNumber = s_nextDocument++;
        canvas->history.SetDocument(canvas->documentNumber);
        return canvas;
    }
};

TEST_F(MeasurementFileTest, SaveLoadSaveGivesTheSameBytes)
{
    // The odd width brings row padding into play: 3 pixels of 3 bytes are 9 bytes, padded to 12,
    // and two rows give the 24 (0x18) that the last check reads from the file.
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 3, 2, RGB(10, 20, 30)), 1);
    CCLLine* pLine = NewLine(0, 0, 2, 1);
    // The line is marked as selected in both places, its hit mode and the selection list. Saving
    // must clear both, which the checks after the save confirm.
    pLine->SetHitMode(4);
    canvas->objects.AddTail(pLine);
    canvas->selection.AddTail(pLine);
    canvas->objects.AddTail(NewLine(1, 1, 2, 0));
    auto* pMarker = new CCL_CountCircle;
    canvas->EnsureCounterKind(pMarker);
    canvas->objects.AddTail(pMarker);
    const std::wstring first = m_dir.WidePath("first.qmmk");
    EXPECT_EQ(canvas->SaveMeasurementFile(CString(first.c_str())), 1);
    EXPECT_TRUE(canvas->selection.IsEmpty());
    EXPECT_EQ(pLine->m_nHitMode, 0);

    auto loaded = NewCanvas();
    EXPECT_EQ(loaded->LoadMeasurementFile(CString(first.c_str())), 1);
    EXPECT_TRUE(loaded->fromMeasurementFile);
    EXPECT_EQ(loaded->objects.GetCount(), 3);
    // The counter of the new canvas follows the two loaded lines, so the next line drawn would not
    // reuse a number.
    EXPECT_EQ(loaded->serialCounters.Get(CL_LINE), 2);
    EXPECT_EQ(loaded->imageType, 1);
    // The load is step 0, the base state. GetHistorySteps does not list it, hence the empty list
    // on the next line.
    EXPECT_EQ(loaded->history.GetLastStep(), 0);
    EXPECT_TRUE(loaded->GetHistorySteps().empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(loaded->picturePath.GetString())))
        << "no step-0 picture";
    const std::wstring second = m_dir.WidePath("second.qmmk");
    loaded->SaveMeasurementFile(CString(second.c_str()));
    EXPECT_EQ(m_dir.ReadFile("first.qmmk"), m_dir.ReadFile("second.qmmk"));
    // 3 x 2 at 24 bits: 24 pixel bytes, so the object list starts at 44.
    EXPECT_EQ(m_dir.ReadFile("first.qmmk").substr(12, 4), std::string("\x18\0\0\0", 4));
}

TEST_F(MeasurementFileTest, TruncatedFileThrowsAndLeavesTheCanvasAsItWas)
{
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 4, 4, RGB(10, 20, 30)), 1);
    canvas->objects.AddTail(NewLine(0, 0, 3, 3));
    canvas->SaveMeasurementFile(CString(m_dir.WidePath("whole.qmmk").c_str()));
    const std::string bytes = m_dir.ReadFile("whole.qmmk");
    // The cuts fall at different stages. The 4 x 4 picture has 48 pixel bytes starting at offset
    // 20, so 10 ends before the size field at 12, 50 ends within the pixels, and the last two take
    // 30 bytes and 1 byte off the end.
    for (size_t cut : {size_t{10}, size_t{50}, bytes.size() - 30, bytes.size() - 1}) {
        const std::wstring path = m_dir.WriteFile("cut.qmmk", bytes.substr(0, cut));
        // A new canvas for each cut, so that nothing left by one failed load can hide in the next.
        auto loaded = NewCanvas();
        bool bThrown = false;
        try {
            loaded->LoadMeasurementFile(CString(path.c_str()));
        } catch (CException* e) {
            // MFC exceptions are thrown as pointers, so the handler has to release them with
            // Delete.
            bThrown = true;
            e->Delete();
        }
        EXPECT_TRUE(bThrown) << cut;
        EXPECT_TRUE(loaded->objects.IsEmpty()) << cut;
        EXPECT_EQ(loaded->history.GetStep(0), nullptr) << cut;
        // Neither the picture of a complete picture block nor the file's state is taken over.
        EXPECT_TRUE(loaded->picture == nullptr || !loaded->picture->IsValid()) << cut;
        EXPECT_EQ(loaded->imageType, 0) << cut;
        EXPECT_FALSE(loaded->fromMeasurementFile) << cut;
        EXPECT_TRUE(loaded->companionPath.IsEmpty()) << cut;
        EXPECT_TRUE(loaded->firstLoad) << cut;
    }
}

TEST_F(MeasurementFileTest, FailedSaveKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: a read-only folder does not stop writes";
    auto canvas = LoadedCanvas(WritePicture("picture.bmp", 4, 4, RGB(10, 20, 30)), 1);
    const std::filesystem::path folder = m_dir.Path() / "locked";
    std::filesystem::create_directory(folder);
    const std::filesystem::path target = folder / "old.qmmk";
    // The unnamed stream is closed at the end of this statement, so the contents are on disk
    // before the folder loses its write permission.
    std::ofstream(target) << "old contents";
    ::chmod(folder.c_str(), 0500);
    // With mode 0500 no file can be created or replaced in the folder. The exception is caught
    // here so that the test reaches the second chmod; without write permission the folder's
    // contents could not be removed afterwards.
    bool bThrown = false;
    try {
        canvas->SaveMeasurementFile(CString(target.wstring().c_str()));
    } catch (CException* e) {
        bThrown = true;
        e->Delete();
    }
    ::chmod(folder.c_str(), 0700);
    EXPECT_TRUE(bThrown);
    EXPECT_EQ(m_dir.ReadFile("locked/old.qmmk"), "old contents");
}

} // namespace
} // namespace canvastest
