// The view's picture file commands through its messages, as the menu sends them: open with
// multiple selection, save under a stamped free name, save as with its extension rule and its
// question, delete after the confirmation; and the picture list's context commands.
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CMessageDlg.h"
#include "CRenameDlg.h"
#include "MeasurementFileSupport.h"
#include "PictureFileNames.h"
#include "ShellViewFixture.h"

#include "canvas/CImageCanvas.h"
#include "core/Clock.h"
#include "cximage/CxImage.h"
#include "testsupport/MessagePump.h"
#include "testsupport/OutsideTools.h"
#include "user/DialogHook.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace shelltest {
namespace {

using platform::user::AnswerCommonDialog;
using platform::user::AnswerDialog;
using platform::user::CommonDialogResult;
using platform::user::ShownDialog;
using platform::user::ShownDialogs;
using platform::user::ShownKind;

// Binary mode keeps the bytes as they are on disk, so two results can be compared for an untouched
// file. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Common ground for the plain tests and the parameterised fixtures below. Pictures are written
// under the test folder, dialogs are answered ahead of the command that opens them, and results
// are checked in the canvases, in the picture list and on disk.
class ViewPictureFilesTest : public ShellViewFixture {
protected:
    void TearDown() override
    {
        // Takes out the clock that FixClock put in. Done here and not at the end of a test, it
        // also happens when an ASSERT ends the test early, so the stopped time does not reach the
        // next test.
        platform::core::SetClockSourceForTesting(nullptr);
        ShellViewFixture::TearDown();
    }
    CPictureListCtrl& Pictures() const { return Frame()->GetCompositeBar()->GetPictureList(); }
    // A picture of w x h in the picture kit's format code, under the test folder.
    std::wstring WriteIn(const std::string& relative, DWORD format, int w = 16, int h = 12) const
    {
        // The relative name may hold folders of its own, such as "many/a.bmp", so the parent is
        // created before the picture is saved.
        const std::filesystem::path path = m_dir.Path() / "pictures" / relative;
        std::filesystem::create_directories(path.parent_path());
        CxImage image(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, format);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixelColor(x, y, RGB(30, 120, 200));
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_TRUE(image.Save(path.wstring().c_str(), format));
        return path.wstring();
    }
    // Opens the picture through the list and makes it current, as the user does.
    void OpenAndShow(const std::wstring& path)
    {
        // The picture opened last stands first in the list, so index 0 below is the one just
        // opened. The check of picturePath at the end confirms it, though a failure there ends
        // only this helper.
        ASSERT_NE(m_pView->OpenFileInNewCanvas(path.c_str()), nullptr);
        Pictures().OpenItem(-1);
        Pictures().OpenItem(0);
        ASSERT_EQ(m_pView->m_pCanvas->picturePath, CString(path.c_str()));
    }
    static void AnswerFiles(ShownKind kind, std::vector<std::wstring> files)
    {
        // The answer runs later, when the command opens the dialog. The lambda therefore holds its
        // own copy of the file names; a reference to the parameter would dangle by then.
        AnswerCommonDialog(
            kind,
            [files](const ShownDialog&) {
                CommonDialogResult result;
                result.files = files;
                return result;
            },
            1);
    }
    // Stops the test clock at a known local time and returns the stamp a save writes then.
    std::wstring FixClock()
    {
        auto clock = std::make_shared<platform::core::ManualClock>(std::chrono::hours(1));
        // The value is 2024-01-31 23:59:59.123 in UTC, one second short of a new month. The
        // milliseconds have three digits, so the four-digit field at the end of the stamp has to
        // be padded to 0123.
        clock->SetWallClock(
            std::chrono::system_clock::time_point(std::chrono::milliseconds(1706745599123LL)));
        // The clock goes in before GetLocalTime is read below, so the stamp returned and the one a
        // later save writes come from the same stopped instant.
        platform::core::SetClockSourceForTesting(clock);
        // The expected stamp is built from the local time as read here and not from a constant, so
        // it holds in whatever time zone the test runs.
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        CString strStamp;
        // An underscore and 18 digits: four for the year, two each for month, day, hour, minute
        // and second, and four for the milliseconds. In UTC this gives _202401312359590123.
        strStamp.Format(L"_%4d%02d%02d%02d%02d%02d%04d", now.wYear, now.wMonth, now.wDay, now.wHour,
                        now.wMinute, now.wSecond, now.wMilliseconds);
        return std::wstring(strStamp);
    }
};

TEST_F(ViewPictureFilesTest, OpenTakesEveryChosenFileAndShowsTheFirstOfTheList)
{
    const std::wstring bmp = WriteIn("many/a.bmp", CXIMAGE_FORMAT_BMP);
    const std::wstring jpg = WriteIn("many/b.jpg", CXIMAGE_FORMAT_JPG);
    const std::wstring png = WriteIn("many/c.png", CXIMAGE_FORMAT_PNG);
    AnswerFiles(ShownKind::OpenFile, {bmp, jpg, png});
    Command(37010);
    const auto shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ShownKind::OpenFile);
    // The mask requires these three bits and leaves the other flags open.
    EXPECT_EQ(shown[0].flags & 0x206u, 0x206u);
    EXPECT_EQ(shown[0].filter, L"BMP File(*.bmp)|*.bmp|JPEG File(*.jpg)|*.jpg|TIFF "
                               L"File(*.tiff)|*.tiff|qmmk File(*.qmmk)|*qmmk");
    ASSERT_EQ(m_pView->m_canvases.size(), 3u);
    // Each opened file goes to the front of the list, so a, b, c chosen in that order appear as c,
    // b, a. The first entry, which is shown, is the last file chosen.
    EXPECT_EQ(Pictures().GetPaths(), (std::vector<CString>{png.c_str(), jpg.c_str(), bmp.c_str()}));
    EXPECT_EQ(Pictures().GetCurrentIndex(), 0);
    EXPECT_EQ(m_pView->m_pCanvas->picturePath, CString(png.c_str()));
    EXPECT_EQ(m_pView->m_pCanvas->GetImageSize(), std::make_pair(16, 12));

