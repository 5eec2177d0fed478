// The view's settings commands and private messages in the running program: the snapshot
// settings dialog, the exposure unit, the drawing cursor, the working folders, the parameter
// file and picture messages, and the naming of snapshots the user names.
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "CRenameDlg.h"
#include "CSnapshotSettingsDlg.h"
#include "LumivueMessages.h"
#include "PictureFileNames.h"
#include "ShellViewFixture.h"

#include "canvas/CImageCanvas.h"
#include "core/StringConv.h"
#include "user/DialogHook.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

// Drives the running view with window messages and checks what comes out: the fixture camera's
// text record of calls, the stored folder options, the open canvases and the files on disk. Modal
// dialogs are answered by a callback, which has to be registered before the command that opens the
// dialog. A callback runs while its dialog is open, so what it reads is kept in variables and
// checked once the command returns. Most tests share the fixture's view, camera and temporary
// folder; the folder-name cases at the end call a plain function on strings, and one test starts
// this same program again as a second process.
extern char** environ;

namespace shelltest {
namespace {

using platform::user::AnswerCommonDialog;
using platform::user::AnswerDialog;
using platform::user::CommonDialogResult;
using platform::user::PressButton;
using platform::user::ShownDialog;
using platform::user::ShownDialogs;
using platform::user::ShownKind;

class ViewSettingsCommandsTest : public ShellViewFixture {
protected:
    // Compares whole strings, so the arguments count: SetNameType(0) does not satisfy a search for
    // SetNameType(1). Position and repetition are ignored, and calls recorded before the step
    // under test also match unless the record was cleared first.
    bool Called(const std::string& call) const
    {
        return std::find(m_pCamera->calls.begin(), m_pCamera->calls.end(), call) !=
               m_pCamera->calls.end();
    }
    // Adds each comparison as 0 or 1. The kind test keeps folder browser entries in the same log
    // from being counted.
    static size_t ShownCount(int nTemplate)
    {
        size_t nCount = 0;
        for (const ShownDialog& shown : ShownDialogs())
            nCount += shown.kind == ShownKind::Dialog && shown.templateId == nTemplate;
        return nCount;
    }
    CPictureListCtrl& Pictures() const { return Frame()->GetCompositeBar()->GetPictureList(); }
};

// --- Snapshot settings ---

struct SnapshotSettingsCase {
    const char* pszName;
    // Image types and radio positions are numbered differently: type 2 is expected at position 1,
    // while type 7 matches no button and gives -1. Name types 0 and 1 do equal their positions.
    int nImageType, nNameType;     // the camera's
    // The first number is handed back as it came; the other two are the width and height, which
    // follow the list choice.
    SnapshotResolution resolution; // the camera's record
    // Positions within each group and in the list, with -1 where nothing is chosen.
    int nExpectedImageRadio, nExpectedNameRadio, nExpectedSelection;
    // These are control ids, not positions, so 0 is free to mean no click.
    int nClickImage, nClickName; // radio to click, 0 none
    // Entry 0 is a real choice here, so "none" has to be -1.
    int nChooseEntry;            // list entry to choose, -1 none
    // The complete record expected after OK, in order; an additional call fails the case as much
    // as a missing one.
    std::vector<std::string> calls;
};

class SnapshotSettingsTest : public ViewSettingsCommandsTest,
                             public ::testing::WithParamInterface<SnapshotSettingsCase> {};

// The dialog opens on the camera's settings; OK hands back the chosen type and naming (nothing
// for a group without a choice) and the record, whose size follows the chosen entry.
TEST_P(SnapshotSettingsTest, TheDialogShowsAndSetsTheCamerasSnapshotSettings)
{
    const SnapshotSettingsCase& c = GetParam();
    m_pCamera->imageType = c.nImageType;
    m_pCamera->nameType = c.nNameType;
    m_pCamera->snapshotResolution = c.resolution;
    // The record is compared as a whole at the end, so anything logged before the command has to
    // go.
    m_pCamera->calls.clear();
    // -2 is a value the callback does not produce. If the dialog failed to open, the -1 expected
    // by the unknown case would therefore not match by accident.
    int nImageRadio = -2;
    int nNameRadio = -2;
    int nSelection = -2;
    AnswerDialog(
        CSnapshotSettingsDlg::IDD,
        [&](HWND hDlg) {
            const int imageIds[] = {CSnapshotSettingsDlg::IDC_BMP, CSnapshotSettingsDlg::IDC_JPEG,
                                    CSnapshotSettingsDlg::IDC_TIFF};
            const int nameIds[] = {CSnapshotSettingsDlg::IDC_AUTOMATIC_NAMES,
                                   CSnapshotSettingsDlg::IDC_USER_NAMES};
            // From here on -1 means that the dialog was seen and no button of the group was
            // checked.
            nImageRadio = nNameRadio = -1;
            for (int i = 0; i < 3; ++i)
                if (::IsDlgButtonChecked(hDlg, imageIds[i]) == BST_CHECKED)
                    nImageRadio = i;
            for (int i = 0; i < 2; ++i)
                if (::IsDlgButtonChecked(hDlg, nameIds[i]) == BST_CHECKED)
                    nNameRadio = i;
            HWND hCombo = ::GetDlgItem(hDlg, CSnapshotSettingsDlg::IDC_RESOLUTION);
            // CB_GETCURSEL returns CB_ERR, which is -1, when no entry is selected, so it fits the
            // expected value without conversion.
            nSelection = static_cast<int>(::SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
            // The initial state has been read by now; clicking earlier would overwrite what the
            // test wants to see.
            if (c.nClickImage)
                ::SendDlgItemMessageW(hDlg, c.nClickImage, BM_CLICK, 0, 0);
            if (c.nClickName)
                ::SendDlgItemMessageW(hDlg, c.nClickName, BM_CLICK, 0, 0);
            // CB_SETCURSEL does not notify the parent window, so the CBN_SELCHANGE a user's choice
            // would cause is sent by hand. In the second case entry 0 turns 640 by 480 into 320 by
            // 240.
            if (c.nChooseEntry >= 0) {
                ::SendMessageW(hCombo, CB_SETCURSEL, c.nChooseEntry, 0);
                ::SendMessageW(hDlg, WM_COMMAND,
                               MAKEWPARAM(CSnapshotSettingsDlg::IDC_RESOLUTION, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(hCombo));
            }
            // The returned id is the button that closes the dialog.
            return IDOK;
        },
        1);
    // Opens the dialog and returns after it has closed, so the three readings are filled in below.
    Command(35018);
    EXPECT_EQ(nImageRadio, c.nExpectedImageRadio);
    EXPECT_EQ(nNameRadio, c.nExpectedNameRadio);
    EXPECT_EQ(nSelection, c.nExpectedSelection);
    EXPECT_EQ(m_pCamera->calls, c.calls);
}

// In the first case 640 by 480 selects entry 1, and OK writes all three settings back although
// nothing was touched. In the second, type 1 shows position 0, and the clicks on TIFF and user
// names become type 3 and naming 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotSettingsTest,
    ::testing::Values(SnapshotSettingsCase{"Unchanged",
                                           2,
                                           0,
                                           {1, 640, 480},
                                           1,
                                           0,
                                           1,
                                           0,
                                           0,
                                           -1,
                                           {"SetImageType(2)", "SetNameType(0)",
                                            "SetSnapshotResolution(1,640,480)"}},
                      SnapshotSettingsCase{"TiffUserNamedSmaller",
                                           1,
                                           0,
                                           {1, 640, 480},
                                           0,
                                           0,
                                           1,
                                           CSnapshotSettingsDlg::IDC_TIFF,
                                           CSnapshotSettingsDlg::IDC_USER_NAMES,
                                           0,
                                           {"SetImageType(3)", "SetNameType(1)",
                                            "SetSnapshotResolution(1,320,240)"}},
                      // A type and naming outside the groups and a record of no listed size:
                      // nothing is chosen, and OK leaves them as they were.
                      SnapshotSettingsCase{"UnknownTypeAndSize",
                                           7,
                                           5,
                                           {0, 100, 100},
                                           -1,
                                           -1,
                                           -1,
                                           0,
                                           0,
                                           -1,
                                           {"SetSnapshotResolution(0,100,100)"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

TEST_F(ViewSettingsCommandsTest, CancelledSnapshotSettingsChangeNothing)
{
    m_pCamera->calls.clear();
    AnswerDialog(CSnapshotSettingsDlg::IDD, PressButton(IDCANCEL), 1);
    Command(35018);
    // An empty call record would also result if no dialog had opened, so its appearance is checked
    // first.
    EXPECT_EQ(ShownCount(CSnapshotSettingsDlg::IDD), 1u);
    EXPECT_TRUE(m_pCamera->calls.empty());
}

// --- Exposure unit, cursor, parameter file ---

TEST_F(ViewSettingsCommandsTest, ExposureUnitCursorAndParameterFileReachTheirTargets)
{
    m_pCamera->calls.clear();
    // Sent before live video starts, when the command must not reach the camera.
    m_pView->SendMessage(WM_COMMAND, 35025, 0);
    EXPECT_TRUE(m_pCamera->calls.empty()) << "the exposure unit needs live video";
    m_pCamera->supportsExposureUnit = 1;
    StartLive();
    Command(35025);
    Command(35024);
    // Starting live video may record calls too, so the first unit is searched for. The second must
    // be the very last entry, which also fixes the order: 35025 sets 1, then 35024 sets 0.
    EXPECT_TRUE(Called("SetExposureUnit(1)"));
    EXPECT_EQ(m_pCamera->calls.back(), "SetExposureUnit(0)");

    Command(32850);
    EXPECT_EQ(m_pView->m_nCursorKind, 0);
    Command(32851);
    // The second kind differs from the first, so this shows that the field follows the command.
    EXPECT_EQ(m_pView->m_nCursorKind, 1);

    // The file's index travels in lParam; wParam is unused here and left 0.
    m_pView->SendMessage(WM_PARAMFILECHOSEN, 0, 3);
    EXPECT_EQ(m_pCamera->paramFileIndex, 3);
}

// The snapshot with objects marks the coming snapshot only when one is taken.
TEST_F(ViewSettingsCommandsTest, TheObjectSnapshotIsPendingOnlyWhileLive)
{
    // Without live video neither the flag nor a camera call may result. A flag left set here would
    // wrongly mark a later snapshot.
    m_pView->SendMessage(WM_COMMAND, 35026, 0);
    EXPECT_EQ(Frame()->m_bObjectSnapshotPending, 0);
    EXPECT_FALSE(Called("TakeSnapshot()"));
    // Without live measurement the arriving snapshot leaves the flag as it is.
    m_pView->m_bLiveMeasure = 0;
    StartLive();
    m_pView->SendMessage(WM_COMMAND, 35026, 0);
    EXPECT_TRUE(Called("TakeSnapshot()"));
    EXPECT_EQ(Frame()->m_bObjectSnapshotPending, 1);
}

// --- Working folders ---

struct FolderCase {
    const char* pszName;
    UINT nCommand;
    const wchar_t* pszKey;
    const char* pszChosen;   // under the test folder; "/" for the root
    const char* pszExpected; // what is stored, likewise
};

class WorkingFolderTest : public ViewSettingsCommandsTest,
                          public ::testing::WithParamInterface<FolderCase> {};

// The browser opens on the current folder; the chosen one is stored with one trailing '/' and
// the camera gets the picture or movie folder.
TEST_P(WorkingFolderTest, TheChosenFolderIsStoredWithOneSeparator)
{
    const FolderCase& c = GetParam();
    const std::string base = m_dir.Path().string();
    // The root is passed through untouched; other values are put below the test folder, so
    // "/chosen//" keeps both separators until the program handles them.
    auto Under = [&](const char* p) { return std::string(p) == "/" ? std::string(p) : base + p; };
    std::filesystem::create_directories(base + "/chosen");
    std::wstring offered;
    AnswerCommonDialog(
        ShownKind::Folder,
        [&](const ShownDialog& shown) {
            // Copied out because the starting folder is checked after the browser has closed.
            offered = shown.initialPath;
            CommonDialogResult result;
            const std::string chosen = Under(c.pszChosen);
            // Widens one byte at a time, which assumes that the test folder's path is plain ASCII.
            result.folder = std::wstring(chosen.begin(), chosen.end());
            return result;
        },
        1);
    m_pCamera->calls.clear();
    Command(c.nCommand);
    const std::string expected = Under(c.pszExpected);
    const std::wstring wideExpected(expected.begin(), expected.end());
    EXPECT_EQ(Option(c.pszKey), wideExpected);
    EXPECT_FALSE(offered.empty());
    EXPECT_NE(offered.back(), L'/') << "the browser opens on the folder without its separator";
    // The text must match the camera's record exactly, including the closing separator. The export
    // command 32852 has no camera call of its own, so its text starts with "none(" and the
    // expectation below turns to false.
    const std::string call = std::string(c.nCommand == 37013   ? "SetPictureFolder("
                                         : c.nCommand == 37014 ? "SetVideoFolder("
                                                               : "none(") +
                             expected + ")";
    EXPECT_EQ(Called(call), c.nCommand != 32852);
}

// The separator cases cover none, one and two at the end, all stored with a single one. The root
// is the special case: it is already a separator and must stay "/" rather than become "//".
INSTANTIATE_TEST_SUITE_P(
    Folders, WorkingFolderTest,
    ::testing::Values(FolderCase{"Pictures", 37013, L"PicF", "/chosen", "/chosen/"},
                      FolderCase{"PicturesWithSeparators", 37013, L"PicF", "/chosen//", "/chosen/"},
                      FolderCase{"VideoRoot", 37014, L"AviF", "/", "/"},
                      FolderCase{"Export", 32852, L"XWF", "/chosen/", "/chosen/"}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

TEST_F(ViewSettingsCommandsTest, ACancelledFolderChoiceKeepsTheFolder)
{
    // Read before the command, so the test does not depend on which default folder the fixture
    // sets.
    const std::wstring before = Option(L"PicF");
    AnswerCommonDialog(
        ShownKind::Folder, [](const ShownDialog&) { return CommonDialogResult::Cancel(); }, 1);
    m_pCamera->calls.clear();
    Command(37013);
    EXPECT_EQ(Option(L"PicF"), before);
    EXPECT_TRUE(m_pCamera->calls.empty());
}

// --- Opening a picture by message ---

TEST_F(ViewSettingsCommandsTest, OpenImageFileOpensThePictureOnceAndShowsIt)
{
    const std::wstring path = WritePicture("sent.bmp", 24, 16, RGB(10, 200, 10));
    // Owns the characters that lParam points to and outlives PumpPending, so the pointer stays
    // valid for the whole handling.
    std::wstring text = path;
    m_pView->SendMessage(WM_OPENIMAGEFILE, 0, reinterpret_cast<LPARAM>(text.c_str()));
    PumpPending();
    // Stops the test here if the count is wrong, since the next lines index the first canvas.
    ASSERT_EQ(m_pView->m_canvases.size(), 1u);
    EXPECT_EQ(m_pView->m_canvases[0]->picturePath, CString(path.c_str()));
    EXPECT_EQ(m_pView->m_pCanvas, m_pView->m_canvases[0]) << "the picture is shown";
    EXPECT_EQ(Pictures().GetPaths(), std::vector<CString>{path.c_str()});
    // A null or empty path opens nothing.
    m_pView->SendMessage(WM_OPENIMAGEFILE, 0, 0);
    m_pView->SendMessage(WM_OPENIMAGEFILE, 0, reinterpret_cast<LPARAM>(L""));
    EXPECT_EQ(m_pView->m_canvases.size(), 1u);
}

// The parent hands the window title and picture path to the child through these two variables, so
// both tests must use the same names.
constexpr char kRemoteTitleVariable[] = "LUMIVUE_REMOTE_TITLE";
constexpr char kRemotePathVariable[] = "LUMIVUE_REMOTE_PATH";

// Another process reaches the program's windows only with WM_COPYDATA: its send of the message
// to the main window is refused and the view opens nothing.
TEST_F(ViewSettingsCommandsTest, OpenImageFileIsRefusedFromAnotherProcess)
{
    const std::wstring path = WritePicture("remote.bmp", 8, 8, RGB(0, 0, 200));
    CString strTitle;
    Frame()->GetWindowText(strTitle);
    // The child finds the main window by its title alone, so an empty one would be useless.
    ASSERT_FALSE(strTitle.IsEmpty());
    // Both variables must be set before the spawn, because the child receives the environment as
    // it stands at that moment. They hold UTF-8, and the child converts them back to wide text.
    const ScopedEnv title(kRemoteTitleVariable, platform::core::WideToUtf8(std::wstring(strTitle)));
    const ScopedEnv remotePath(kRemotePathVariable, platform::core::WideToUtf8(path));
    // On Linux this link names the running executable, so the child is this same test program.
    std::string program = "/proc/self/exe";
    // Selects the one child test; its DISABLED_ prefix keeps it out of normal runs, hence the
    // extra flag next to it.
    std::string filter = "--gtest_filter=OpenImageFileChild.DISABLED_SendsToTheProgram";
    std::string disabled = "--gtest_also_run_disabled_tests";
    // The array must end with a null pointer, and the strings it points into must live until the
    // spawn has returned.
    std::vector<char*> argv{program.data(), filter.data(), disabled.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn reports failure through its return value, where 0 means success.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // WNOHANG lets this process go on handling messages while the child runs; a blocking wait
    // would stop it doing so. The successful call also collects the child and fills in its status.
    const bool bEnded = PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30s);
    // A child that is still running after 30 seconds is killed and collected before the assertion
    // below leaves the test.
    if (!bEnded) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(bEnded);
    // A googletest program exits with a nonzero code when a check fails, so 0 carries the child's
    // own results back here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's checks";
    // Anything still queued is handled first, so a picture opened late would be noticed.
    PumpPending();
    EXPECT_TRUE(m_pView->m_canvases.empty());
    EXPECT_TRUE(Pictures().GetPaths().empty());
}

// The other process of the test above; run only when that test starts it.
TEST(OpenImageFileChild, DISABLED_SendsToTheProgram)
{
    const char* pszTitle = std::getenv(kRemoteTitleVariable);
    const char* pszPath = std::getenv(kRemotePathVariable);
    // The variables are unset when this test is run by hand; it ends here before a null pointer is
    // converted.
    ASSERT_NE(pszTitle, nullptr);
    ASSERT_NE(pszPath, nullptr);
    // A null class name matches windows of any class, so the title alone decides.
    HWND hMain = ::FindWindowW(nullptr, platform::core::Utf8ToWide(pszTitle).c_str());
    ASSERT_NE(hMain, nullptr);
    const std::wstring path = platform::core::Utf8ToWide(pszPath);
    ::SetLastError(0);
    // A handler may also return 0, so this result alone does not prove a refusal. The error code,
    // cleared just before, tells the two apart.
    EXPECT_EQ(::SendMessageW(hMain, WM_OPENIMAGEFILE, 0, reinterpret_cast<LPARAM>(path.c_str())),
              0);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// --- Naming snapshots ---

class SnapshotNamingTest : public ViewSettingsCommandsTest {
protected:
    // The base goes first because the camera and view are used right after it. Name type 1 is the
    // value the settings dialog sends for user names.
    void SetUp() override
    {
        ViewSettingsCommandsTest::SetUp();
        m_pCamera->nameType = 1;
        StartLive();
    }
    std::filesystem::path Shots() const { return m_dir.Path() / "shots"; }
    // Answers the naming dialog once with the name; returns what it showed.
    void AnswerName(const wchar_t* pszName, int nButton = IDOK)
    {
        // The callback runs later, when a command opens the dialog, and holds only the pointer to
        // the name; callers pass literals, which live long enough.
        AnswerDialog(
            CRenameDlg::IDD,
            [this, pszName, nButton](HWND hDlg) {
                // One buffer serves the caption and then the extension, so each text is copied to
                // its member before the next read.
                wchar_t text[260] = {};
                ::GetWindowTextW(hDlg, text, 260);
                m_caption = text;
                ::GetDlgItemTextW(hDlg, CRenameDlg::IDC_EXTENSION, text, 260);
                m_extension = text;
                // IsWindowVisible also requires the parent windows to be visible, so this has to
                // be read while the dialog is on screen.
                m_bExtensionShown =
                    ::IsWindowVisible(::GetDlgItem(hDlg, CRenameDlg::IDC_EXTENSION)) != FALSE;
                ::SetDlgItemTextW(hDlg, CRenameDlg::IDC_NAME, pszName);
                // The name has been typed in even when the button is Cancel, so a cancelled dialog
                // has real text to discard.
                return nButton;
            },
            1);
    }
    // Keeps the order of the canvases, so comparing the result checks number, order and paths
    // together.
    std::vector<CString> OpenedPaths() const
    {
        std::vector<CString> paths;
        for (CImageCanvas* pCanvas : m_pView->m_canvases)
            paths.push_back(pCanvas->picturePath);
        return paths;
    }

    // Filled by the callback of AnswerName; they stay empty and false if the naming dialog does
    // not appear.
    std::wstring m_caption;
    std::wstring m_extension;
    bool m_bExtensionShown = false;
};

TEST_F(SnapshotNamingTest, TheUserNamesTheSnapshotBesideTheTemporaryFile)
{
    AnswerName(L"sample");
    Command(35004);
    ASSERT_EQ(m_pCamera->written.size(), 1u);
    // The camera writes under the temporary name first; the user's name is applied to a file that
    // already exists.
    EXPECT_NE(std::wstring(m_pCamera->written[0]).find(shell::kTemporarySnapshotName),
              std::wstring::npos);
    EXPECT_EQ(m_caption, L"Name Picture");
    EXPECT_EQ(m_extension, L".bmp");
    EXPECT_TRUE(m_bExtensionShown);
    // The name was typed without an extension: "sample" and the ".bmp" shown by the dialog give
    // sample.bmp.
    const std::filesystem::path named = Shots() / "sample.bmp";
    EXPECT_TRUE(std::filesystem::exists(named));
    // The file is moved, not copied, so nothing remains under the temporary name.
    EXPECT_FALSE(std::filesystem::exists(std::wstring(m_pCamera->written[0])));
    EXPECT_EQ(OpenedPaths(), std::vector<CString>{named.wstring().c_str()});
    EXPECT_TRUE(Called("EndFixedSnapshot()"));
}

TEST_F(SnapshotNamingTest, CancellingKeepsTheTemporaryFileAndOpensNothing)
{
    AnswerName(L"ignored", IDCANCEL);
    Command(35004);
    ASSERT_EQ(m_pCamera->written.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(std::wstring(m_pCamera->written[0])));
    EXPECT_TRUE(m_pView->m_canvases.empty());
    EXPECT_TRUE(Called("EndFixedSnapshot()")) << "a fixed-resolution snapshot still ends";
    // What the view returns for the cancelled name.
    AnswerName(L"ignored", IDCANCEL);
    // The first answer was used up by the command, so another was registered for this direct call.
    // An empty string tells the caller that no name was given.
    EXPECT_TRUE(m_pView->NameSnapshot(m_pCamera->written[0]).IsEmpty());
}

TEST_F(SnapshotNamingTest, AnExistingNameIsRefusedAndTheSnapshotKeepsItsTemporaryName)
{
    const std::wstring taken = WritePicture("x.bmp", 4, 4, RGB(1, 2, 3));
    std::filesystem::copy_file(taken, Shots() / "taken.bmp");
    // Taken before the command, so that a replaced file can show up as a change of size.
    const uintmax_t nTakenSize = std::filesystem::file_size(Shots() / "taken.bmp");
    AnswerName(L"taken");
    // One command opens two dialogs here, the naming dialog and then the refusal message, so both
    // answers must be ready beforehand.
    AnswerDialog(CMessageDlg::IDD, PressButton(IDOK), 1);
    Command(35004);
    ASSERT_EQ(m_pCamera->written.size(), 1u);
    EXPECT_EQ(ShownCount(CMessageDlg::IDD), 1u);
    EXPECT_EQ(std::filesystem::file_size(Shots() / "taken.bmp"), nTakenSize);
    EXPECT_TRUE(std::filesystem::exists(std::wstring(m_pCamera->written[0])));
    // The refused name does not lose the picture: it is opened under the path the camera wrote.
    EXPECT_EQ(OpenedPaths(), std::vector<CString>{m_pCamera->written[0]});
}

TEST_F(SnapshotNamingTest, ATimedSeriesIsNeverAskedForNames)
{
    m_pCamera->timedSnapshotOn = 1;
    Command(35004);
    // The command takes the first picture and this tick of timer 2 the second, which makes the two
    // files expected below.
    m_pView->SendMessage(WM_TIMER, 2, 0);
    PumpPending();
    ASSERT_EQ(m_pCamera->written.size(), 2u);
    // User naming is still switched on by SetUp, so it is the timed series that suppresses the
    // dialog.
    EXPECT_EQ(ShownCount(CRenameDlg::IDD), 0u);
    EXPECT_EQ(OpenedPaths(), m_pCamera->written);
}

struct SnapshotFolderCase {
    const char* pszName;
    const wchar_t* pszPath;
    const wchar_t* pszFolder;
};

// Needs no window or camera, since the function under test only works on the path text.
class SnapshotFolderTest : public ::testing::TestWithParam<SnapshotFolderCase> {};

TEST_P(SnapshotFolderTest, TheNamedSnapshotStaysInItsFolder)
{
    const SnapshotFolderCase& c = GetParam();
    EXPECT_EQ(shell::SnapshotFolderOf(c.pszPath), CString(c.pszFolder));
}

// The folder ends before the last temporary name, so the same name used earlier as a directory is
// kept: the second path gives /ShotPictemp_0/x/. A path that starts with the name has an empty
// folder, and one without it is cut after its last separator.
INSTANTIATE_TEST_SUITE_P(
    Paths, SnapshotFolderTest,
    ::testing::Values(SnapshotFolderCase{"Temporary", L"/pics/ShotPictemp_0.bmp", L"/pics/"},
                      SnapshotFolderCase{"LastOccurrence", L"/ShotPictemp_0/x/ShotPictemp_0.jpg",
                                         L"/ShotPictemp_0/x/"},
                      SnapshotFolderCase{"AtTheStartOnly", L"ShotPictemp_0.bmp", L""},
                      SnapshotFolderCase{"WithoutTheTemporaryName", L"/pics/day/2024.bmp",
                                         L"/pics/day/"}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

} // namespace
} // namespace shelltest
