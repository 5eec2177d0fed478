// The view's Word template command (40008) in the running program: by [Option]
// "ExportWordTemplateDlg" it opens the pictures-to-Word-template dialog or exports the active
// picture's table into Word template 1, and it does nothing during live video.
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CWordTemplateExportDlg.h"
#include "NeighbourDoubles.h"
#include "ShellViewFixture.h"

#include "canvas/CImageCanvas.h"
#include "mfc/CWinApp.h"
#include "user/DialogHook.h"
#include "win32/menu.h"

namespace shelltest {
namespace {

using platform::user::ShownDialog;
using platform::user::ShownDialogs;
using platform::user::ShownKind;

// ShownCount and WordExports return running totals, not the last event. A test that sends the
// command twice therefore proves that the second one did nothing by finding the same total, such
// as 1 and again 1.
class ViewOfficeCommandsTest : public ShellViewFixture {
protected:
    void SetUp() override
    {
        // The recorded calls are cleared after the base set-up, so anything recorded while that
        // ran is not counted by WordExports.
        ShellViewFixture::SetUp();
        testdoubles::ResetNeighbours();
    }
    static size_t ShownCount(int nTemplate)
    {
        size_t nCount = 0;
        // The condition is a bool added as 0 or 1. The kind is tested too, so a message box is
        // never counted as the dialog.
        for (const ShownDialog& shown : ShownDialogs())
            nCount += shown.kind == ShownKind::Dialog && shown.templateId == nTemplate;
        return nCount;
    }
    size_t WordExports() const
    {
        size_t nCount = 0;
        // rfind with start position 0 can match only at the beginning of the string, which makes
        // it a prefix test. The opening parenthesis keeps longer method names out.
        for (const std::string& call : testdoubles::NeighbourCalls())
            nCount += call.rfind("COfficeExporter::ExportToWord(", 0) == 0;
        return nCount;
    }
    void OpenPicture()
    {
        const std::wstring path = WritePicture("picture.bmp", 40, 30, RGB(200, 100, 50));
        // A failed ASSERT leaves this helper but not the calling test, which goes on without a
        // picture.
        ASSERT_TRUE(m_pView->OpenFileInNewCanvas(path.c_str()));
        CPictureListCtrl& pictures = Frame()->GetCompositeBar()->GetPictureList();
        pictures.OpenItem(-1);
        pictures.OpenItem(0);
    }
};

TEST_F(ViewOfficeCommandsTest, TheTemplateDialogOpensWhenConfiguredAndNeverDuringLiveVideo)
{
    SetOption(L"ExportWordTemplateDlg", L"1");
    OpenPicture();
    // The answer must be in place before the command, because the dialog opens while the command
    // runs.
    platform::user::AnswerDialog(CWordTemplateExportDlg::IDD,
                                 platform::user::PressButton(IDCANCEL));
    Command(40008);
    ASSERT_EQ(ShownCount(CWordTemplateExportDlg::IDD), 1u);
    EXPECT_EQ(WordExports(), 0u) << "the dialog instead of the table export";
    StartLive();
    Command(40008);
    EXPECT_EQ(ShownCount(CWordTemplateExportDlg::IDD), 1u) << "refused during live video";
}

TEST_F(ViewOfficeCommandsTest, WithoutTheDialogTheTableGoesIntoWordTemplateOne)
{
    OpenPicture();
    Command(40008);
    EXPECT_EQ(ShownCount(CWordTemplateExportDlg::IDD), 0u);
    ASSERT_EQ(WordExports(), 1u);
    // Stops the test here if no canvas is current, as the next two checks dereference the pointer.
    ASSERT_NE(m_pView->m_pCanvas, nullptr);
    EXPECT_EQ(m_pView->m_pCanvas->exporter.m_nTemplateNumber, 1);
    EXPECT_EQ(m_pView->m_pCanvas->exporter.m_bUseTemplate, 1);
    StartLive();
    Command(40008);
    EXPECT_EQ(WordExports(), 1u) << "nothing during live video";
}

TEST_F(ViewOfficeCommandsTest, TheMenuHasTheTemplateExport)
{
    HMENU hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(128));
    ASSERT_NE(hMenu, nullptr);
    // GetMenuState returns -1 for an item that does not exist, so this checks presence and not
    // whether the item is enabled.
    EXPECT_NE(::GetMenuState(hMenu, 40008, MF_BYCOMMAND), static_cast<UINT>(-1));
    ::DestroyMenu(hMenu);
    EXPECT_EQ(CommandState(40008).enabled, std::optional<bool>(true));
}

} // namespace
} // namespace shelltest