    // While live video runs the command is off and does nothing.
    StartLive();
    EXPECT_FALSE(*CommandState(37010).enabled);
    Command(37010);
    // Still the one dialog from the first command, so the second command did not even ask for
    // files.
    EXPECT_EQ(ShownDialogs().size(), 1u);
}

TEST_F(ViewPictureFilesTest, AFileThatIsNoPictureIsReportedByName)
{
    const std::filesystem::path notes = m_dir.Path() / "pictures" / "notes.bmp";
    std::filesystem::create_directories(notes.parent_path());
    // The stream is a temporary that is closed at the end of the statement, so the text is on disk
    // before the command reads the file.
    std::ofstream(notes) << "some text, no picture";
    const std::filesystem::path broken = m_dir.Path() / "pictures" / "broken.qmmk";
    std::ofstream(broken) << "not a measurement file";
    // The two files fail in different ways: one has a picture's extension but no picture in it,
    // the other has the measurement file's extension but not its content. Each must give a message
    // of its own, in the order chosen.
    AnswerFiles(ShownKind::OpenFile, {notes.wstring(), broken.wstring()});
    Command(37010);
    EXPECT_TRUE(m_pView->m_canvases.empty());
    std::vector<std::wstring> texts;
    for (const ShownDialog& shown : ShownDialogs())
        if (shown.kind == ShownKind::MessageBox)
            texts.push_back(shown.text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(notes.wstring()), std::wstring::npos) << texts[0];
    EXPECT_NE(texts[1].find(broken.wstring()), std::wstring::npos) << texts[1];
    // A message that falls back to an unnamed file would not tell the user which of the chosen
    // files failed.
    for (const std::wstring& text : texts)
        EXPECT_EQ(text.find(L"unnamed"), std::wstring::npos) << text;
}

