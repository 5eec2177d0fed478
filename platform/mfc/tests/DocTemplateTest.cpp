// The single-document template and the document: creating the document with its frame and view,
// opening files, failures that leave nothing behind, titles, view updates and closing.
#include "FrameTestSupport.h"

#include "mfc/CArchive.h"
#include "mfc/CCommandLineInfo.h"
#include "mfc/CFile.h"

#include <unistd.h>

#include <filesystem>

namespace frame_test {
namespace {

class DocTemplateTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The process id in the name keeps test programs that run at the same time out of each
        // other's files.
        m_dir =
            std::filesystem::temp_directory_path() / ("mfcframe-doc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The base class cleans up first, so the directory is removed after the frames and
        // documents that may use its files.
        FrameTest::TearDown();
        std::error_code ec;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not break the tear-down.
        std::filesystem::remove_all(m_dir, ec);
    }

    // A sample document file holding the value.
    CString WriteSampleFile(const char* pszName, int nValue)
    {
        const CString strPath((m_dir / pszName).wstring().c_str());
        CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << nValue;
        // Writes out what the archive still buffers, so it has to come before the file is closed;
        // the other way round the value would be lost.
        ar.Close();
        file.Close();
        return strPath;
    }

    std::filesystem::path m_dir;
};

TEST_F(DocTemplateTest, FileNewMakesDocumentFrameAndViewTogether)
{
    // The frame is the way to the other two: the view and the document are both reached from it,
    // and the checks below confirm that they point to each other.
    CSampleFrame* pFrame = NewSampleFrame();
    ASSERT_NE(pFrame, nullptr);
    CSampleView* pView = ViewOf(pFrame);
    CSampleDoc* pDoc = DocOf(pFrame);
    ASSERT_TRUE(pView && pDoc);
    EXPECT_EQ(pView->GetDocument(), pDoc);
    EXPECT_EQ(pView->GetParentFrame(), pFrame);
    EXPECT_EQ(pDoc->m_nNewDocuments, 1);
    EXPECT_EQ(pView->m_nInitialUpdates, 1);
    EXPECT_TRUE(pFrame->IsWindowVisible());
    // The document's name from the template's strings comes first in the title.
    EXPECT_EQ(pDoc->GetTitle(), CString(L"Sample"));
    CString strTitle;
    pFrame->GetWindowText(strTitle);
    EXPECT_EQ(strTitle, CString(L"Sample - FrameTest"));
    EXPECT_EQ(m_pManager->GetDocumentCount(), 1);
}

TEST_F(DocTemplateTest, SecondFileNewReusesTheOneDocumentAndFrame)
{
    CSampleFrame* pFrame = NewSampleFrame();
    ASSERT_NE(pFrame, nullptr);
    CSampleDoc* pDoc = DocOf(pFrame);
    // A value a new document does not have, so that the reset to 0 below can be seen.
    pDoc->m_nValue = 7;
    // A single-document template empties the existing document instead of making another. The same
    // pointer comes back, while the counts of new documents and initial updates go from 1 to 2.
    EXPECT_EQ(m_pManager->OnFileNew(), pDoc);
    EXPECT_EQ(pDoc->m_nNewDocuments, 2);
    EXPECT_EQ(pDoc->m_nValue, 0);
    EXPECT_EQ(CSampleFrame::s_nLive, 1);
    EXPECT_EQ(ViewOf(pFrame)->m_nInitialUpdates, 2);
}

TEST_F(DocTemplateTest, OpeningAFileReadsItThroughSerialize)
{
    const CString strPath = WriteSampleFile("first.smp", 42);
    // A frame with an empty document is open already, so the file is loaded into that one.
    NewSampleFrame();
    CDocument* pDoc = m_pManager->OpenDocumentFile(strPath);
    ASSERT_NE(pDoc, nullptr);
    auto* pSample = static_cast<CSampleDoc*>(pDoc);
    EXPECT_EQ(pSample->m_nValue, 42);
    EXPECT_EQ(pDoc->GetPathName(), strPath);
    EXPECT_EQ(pDoc->GetTitle(), CString(L"first.smp"));
    // Loading sets the value but must not count as a change, or closing would ask to save an
    // untouched file.
    EXPECT_FALSE(pDoc->IsModified());
    // Opening the same path again gives the document that is open.
    EXPECT_EQ(m_pManager->OpenDocumentFile(strPath), pDoc);
}

TEST_F(DocTemplateTest, FileOpenAsksForTheFileWithTheTemplatesFilter)
{
    const CString strPath = WriteSampleFile("chosen.smp", 5);
    NewSampleFrame();
    platform::user::ShownDialog shown;
    // The answer has to be in place before OnFileOpen, which does not return until the file dialog
    // is answered.
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::OpenFile,
        [&](const platform::user::ShownDialog& dialog) {
            // Kept as a copy because the filter is checked after the dialog is over.
            shown = dialog;
            platform::user::CommonDialogResult result;
            result.files = {std::wstring(strPath)};
            return result;
        },
        1);
    CDocument* pDoc = m_pManager->OnFileOpen();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(static_cast<CSampleDoc*>(pDoc)->m_nValue, 5);
    EXPECT_NE(shown.filter.find(L"Sample Files (*.smp)|*.smp"), std::wstring::npos) << shown.filter;

