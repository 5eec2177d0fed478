// The view's picture operations 37000 to 37008 through its messages, as the menu sends them:
// each runs its processor operation on the current canvas's picture and records one history
// step of its kind, which undo takes back; a refused operation records nothing; the commands
// are enabled only on a canvas with a window while no live video runs.
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "NeighbourDoubles.h"
#include "ShellViewFixture.h"

#include "canvas/CImageCanvas.h"
#include "cximage/CxImage.h"
#include "user/DialogHook.h"

namespace shelltest {
namespace {

struct PictureCommand {
    UINT nID;
    const char* pszCall;
    int nKind;
};

constexpr PictureCommand kPictureCommands[] = {
    {37000, "CPictureProcessor::Blur", HSK_BLUR},
    {37001, "CPictureProcessor::Sharpen", HSK_SHARPEN},
    {37002, "CPictureProcessor::Emboss", HSK_EMBOSS},
    {37003, "CPictureProcessor::Mirror", HSK_MIRROR},
    {37004, "CPictureProcessor::Invert", HSK_INVERT},
    {37005, "CPictureProcessor::DetectEdges", HSK_EDGES},
    {37006, "CPictureProcessor::Rotate", HSK_ROTATE},
    {37007, "CPictureProcessor::AdjustLight", HSK_ADJUST},
    {37008, "CPictureProcessor::AdjustRGB", HSK_RGB},
};

class ViewPictureCommandsTest : public ShellViewFixture {
protected:
    void SetUp() override
    {
        ShellViewFixture::SetUp();
        testdoubles::ResetNeighbours();
    }