// Save writes the picture with its objects beside it under a stamped name and opens it; the
// file it came from stays as it was, and an existing name is never written over.
TEST_F(ViewPictureFilesTest, SaveWritesAStampedFreeNameBesideThePicture)
{
    // The clock is stopped before the first save and stays so for both, which makes the file names
    // predictable and forces the second save to meet the first one's name.
    const std::wstring stamp = FixClock();
    const std::wstring source = WriteIn("a.jpg", CXIMAGE_FORMAT_JPG);
    const std::string before = ReadBytes(source);
    OpenAndShow(source);
    const std::filesystem::path folder = std::filesystem::path(source).parent_path();
    // For a.jpg the first save writes a, the stamp and .jpg. The second finds that name taken and
    // puts _1 between the stamp and the extension.
    const std::filesystem::path first = folder / (L"a" + stamp + L".jpg");
    const std::filesystem::path second = folder / (L"a" + stamp + L"_1.jpg");

    Command(37011);
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(ReadBytes(source), before) << "the picture's own file is untouched";
    ASSERT_EQ(m_pView->m_canvases.size(), 2u);
    // The saved copy becomes a new canvas at the end of m_canvases, while m_pCanvas stays on the
    // source. That is why the second save below again starts from a.jpg and not from the stamped
    // name.
    EXPECT_EQ(m_pView->m_canvases.back()->picturePath, CString(first.wstring().c_str()));
    EXPECT_EQ(m_pView->m_pCanvas->picturePath, CString(source.c_str()))
        << "the view keeps showing what it showed";

    Command(37011);
    ASSERT_TRUE(std::filesystem::exists(second)) << "the same instant takes the next free name";

    // The checks above have already run at this point; without the tool only reading the picture
    // back is left out, and the test is reported as skipped.
    if (!testsupport::HavePil())
        GTEST_SKIP() << "python3-pil not installed: the saved picture is not read back";
    // The file is read by a different library from the one that wrote it, so a picture that only
    // its own writer could read would fail here.
    const testsupport::PilPicture saved = testsupport::ReadWithPil(first.string());
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.format, "JPEG");
    EXPECT_EQ(saved.width, 16);
    EXPECT_EQ(saved.height, 12);
}

// One path given to StampedPicturePath and the path expected back. In the table below, type 1
// gives .bmp, 2 gives .jpg and 3 gives .tiff, while 0 keeps the extension the name has, or none.
struct NameCase {
    const char* pszName;
    const wchar_t* pszPicture; // under the test folder
    int nImageType;
    const wchar_t* pszExpected; // with {stamp} for the time stamp
};

class SaveNameTest : public ViewPictureFilesTest, public ::testing::WithParamInterface<NameCase> {};

// The extension is the one of the file name: a dot in a folder's name is left alone.
TEST_P(SaveNameTest, TheNameIsCutOnlyAtTheFileNamesDot)
{
    // The function gets its time as an argument, so this test needs neither the stopped clock nor
    // a file on disk.
    const NameCase& c = GetParam();
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 1;
    t.wDay = 31;
    t.wHour = 23;
    t.wMinute = 59;
    t.wSecond = 59;
    t.wMilliseconds = 123;
    std::wstring expected = c.pszExpected;
    // The placeholder {stamp} is 7 characters long. Every expected path must contain it, because
    // replace throws when find has returned npos.
    expected.replace(expected.find(L"{stamp}"), 7, L"_202401312359590123");
    EXPECT_EQ(std::wstring(shell::StampedPicturePath(c.pszPicture, c.nImageType, t)), expected);
}