    // Cancelled: nothing opens.
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::OpenFile,
        [](const platform::user::ShownDialog&) {
            return platform::user::CommonDialogResult::Cancel();
        },
        1);
    EXPECT_EQ(m_pManager->OnFileOpen(), nullptr);
    // Still 1: cancelling neither opened a second document nor closed the one that was open.
    EXPECT_EQ(m_pManager->GetDocumentCount(), 1);
}

TEST_F(DocTemplateTest, FileThatCannotBeOpenedIsReportedAndLeavesNothing)
{
    std::vector<std::wstring> messages;
    platform::user::AnswerMessageBox([&](const platform::user::ShownDialog& box) {
        messages.push_back(box.text);
        return IDOK;
    });
    // A fresh manager without an open document, so the failed open has to make the document, frame
    // and view itself and take all of them down again.
    m_pManager = std::make_unique<CDocManager>();
    // The template is handed over to the manager, which deletes it. The runtime classes let it
    // create the three objects when a document is opened.
    m_pManager->AddDocTemplate(new CSingleDocTemplate(IDR_SAMPLE, RUNTIME_CLASS(CSampleDoc),
                                                      RUNTIME_CLASS(CSampleFrame),
                                                      RUNTIME_CLASS(CSampleView)));
    const CString strMissing((m_dir / "missing.smp").wstring().c_str());
    EXPECT_EQ(m_pManager->OpenDocumentFile(strMissing), nullptr);
    // One failure gives one message; reporting it at two levels would show up here.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(L"missing.smp"), std::wstring::npos) << "the message names the file";
    // The document, its view and its frame are gone.
    PumpPending();
    // Counted after the pending messages have run, since a window may finish its destruction
    // through the queue.
    EXPECT_EQ(CSampleDoc::s_nLive, 0);
    EXPECT_EQ(CSampleView::s_nLive, 0);
    EXPECT_EQ(CSampleFrame::s_nLive, 0);
    EXPECT_EQ(m_pManager->GetDocumentCount(), 0);
}

TEST_F(DocTemplateTest, TruncatedFileFailsAndKeepsTheOpenDocument)
{
    // An empty file reads nothing (a new document); one with half an int fails the archive.
    const CString strShort((m_dir / "short.smp").wstring().c_str());
    {
        CFile file(strShort, CFile::modeCreate | CFile::modeWrite);
        // Two bytes where an int needs four, so the archive reaches the end of the file in the
        // middle of the value. The block around it closes the file before it is opened for
        // reading.
        const BYTE half[2] = {1, 2};
        file.Write(half, sizeof(half));
    }
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    CSampleFrame* pFrame = NewSampleFrame();
    ASSERT_NE(pFrame, nullptr);
    CSampleDoc* pDoc = DocOf(pFrame);
    // Unlike the missing file above, this one opens and fails while it is read, when the old
    // contents are already gone.
    EXPECT_EQ(m_pManager->OpenDocumentFile(strShort), nullptr);
    // The frame and its document stay, emptied and untitled again.
    EXPECT_EQ(DocOf(pFrame), pDoc);
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    EXPECT_EQ(pDoc->m_nValue, 0);
    EXPECT_TRUE(pFrame->IsWindowVisible());
}

