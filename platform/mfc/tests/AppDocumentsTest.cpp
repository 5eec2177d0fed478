// CWinApp's documents and printer: the document manager it makes and forwards to, the command
// line and shell command, the standard File and Exit commands, and the printer selection.
#include "FrameTestSupport.h"

#include "mfc/CArchive.h"
#include "mfc/CCommandLineInfo.h"
#include "mfc/CFile.h"
#include "mfc/CWinApp.h"

#include "gdi/Printing.h"
#include "testsupport/TempDir.h"

#include <string>

namespace frame_test {
namespace {

// An application whose message map routes the standard File commands to CWinApp's handlers.
class CDocumentApp : public CWinApp {
public:
    CDocumentApp() : CWinApp(L"Document Test App") {}

protected:
    DECLARE_MESSAGE_MAP()
};

// ID_APP_EXIT is not routed here, so the exit test relies on the base class to handle it.
BEGIN_MESSAGE_MAP(CDocumentApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

// The device name of a DEVNAMES block.
std::wstring DeviceOf(HGLOBAL hDevNames)
{
    auto* pNames = static_cast<const DEVNAMES*>(::GlobalLock(hDevNames));
    if (!pNames)
        return {};
    // wDeviceOffset counts characters from the start of the block, not bytes, hence the cast
    // before the addition. The name is copied while the block is still locked.
    std::wstring device = reinterpret_cast<const WCHAR*>(pNames) + pNames->wDeviceOffset;
    ::GlobalUnlock(hDevNames);
    return device;
}

class AppDocumentsTest : public FrameTest {
protected:
    void TearDown() override
    {
        // Documents are closed while their application still exists, and both are gone before the
        // base fixture cleans up.
        if (m_pApp) {
            m_pApp->CloseAllDocuments(FALSE);
            m_pApp.reset();
        }
        // The main window's end posted WM_QUIT; later tests pump the same queue.
        MSG msg;
        // The filter takes out WM_QUIT alone and leaves other messages queued; the body is empty
        // because removing the message is all that is needed.
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        FrameTest::TearDown();
    }

    // A new application with the command line, its manager not made yet.
    CDocumentApp& NewApp(const CString& strCmdLine)
    {
        m_pApp = std::make_unique<CDocumentApp>();
        m_strCmdLine = strCmdLine;
        // The command line is passed as a pointer into m_strCmdLine, a member, so the buffer stays
        // valid after this function returns. The application object is constructed first because
        // AfxWinInit sets up the current one.
        AfxWinInit(nullptr, nullptr, m_strCmdLine.GetBuffer(), SW_SHOW);
        return *m_pApp;
    }

    static void AddSampleTemplate(CWinApp& app)
    {
        // The application takes over the template, so no test deletes it.
        app.AddDocTemplate(new CSingleDocTemplate(IDR_SAMPLE, RUNTIME_CLASS(CSampleDoc),
                                                  RUNTIME_CLASS(CSampleFrame),
                                                  RUNTIME_CLASS(CSampleView)));
    }

    // Writes a single int through an archive, the content that the tests later expect in
    // CSampleDoc::m_nValue. The archive is closed before the file because closing it flushes its
    // buffer into the file.
    CString WriteSampleFile(const char* pszName, int nValue)
    {
        const CString strPath((m_dir.Path() / pszName).wstring().c_str());
        CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << nValue;
        ar.Close();
        file.Close();
        return strPath;
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<CDocumentApp> m_pApp;
    CString m_strCmdLine;
};

// No template is added here, so the manager pointer stays null and each call has to cope with
// that. An existing file still opens nothing, and an empty command line, parsed as FileNew, fails,
// while FileNothing succeeds.
TEST_F(AppDocumentsTest, WithoutTemplatesNothingOpensAndNothingNeedsSaving)
{
    CDocumentApp& app = NewApp(L"");
    EXPECT_EQ(app.m_pDocManager, nullptr);
    EXPECT_EQ(app.OpenDocumentFile(WriteSampleFile("lonely.smp", 1)), nullptr);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_FALSE(app.ProcessShellCommand(info)) << "no document can be made";
    info.m_nShellCommand = CCommandLineInfo::FileNothing;
    EXPECT_TRUE(app.ProcessShellCommand(info));
    EXPECT_TRUE(app.SaveAllModified());
    EXPECT_EQ(app.GetFirstDocTemplatePosition(), nullptr);
}

TEST_F(AppDocumentsTest, CommandLineFileOpensThroughTheManagerAndExitClosesIt)
{
    const CString strPath = WriteSampleFile("with blank.smp", 42);
    // The file name contains a blank, so it is quoted to reach the parser as one argument.
    CDocumentApp& app = NewApp(L"\"" + strPath + L"\"");
    AddSampleTemplate(app);
    ASSERT_NE(app.m_pDocManager, nullptr);
    POSITION pos = app.GetFirstDocTemplatePosition();
    ASSERT_NE(pos, nullptr);
    // GetNextDocTemplate advances pos, which becomes null after the last template; that is how the
    // next check shows there is just one.
    EXPECT_NE(app.GetNextDocTemplate(pos), nullptr);
    EXPECT_EQ(pos, nullptr) << "one template";

    CCommandLineInfo info;
    app.ParseCommandLine(info);
    ASSERT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName, strPath);
    ASSERT_TRUE(app.ProcessShellCommand(info));
    ASSERT_EQ(app.GetOpenDocumentCount(), 1);
    auto* pFrame = DYNAMIC_DOWNCAST(CSampleFrame, app.m_pMainWnd);
    ASSERT_NE(pFrame, nullptr) << "the first frame becomes the main window";
    CSampleDoc* pDoc = DocOf(pFrame);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->m_nValue, 42);
    // Comparing the pointers shows that no second document was made for the same path.
    EXPECT_EQ(app.OpenDocumentFile(strPath), pDoc) << "an open document is shown again";

    // A modified document asks; Cancel stops, No goes on without saving.
    pDoc->SetModifiedFlag(TRUE);
    // The answer has to be in place beforehand, because the message box is shown and answered
    // inside SaveAllModified.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDCANCEL), 1);
    EXPECT_FALSE(app.SaveAllModified());
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDNO), 1);
    EXPECT_TRUE(app.SaveAllModified());