// The DottedFolder cases have their only dot in the folder's name: cutting /p/my.pictures/shot at
// the last dot of the whole path would give a file /p/my with the stamp, in the wrong folder.
// BmpOfAnyCase shows that .BMP is recognised and written back in lower case. The lambda names each
// test after its case, so the names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveNameTest,
    ::testing::Values(
        NameCase{"Jpeg", L"/p/a.jpg", 2, L"/p/a{stamp}.jpg"},
        NameCase{"BmpOfAnyCase", L"/p/a.BMP", 1, L"/p/a{stamp}.bmp"},
        NameCase{"Tiff", L"/p/scan.tif", 3, L"/p/scan{stamp}.tiff"},
        NameCase{"DottedFolder", L"/p/my.pictures/shot", 1, L"/p/my.pictures/shot{stamp}.bmp"},
        NameCase{"DottedFolderOtherType", L"/p/my.pictures/shot", 0, L"/p/my.pictures/shot{stamp}"},
        NameCase{"PngKeepsItsExtension", L"/p/c.png", 0, L"/p/c{stamp}.png"}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

// A picture without an extension in a dotted folder is written beside it, in the format it
// was read in.
TEST_F(ViewPictureFilesTest, APictureWithoutExtensionIsSavedBesideIt)
{
    const std::wstring stamp = FixClock();
    // PNG data under a name without an extension, so the format can come only from the content and
    // not from the name.
    const std::wstring source = WriteIn("my.pictures/shot", CXIMAGE_FORMAT_PNG);
    OpenAndShow(source);
    Command(37011);
    const std::filesystem::path saved =
        std::filesystem::path(source).parent_path() / (L"shot" + stamp);
    ASSERT_TRUE(std::filesystem::exists(saved));
    CxImage reread;
    // CXIMAGE_FORMAT_UNKNOWN leaves it to the library to find the format from the data, as the
    // saved name has no extension to tell it.
    ASSERT_TRUE(reread.Load(saved.wstring().c_str(), CXIMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(reread.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_PNG));
}

// The typed name and the file it must lead to. Where the two differ, the measurement file
// extension was added to the name. The image type is 0 for each measurement file.
struct SaveAsCase {
    const char* pszName;
    const wchar_t* pszTyped;   // under the test folder
    const wchar_t* pszWritten; // under the test folder
    bool bMeasurementFile;
    int nImageType;
};

class SaveAsTest : public ViewPictureFilesTest, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAsTest, TheExtensionDecidesWhatIsWritten)
{
    const SaveAsCase& c = GetParam();
    const std::filesystem::path folder = m_dir.Path() / "out";
    const std::filesystem::path typed = folder / c.pszTyped;
    const std::filesystem::path written = folder / c.pszWritten;
    std::filesystem::create_directories(typed.parent_path());
    // The rule is first checked alone through SaveAsTargetOf, then through the menu command with
    // the same name. If only the second part fails, the fault lies in the command and not in the
    // rule.
    const shell::SaveAsTarget target = shell::SaveAsTargetOf(typed.wstring().c_str());
    EXPECT_EQ(std::wstring(target.strPath), written.wstring());
    EXPECT_EQ(target.bMeasurementFile, c.bMeasurementFile);
    EXPECT_EQ(target.nImageType, c.nImageType);

    OpenAndShow(WriteIn("source.bmp", CXIMAGE_FORMAT_BMP));
    AnswerFiles(ShownKind::SaveFile, {typed.wstring()});
    Command(37012);
    ASSERT_TRUE(std::filesystem::exists(written));
    ASSERT_EQ(m_pView->m_canvases.size(), 2u);
    // The comparison with FALSE turns the flag into a bool, so that a nonzero value other than 1
    // would still equal true.
    EXPECT_EQ(m_pView->m_canvases.back()->fromMeasurementFile != FALSE, c.bMeasurementFile);
    EXPECT_EQ(Pictures().GetCurrentIndex(), 0) << "the saved file is shown";
    if (!c.bMeasurementFile) {
        CxImage reread;
        ASSERT_TRUE(reread.Load(written.wstring().c_str(), CXIMAGE_FORMAT_UNKNOWN));
        // The case's image type is compared directly with the type the library reports, so both
        // must use the same numbers.
        EXPECT_EQ(reread.GetType(), static_cast<DWORD>(c.nImageType));
    }
}

// Picture extensions are matched exactly: x.JPG is not .jpg, so it becomes the measurement file
// x.JPG.qmmk. The measurement file's own extension counts in either case, so x.QMMK stays as
// typed. In FolderNamedQmmk the folder's name must not be taken for the extension, and .qmmk is
// still added.
INSTANTIATE_TEST_SUITE_P(
    Targets, SaveAsTest,
    ::testing::Values(SaveAsCase{"Jpeg", L"x.jpg", L"x.jpg", false, 2},
                      SaveAsCase{"Bitmap", L"x.bmp", L"x.bmp", false, 1},
                      SaveAsCase{"Tiff", L"x.tiff", L"x.tiff", false, 3},
                      SaveAsCase{"CapitalJpgIsNoPictureType", L"x.JPG", L"x.JPG.qmmk", true, 0},
                      SaveAsCase{"ShortTiffIsNoPictureType", L"x.tif", L"x.tif.qmmk", true, 0},
                      SaveAsCase{"NoExtension", L"x", L"x.qmmk", true, 0},
                      SaveAsCase{"MeasurementFile", L"x.qmmk", L"x.qmmk", true, 0},
                      SaveAsCase{"MeasurementFileInCapitals", L"x.QMMK", L"x.QMMK", true, 0},
                      SaveAsCase{"FolderNamedQmmk", L"qmmk/x.JPG", L"qmmk/x.JPG.qmmk", true, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

// The file dialog asks about the typed name only; the measurement file the name was extended
// to is asked about by the view, and a refusal writes nothing.
TEST_F(ViewPictureFilesTest, AnExistingExtendedTargetIsReplacedOnlyWhenConfirmed)
{
    const std::filesystem::path typed = m_dir.Path() / "out" / "x.JPG";
    // Only the extended name exists on disk, not the typed one, so a file dialog that looks at the
    // typed name has nothing to ask about.
    const std::filesystem::path target = m_dir.Path() / "out" / "x.JPG.qmmk";
    std::filesystem::create_directories(typed.parent_path());
    std::ofstream(target) << "older";
    OpenAndShow(WriteIn("source.bmp", CXIMAGE_FORMAT_BMP));

    // Cancel has to come first: it must leave the older file in place, which the second round then
    // needs in order to be asked again. After OK the old text would be gone.
    for (int nButton : {IDCANCEL, IDOK}) {
        // Emptied in each round, so the question found after the second command cannot be left
        // over from the first.
        std::wstring question;
        platform::user::AnswerDialog(
            CMessageDlg::IDD,
            [&](HWND hDlg) {
                WCHAR text[512] = {};
                ::GetDlgItemTextW(hDlg, CMessageDlg::IDC_MESSAGE_TEXT, text, 512);
                question = text;
                // The button returned is the answer to the question, after its text has been
                // copied out while the dialog still exists.
                return nButton;
            },
            1);
        AnswerFiles(ShownKind::SaveFile, {typed.wstring()});
        Command(37012);
        EXPECT_NE(question.find(target.wstring()), std::wstring::npos) << question;
        if (nButton == IDCANCEL) {
            EXPECT_EQ(ReadBytes(target), "older");
            // The one canvas is the source picture; the refused save opened nothing.
            EXPECT_EQ(m_pView->m_canvases.size(), 1u);
        }
    }
    EXPECT_NE(ReadBytes(target), "older");
    ASSERT_EQ(m_pView->m_canvases.size(), 2u);
    EXPECT_TRUE(m_pView->m_canvases.back()->fromMeasurementFile);
}

TEST_F(ViewPictureFilesTest, DeleteRemovesThePictureAfterTheConfirmationOnly)
{
    const std::wstring kept = WriteIn("kept.bmp", CXIMAGE_FORMAT_BMP);
    const std::wstring gone = WriteIn("gone.bmp", CXIMAGE_FORMAT_BMP);
    // Opened first, so that the picture opened next is the current one and this one must survive
    // the deletion.
    ASSERT_NE(m_pView->OpenFileInNewCanvas(kept.c_str()), nullptr);
    OpenAndShow(gone);

    // The same command is given twice, first refused and then confirmed. The file and both
    // canvases must still be there after the refusal, or the second half would have nothing to
    // delete.
    AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDCANCEL), 1);
    Command(37009);
    EXPECT_TRUE(std::filesystem::exists(gone));
    EXPECT_EQ(m_pView->m_canvases.size(), 2u);

    AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK), 1);
    Command(37009);
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(kept));
    ASSERT_EQ(m_pView->m_canvases.size(), 1u);
    EXPECT_EQ(Pictures().GetPaths(), std::vector<CString>{kept.c_str()});
    const auto shown = ShownDialogs();
    // Guards the call of back() below, which is undefined on an empty list.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().ControlText(CMessageDlg::IDC_MESSAGE_TEXT),
              L"Do you really want to delete the current picture file?");
}