TEST_F(DocTemplateTest, UpdateAllViewsSkipsTheSender)
{
    CSampleFrame* pFrame = NewSampleFrame();
    ASSERT_NE(pFrame, nullptr);
    CSampleView* pView = ViewOf(pFrame);
    // Creating the view has already run an initial update, so its record is emptied before the two
    // calls that count.
    pView->m_updateHints.clear();
    // With no sender every view is told, so 5 arrives. The next call names the view itself as the
    // sender, so 6 must not.
    DocOf(pFrame)->UpdateAllViews(nullptr, 5);
    DocOf(pFrame)->UpdateAllViews(pView, 6);
    EXPECT_EQ(pView->m_updateHints, std::vector<LPARAM>{5});
}

TEST_F(DocTemplateTest, ClosingTheFrameClosesAndDeletesTheDocument)
{
    CSampleFrame* pFrame = NewSampleFrame();
    ASSERT_NE(pFrame, nullptr);
    // The handle is copied first because closing deletes the frame object, and pFrame must not be
    // used after that.
    HWND hWnd = pFrame->m_hWnd;
    // Sent, not posted: the closing is complete when the call returns, so the counts can be
    // checked at once.
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CSampleDoc::s_nLive, 0);
    EXPECT_EQ(CSampleView::s_nLive, 0);
    EXPECT_EQ(CSampleFrame::s_nLive, 0);
    EXPECT_EQ(m_pManager->GetDocumentCount(), 0);
}

TEST_F(DocTemplateTest, ModifiedDocumentAsksBeforeClosing)
{
    CSampleFrame* pFrame = NewSampleFrame();
    ASSERT_NE(pFrame, nullptr);
    // The modified flag is what makes closing ask; the test before this one closes without a
    // question.
    DocOf(pFrame)->SetModifiedFlag(TRUE);
    std::wstring prompt;
    platform::user::AnswerMessageBox(
        [&](const platform::user::ShownDialog& box) {
            prompt = box.text;
            // Cancel stops the closing altogether, so pFrame stays valid for the second attempt
            // below.
            return IDCANCEL;
        },
        1);
    HWND hWnd = pFrame->m_hWnd;
    pFrame->SendMessage(WM_CLOSE);
    // The document has no file yet, so the question names it by its title, Sample.
    EXPECT_NE(prompt.find(L"Sample"), std::wstring::npos);
    EXPECT_TRUE(::IsWindow(hWnd)) << "Cancel keeps the frame";

    // The document is still marked as modified, so the second close asks again and needs an answer
    // of its own.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDNO), 1);
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hWnd)) << "No closes without saving";
}

TEST_F(DocTemplateTest, ShellCommandsMakeOrOpenTheDocument)
{
    m_pManager = std::make_unique<CDocManager>();
    m_pManager->AddDocTemplate(new CSingleDocTemplate(IDR_SAMPLE, RUNTIME_CLASS(CSampleDoc),
                                                      RUNTIME_CLASS(CSampleFrame),
                                                      RUNTIME_CLASS(CSampleView)));
    CCommandLineInfo nothing;
    nothing.m_nShellCommand = CCommandLineInfo::FileNothing;
    // FileNothing counts as success although no document is made, so the result alone does not
    // tell whether one is open.
    EXPECT_TRUE(m_pManager->ProcessShellCommand(nothing));
    EXPECT_EQ(m_pManager->GetDocumentCount(), 0);

    const CString strPath = WriteSampleFile("shell.smp", 9);
    CCommandLineInfo open;
    // The quotes keep the path one parameter even if the temporary directory has a blank in its
    // name.
    AfxParseCommandLine(open, CString(L"\"") + strPath + L"\"");
    // Checked before the command is carried out, so that a parsing error is not mistaken for a
    // failure to open the file.
    ASSERT_EQ(open.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_TRUE(m_pManager->ProcessShellCommand(open));
    ASSERT_EQ(m_pManager->GetDocumentCount(), 1);

    // The missing file below is reported in a message box, which needs an answer for the call to
    // return.
    platform::user::AnswerMessageBox(platform::user::ChooseButton(IDOK));
    CCommandLineInfo missing;
    AfxParseCommandLine(missing, CString((m_dir / "none.smp").wstring().c_str()));
    // A file that cannot be opened makes the whole command fail, which tells the caller that there
    // is no document to show.
    EXPECT_FALSE(m_pManager->ProcessShellCommand(missing));
}

} // namespace
} // namespace frame_test