    // Exit goes through the frame's close, which asks again.
    HWND hWnd = pFrame->m_hWnd;
    // Answering No did not clear the modified flag, so closing the frame needs an answer of its
    // own.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDNO), 1);
    EXPECT_TRUE(app.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr));
    // Checked through the handle saved earlier, since the frame object does not outlive its
    // window.
    EXPECT_FALSE(::IsWindow(hWnd)) << "Exit closes the main window";
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
}

TEST_F(AppDocumentsTest, FileCommandsOfTheMessageMapReachTheManager)
{
    CDocumentApp& app = NewApp(L"");
    AddSampleTemplate(app);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    // The empty command line makes a new document through the application's ID_FILE_NEW.
    ASSERT_TRUE(app.ProcessShellCommand(info));
    ASSERT_EQ(app.GetOpenDocumentCount(), 1);
    CSampleDoc* pDoc = DocOf(static_cast<CFrameWnd*>(app.m_pMainWnd));
    ASSERT_NE(pDoc, nullptr);
    // A counter in the sample document records each time it is made new, which later tells a
    // reused document from a replaced one.
    EXPECT_EQ(pDoc->m_nNewDocuments, 1);

    const CString strPath = WriteSampleFile("chosen.smp", 7);
    // The callback runs while ID_FILE_OPEN is handled and reads strPath by reference, so the
    // string must live until that command returns.
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::OpenFile,
        [&](const platform::user::ShownDialog&) {
            platform::user::CommonDialogResult result;
            result.files = {std::wstring(strPath.GetString())};
            return result;
        },
        1);
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr));
    // pDoc was obtained before the file was opened; finding the new path and value through it
    // shows that the same object was loaded again.
    EXPECT_EQ(pDoc->GetPathName(), strPath) << "the single document is reused";
    EXPECT_EQ(pDoc->m_nValue, 7);

    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr));
    // The count goes from 1 to 2, so opening the file did not count as a new document, and the
    // cleared path shows that the old file name was dropped.
    EXPECT_EQ(pDoc->m_nNewDocuments, 2);
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
}

TEST_F(AppDocumentsTest, PrinterSelectionIsKeptUntilExit)
{
    // Kept for comparison at both ends of the test: before a printer is selected and after
    // ExitInstance has dropped the selection.
    const std::wstring strDefault = platform::gdi::DefaultPrinterName();
    ASSERT_FALSE(strDefault.empty()) << "the PDF printer stands in when none is set up";
    CDocumentApp& app = NewApp(L"");
    PRINTDLG pd{};
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(DeviceOf(pd.hDevNames), strDefault);
    ASSERT_NE(pd.hDevMode, nullptr);

    const CString strOutput((m_dir.Path() / "page.pdf").wstring().c_str());
    // The application takes over both memory blocks, so the test does not free them.
    app.SelectPrinter(AfxCreateDevNames(L"Chosen Printer", strOutput),
                      AfxCreateDevMode(nullptr, L"Chosen Printer"));
    PRINTDLG chosen{};
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&chosen));
    EXPECT_EQ(DeviceOf(chosen.hDevNames), L"Chosen Printer");

    // Print set-up shows the set-up form of the print dialog; cancelling keeps the selection.
    platform::user::AnswerCommonDialog(platform::user::ShownKind::Print,
                                       [](const platform::user::ShownDialog&) {
                                           return platform::user::CommonDialogResult::Cancel();
                                       });
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr));
    const auto shown = platform::user::ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, platform::user::ShownKind::Print);
    // The set-up form and the ordinary print dialog are both recorded as Print; this flag is what
    // tells them apart.
    EXPECT_NE(shown.back().flags & PD_PRINTSETUP, 0u);
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&chosen));
    EXPECT_EQ(DeviceOf(chosen.hDevNames), L"Chosen Printer");

    // The end of the program frees the selection: the default printer is chosen anew.
    app.ExitInstance();
    // The handles in chosen belong to the freed selection until this call replaces them, so they
    // must not be read before it.
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&chosen));
    EXPECT_EQ(DeviceOf(chosen.hDevNames), strDefault);
}

} // namespace
} // namespace frame_test