// The context menu's delete acts on the thumbnail the user right-clicked, not on the shown
// picture: its canvas and its file go, the shown picture stays.
TEST_F(ViewPictureFilesTest, ContextDeleteRemovesTheRightClickedPicture)
{
    const std::wstring shownPath = WriteIn("ctx/shown.bmp", CXIMAGE_FORMAT_BMP);
    const std::wstring other = WriteIn("ctx/other.bmp", CXIMAGE_FORMAT_BMP);
    ASSERT_NE(m_pView->OpenFileInNewCanvas(other.c_str()), nullptr);
    OpenAndShow(shownPath);
    CPictureListCtrl& pictures = Pictures();
    // The shown picture must be at index 0 and the other at index 1, because the click below goes
    // to item 1. With the order reversed the test would delete the wrong picture.
    ASSERT_EQ(pictures.GetPaths(), (std::vector<CString>{shownPath.c_str(), other.c_str()}));
    platform::user::AnswerPopupMenu(platform::user::ChooseCommand(CPictureListCtrl::kDeleteCommand),
                                    1);
    bool bAsked = false;
    AnswerDialog(
        CMessageDlg::IDD,
        [&](HWND) {
            bAsked = true;
            return IDOK;
        },
        1);
    CRect rectItem;
    // The item's rectangle is in the list's client coordinates, the same that a mouse message
    // carries, so its centre can be sent as the click position.
    ASSERT_TRUE(pictures.GetItemRect(1, &rectItem, LVIR_BOUNDS));
    pictures.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON,
                         MAKELPARAM(rectItem.CenterPoint().x, rectItem.CenterPoint().y));
    // The delete command arrives after the click as a message of its own, so messages are pumped
    // until the confirmation has been asked, for at most five seconds.
    ASSERT_TRUE(testsupport::PumpMessagesUntil([&] { return bAsked; }, std::chrono::seconds(5)));
    // bAsked is set inside the dialog's answer, before anything is deleted. What is still queued
    // is handled here, ahead of the checks on the files.
    testsupport::PumpPendingMessages();
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(shownPath));
    EXPECT_EQ(pictures.GetPaths(), std::vector<CString>{shownPath.c_str()});
    ASSERT_EQ(m_pView->m_canvases.size(), 1u);
    EXPECT_EQ(m_pView->m_pCanvas->picturePath, CString(shownPath.c_str()));
}