    CImageCanvas* ShowPicture()
    {
        const std::wstring path = WritePicture("picture.bmp", 40, 30, RGB(200, 100, 50));
        if (!m_pView->OpenFileInNewCanvas(path.c_str()))
            return nullptr;
        CPictureListCtrl& pictures = Frame()->GetCompositeBar()->GetPictureList();
        pictures.OpenItem(-1);
        pictures.OpenItem(0);
        return m_pView->m_pCanvas;
    }
    bool Called(const char* pszCall) const
    {
        for (const std::string& call : testdoubles::NeighbourCalls())
            if (call.rfind(pszCall, 0) == 0)
                return true;
        return false;
    }
};

TEST_F(ViewPictureCommandsTest, EachCommandRecordsOneStepThatUndoTakesBack)
{
    CImageCanvas* pCanvas = ShowPicture();
    ASSERT_NE(pCanvas, nullptr);
    // The operations turn the picture black; rotation also turns it sideways.
    testdoubles::Script().pictureChange = [](CxImage* pImage) { pImage->Clear(0); };
    for (const PictureCommand& command : kPictureCommands) {
        SCOPED_TRACE(command.nID);
        const size_t nSteps = pCanvas->GetHistorySteps().size();
        testdoubles::NeighbourCalls().clear();
        EXPECT_EQ(CommandState(command.nID).enabled, std::optional<bool>(true));
        Command(command.nID);
        EXPECT_TRUE(Called(command.pszCall));
        EXPECT_EQ(testdoubles::Script().lastPicture, pCanvas->picture);
        const std::vector<HistoryStep*> steps = pCanvas->GetHistorySteps();
        ASSERT_EQ(steps.size(), nSteps + 1);
        EXPECT_EQ(steps.back()->kind, command.nKind);
        EXPECT_EQ(PicturePixel(*pCanvas, 3, 3), RGB(0, 0, 0));
        Command(32773); // undo
        EXPECT_EQ(PicturePixel(*pCanvas, 3, 3), RGB(200, 100, 50));
    }
}

TEST_F(ViewPictureCommandsTest, ARefusedOperationRecordsNothing)
{
    CImageCanvas* pCanvas = ShowPicture();
    ASSERT_NE(pCanvas, nullptr);
    testdoubles::Script().pictureResult = false;
    const size_t nSteps = pCanvas->GetHistorySteps().size();
    for (const PictureCommand& command : kPictureCommands) {
        SCOPED_TRACE(command.nID);
        Command(command.nID);
        EXPECT_TRUE(Called(command.pszCall));
        EXPECT_EQ(pCanvas->GetHistorySteps().size(), nSteps);
    }
}

TEST_F(ViewPictureCommandsTest, CommandsNeedACanvasWindowAndNoLiveVideo)
{
    for (const PictureCommand& command : kPictureCommands)
        EXPECT_EQ(CommandState(command.nID).enabled, std::optional<bool>(false)) << "no picture";
    ASSERT_NE(ShowPicture(), nullptr);
    // The frame asks the view's one table for the whole range: file, counting and grid
    // commands on the picture, the count results only once something was counted.
    for (UINT nID : {37000u, 37009u, 37011u, 37016u, 37033u, 37034u})
        EXPECT_EQ(CommandState(nID).enabled, std::optional<bool>(true)) << nID;
    EXPECT_EQ(CommandState(37019).enabled, std::optional<bool>(false));
    StartLive();
    testdoubles::NeighbourCalls().clear();
    for (const PictureCommand& command : kPictureCommands) {
        EXPECT_EQ(CommandState(command.nID).enabled, std::optional<bool>(false)) << "live video";
        Command(command.nID);
    }
    EXPECT_FALSE(Called("CPictureProcessor::"));
}

// 32863 opens the import settings over the picture, whose size the offset ranges span, and
// without an editable picture over the live video, with the camera's frame size; otherwise not.
TEST_F(ViewPictureCommandsTest, DxfImportOpensOverThePictureOrTheLiveVideo)
{
    platform::user::AnswerDialog(277, platform::user::PressButton(IDCANCEL));
    EXPECT_EQ(CommandState(32863).enabled, std::optional<bool>(false)) << "no picture";
    Command(32863);
    EXPECT_FALSE(Called("CDxfImportDlg::"));
    ASSERT_NE(ShowPicture(), nullptr);
    EXPECT_EQ(CommandState(32863).enabled, std::optional<bool>(true));
    Command(32863);
    EXPECT_TRUE(Called("CDxfImportDlg::SetOverlay(1,1)"));
    EXPECT_TRUE(Called("CDxfImportDlg::SetImageSize(40,30)"));
    EXPECT_TRUE(Called("CDxfImportDlg::OnInitDialog"));
    m_pCamera->resolution = CSize(640, 480);
    StartLive();
    testdoubles::NeighbourCalls().clear();
    EXPECT_EQ(CommandState(32863).enabled, std::optional<bool>(true)) << "live video";
    Command(32863);
    EXPECT_TRUE(Called("CDxfImportDlg::SetImageSize(640,480)"));
    EXPECT_TRUE(Called("CDxfImportDlg::OnInitDialog"));
    Command(35001); // live video off again
    ASSERT_FALSE(m_pCamera->previewing);
    EXPECT_EQ(CommandState(32863).enabled, std::optional<bool>(true)) << "the picture again";
}

// 40000 opens the image fusion dialog without any picture open; while live video runs or a
// movie records it opens nothing.
TEST_F(ViewPictureCommandsTest, ImageFusionOpensOnlyWithoutLiveVideo)
{
    const auto shownFusion = [] {
        size_t nCount = 0;
        for (const platform::user::ShownDialog& shown : platform::user::ShownDialogs())
            nCount += shown.kind == platform::user::ShownKind::Dialog && shown.templateId == 217;
        return nCount;
    };
    platform::user::AnswerDialog(217, platform::user::PressButton(IDCANCEL));
    EXPECT_EQ(CommandState(40000).enabled, std::optional<bool>(true));
    Command(40000);
    EXPECT_EQ(shownFusion(), 1u);
    StartLive();
    Command(40000);
    EXPECT_EQ(shownFusion(), 1u) << "live video";
    Command(35001); // live video off again
    ASSERT_FALSE(m_pCamera->previewing);
    m_pCamera->recording = 1;
    Command(40000);
    EXPECT_EQ(shownFusion(), 1u) << "recording";
    m_pCamera->recording = 0;
    Command(40000);
    EXPECT_EQ(shownFusion(), 2u);
}

} // namespace
} // namespace shelltest