// A refused name has the old file name as its result, so the same checks on disk, canvas and list
// serve both outcomes.
struct RenameCase {
    const char* pszName;
    const wchar_t* pszTyped;
    const wchar_t* pszResult; // the file's name afterwards
    bool bRefused;            // a message says why
    bool bKeptOpen = false;   // the name dialog itself refuses the name and stays open
};

class RenameTest : public ViewPictureFilesTest, public ::testing::WithParamInterface<RenameCase> {};

// The context item is renamed on disk, in its canvas and in the list; a name that exists is
// refused with a message and nothing changes; a name with a folder separator is refused by the
// name dialog, which stays open for another name; an empty name is taken.
TEST_P(RenameTest, TheContextItemTakesTheTypedName)
{
    const RenameCase& c = GetParam();
    const std::wstring path = WriteIn("ren/old.bmp", CXIMAGE_FORMAT_BMP);
    // This file is only on disk and never opened. It makes the name "taken" collide, while the
    // list still holds a single picture.
    WriteIn("ren/taken.bmp", CXIMAGE_FORMAT_BMP);
    OpenAndShow(path);
    CPictureListCtrl& pictures = Pictures();
    // The user right-clicks the thumbnail; the menu's rename is chosen.
    platform::user::AnswerPopupMenu(platform::user::ChooseCommand(CPictureListCtrl::kRenameCommand),
                                    1);
    // The message's answer is prepared only where a refusal is expected. The count of shown
    // messages at the end catches one that appears in the other cases.
    if (c.bRefused)
        AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK), 1);
    std::wstring offered;
    bool bStayedOpen = false;
    AnswerDialog(
        CRenameDlg::IDD,
        [&](HWND hDlg) {
            WCHAR text[260] = {};
            ::GetDlgItemTextW(hDlg, CRenameDlg::IDC_NAME, text, 260);
            offered = text;
            ::SetDlgItemTextW(hDlg, CRenameDlg::IDC_NAME, c.pszTyped);
            // An accepted name closes the dialog with OK. For a name the dialog refuses, OK is
            // sent as a message instead, so that the dialog's own handler runs while this answer
            // is still active. The dialog must then still be visible, and Cancel ends it without a
            // rename.
            if (!c.bKeptOpen)
                return IDOK;
            ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            bStayedOpen = ::IsWindowVisible(hDlg) != FALSE;
            return IDCANCEL;
        },
        1);
    CRect rectItem;
    ASSERT_TRUE(pictures.GetItemRect(0, &rectItem, LVIR_BOUNDS));
    pictures.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON,
                         MAKELPARAM(rectItem.CenterPoint().x, rectItem.CenterPoint().y));
    // The menu's command arrives as a message of its own.
    ASSERT_TRUE(
        testsupport::PumpMessagesUntil([&] { return !offered.empty(); }, std::chrono::seconds(5)));
    testsupport::PumpPendingMessages();
    // The dialog offers the name without its extension. The typed name is handled the same way:
    // "new" leads to new.bmp.
    EXPECT_EQ(offered, L"old");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::filesystem::path result = folder / c.pszResult;
    EXPECT_TRUE(std::filesystem::exists(result));
    EXPECT_EQ(m_pView->m_pCanvas->picturePath, CString(result.wstring().c_str()));
    EXPECT_EQ(pictures.GetPaths(), std::vector<CString>{result.wstring().c_str()});
    EXPECT_EQ(std::wstring(pictures.GetItemText(0, 0)), result.filename().wstring());
    // The file that already had the name must still be there in every case, also when the rename
    // was refused because of it.
    EXPECT_TRUE(std::filesystem::exists(folder / "taken.bmp"));
    size_t nRefusals = 0;
    for (const ShownDialog& shown : ShownDialogs())
        nRefusals += shown.kind == ShownKind::Dialog && shown.templateId == CMessageDlg::IDD;
    EXPECT_EQ(nRefusals, c.bRefused ? 1u : 0u);
    EXPECT_EQ(bStayedOpen, c.bKeptOpen);
}

// The empty name leaves just the extension, .bmp, as the file name. Both kinds of separator are
// refused; ../escaped would otherwise lead out of the picture's folder.
INSTANTIATE_TEST_SUITE_P(
    Names, RenameTest,
    ::testing::Values(RenameCase{"NewName", L"new", L"new.bmp", false},
                      RenameCase{"EmptyName", L"", L".bmp", false},
                      RenameCase{"ExistingName", L"taken", L"old.bmp", true},
                      RenameCase{"WithSeparator", L"../escaped", L"old.bmp", true, true},
                      RenameCase{"WithBackslash", L"a\\b", L"old.bmp", true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

// Every file and folder under the folder with its size and change time.
std::vector<std::pair<std::wstring, std::filesystem::file_time_type>>
FolderState(const std::filesystem::path& folder)
{
    std::vector<std::pair<std::wstring, std::filesystem::file_time_type>> state;
    // The iterator gives the entries in no fixed order, so they are sorted below; without that two
    // states of an unchanged folder might compare as different.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        state.emplace_back(entry.path().wstring(), entry.last_write_time());
    std::sort(state.begin(), state.end());
    return state;
}

struct ItemSaveAsCase {
    const char* pszName;
    const wchar_t* pszChosen;
    const wchar_t* pszWritten;
    const char* pszPilFormat; // null: a measurement file
};

class ItemSaveAsTest : public ViewPictureFilesTest,
                       public ::testing::WithParamInterface<ItemSaveAsCase> {};

// The right-clicked item's file is written under the chosen name: a picture of the chosen type,
// or a measurement file; the open canvases' history folders are not touched.
TEST_P(ItemSaveAsTest, TheItemsPictureIsWrittenUnderTheChosenName)
{
    const ItemSaveAsCase& c = GetParam();
    // At 20 x 10 this picture differs from the second one, which has the default 16 x 12. The size
    // read back at the end thus proves that the clicked item was written and not the shown
    // picture.
    const std::wstring path = WriteIn("item/first.bmp", CXIMAGE_FORMAT_BMP, 20, 10);
    OpenAndShow(path);
    OpenAndShow(WriteIn("item/second.bmp", CXIMAGE_FORMAT_BMP));
    const std::filesystem::path historyBase(
        std::wstring(m_pView->m_canvases[0]->history.GetFolder()));
    // Taken after both pictures are open and before the menu is used, so that a difference later
    // can come only from the save.
    const auto before = FolderState(historyBase);
    const std::filesystem::path target = m_dir.Path() / "out" / c.pszChosen;
    const std::filesystem::path written = m_dir.Path() / "out" / c.pszWritten;
    std::filesystem::create_directories(target.parent_path());
    platform::user::AnswerPopupMenu(platform::user::ChooseCommand(CPictureListCtrl::kSaveAsCommand),
                                    1);
    AnswerFiles(ShownKind::SaveFile, {target.wstring()});
    CRect rectItem;
    // Item 1 is first.bmp, since second.bmp was opened after it and stands at index 0.
    ASSERT_TRUE(Pictures().GetItemRect(1, &rectItem, LVIR_BOUNDS));
    Pictures().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON,
                           MAKELPARAM(rectItem.CenterPoint().x, rectItem.CenterPoint().y));
    // The save runs from a queued message, so the test waits for the file itself to appear. The
    // messages left over are handled next, before the file is read.
    ASSERT_TRUE(testsupport::PumpMessagesUntil([&] { return std::filesystem::exists(written); },
                                               std::chrono::seconds(5)));
    testsupport::PumpPendingMessages();
    EXPECT_EQ(FolderState(historyBase), before);
    EXPECT_EQ(m_pView->m_canvases.size(), 2u) << "nothing new opens";
    if (!c.pszPilFormat) {
        // A measurement file is checked only for having content, as the picture reader below is
        // meant for JPEG and TIFF.
        EXPECT_GT(std::filesystem::file_size(written), 0u);
        return;
    }
    if (!testsupport::HavePil())
        GTEST_SKIP() << "python3-pil not installed: the written picture is not read back";
    const testsupport::PilPicture saved = testsupport::ReadWithPil(written.string());
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.format, c.pszPilFormat);
    EXPECT_EQ(saved.width, 20);
    EXPECT_EQ(saved.height, 10);
}

// A chosen name without an extension gets .qmmk added, and copy.QMMK is already a measurement file
// and keeps its capitals. The null format sends both to the short check without the picture
// reader.
INSTANTIATE_TEST_SUITE_P(
    Targets, ItemSaveAsTest,
    ::testing::Values(ItemSaveAsCase{"Jpeg", L"copy.jpg", L"copy.jpg", "JPEG"},
                      ItemSaveAsCase{"Tiff", L"copy.tiff", L"copy.tiff", "TIFF"},
                      ItemSaveAsCase{"MeasurementFile", L"copy", L"copy.qmmk", nullptr},
                      ItemSaveAsCase{"UpperCaseMeasurementFile", L"copy.QMMK", L"copy.QMMK",
                                     nullptr}),
    [](const auto& testInfo) { return std::string(testInfo.param.pszName); });

} // namespace
} // namespace shelltest
