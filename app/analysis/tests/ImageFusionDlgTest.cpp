// The image fusion dialog over the real fusion component, answered through the dialog hook:
// adding and removing pictures, a run whose result lands the right way up in rows that are not
// a multiple of 4 bytes, refused lists, a second run over a new list, and saving by extension.
#include "CImageFusionDlg.h"
#include "CMessageDlg.h"

#include "AppStrings.h"
#include "ProgramFolders.h"

#include "core/StringConv.h"
#include "cximage/CxImage.h"
#include "testsupport/MessagePump.h"
#include "testsupport/OutsideTools.h"
#include "testsupport/ScopedLanguage.h"
#include "testsupport/TempDir.h"
#include "user/Application.h"
#include "user/DialogHook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Dlg = CImageFusionDlg;
using platform::user::AnswerCommonDialog;
using platform::user::AnswerDialog;
using platform::user::CommonDialogResult;
using platform::user::ShownDialog;
using platform::user::ShownDialogs;
using platform::user::ShownKind;

// A picture whose every pixel differs from its neighbours in each row and column, so a row
// out of place or a shifted row shows.
void Pattern(CxImage& picture, int nWidth, int nHeight, int nSeed)
{
    picture.Create(static_cast<DWORD>(nWidth), static_cast<DWORD>(nHeight), 24);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            picture.SetPixelColor(x, y,
                                  RGB((x * 7 + y * 3 + nSeed) % 256, (x * 5 + y * 11) % 256,
                                      (y * 13 + nSeed * 3) % 256));
}

bool SamePixels(const CxImage& a, const CxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y)
        for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y);
            const RGBQUAD q = b.GetPixelColor(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
                return false;
        }
    return true;
}

void Command(HWND hDlg, UINT nID)
{
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nID, 0), 0);
}

std::vector<ShownDialog> Shown(ShownKind kind, int nTemplate = 0)
{
    std::vector<ShownDialog> found;
    for (const ShownDialog& shown : ShownDialogs())
        if (shown.kind == kind && (nTemplate == 0 || shown.templateId == nTemplate))
            found.push_back(shown);
    return found;
}

class ImageFusionDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::EnsureApplication();
        ASSERT_TRUE(m_language.Loaded());
        // The picture list reads (and may write) the picture folder of the program's settings.
        appcore::SetProgramFolderForTesting(CString(m_dir.WideFolder().c_str()));
        AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK));
    }
    void TearDown() override { appcore::SetProgramFolderForTesting(CString()); }

    std::wstring WritePicture(const std::string& name, int nWidth, int nHeight, int nSeed)
    {
        CxImage picture;
        Pattern(picture, nWidth, nHeight, nSeed);
        const std::wstring path = m_dir.WidePath(name);
        EXPECT_TRUE(picture.Save(path.c_str(), CXIMAGE_FORMAT_BMP));
        return path;
    }

    // Runs the dialog; act runs inside it, then the dialog is closed.
    void Run(const std::function<void(Dlg&, HWND)>& act)
    {
        Dlg dialog;
        AnswerDialog(
            Dlg::IDD,
            [&](HWND hDlg) {
                act(dialog, hDlg);
                return IDCANCEL;
            },
            1);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    // The open dialog of 40001 answers these paths.
    static void Add(HWND hDlg, const std::vector<std::wstring>& paths)
    {
        AnswerCommonDialog(
            ShownKind::OpenFile,
            [paths](const ShownDialog&) {
                CommonDialogResult result;
                result.files = paths;
                return result;
            },
            1);
        Command(hDlg, Dlg::kAddFilesCommand);
    }

    // 40003, then the dialog's polls until the run ended.
    static void Fuse(Dlg& dialog, HWND hDlg)
    {
        Command(hDlg, Dlg::kFuseCommand);
        EXPECT_TRUE(testsupport::PumpMessagesUntil([&] { return !dialog.IsFusing(); }, 20s));
    }

    static bool FuseEnabled(Dlg& dialog)
    {
        CToolBar& bar = dialog.GetToolBar();
        return !(bar.GetButtonStyle(bar.CommandToIndex(Dlg::kFuseCommand)) & TBBS_DISABLED);
    }

    testsupport::ScopedLanguage m_language{1};
    platform::user::DialogHookScope m_hook;
    testsupport::TempDir m_dir;
};

// Two identical pictures 101 pixels wide (rows of 303 bytes) fuse into that picture, the right
// way up, shown in the preview; "开始" is off while the run goes. A file added twice is listed
// once, a right-click shows no context menu, and 40002 removes the current picture.
TEST_F(ImageFusionDlgTest, ARunShowsTheFusedPictureTheRightWayUp)
{
    const std::wstring a = WritePicture("a.bmp", 101, 37, 1);
    std::filesystem::copy_file(m_dir.Path() / "a.bmp", m_dir.Path() / "b.bmp");
    const std::wstring b = m_dir.WidePath("b.bmp");
    CxImage expected;
    Pattern(expected, 101, 37, 1);
    Run([&](Dlg& dialog, HWND hDlg) {
        Add(hDlg, {a, b, a});
        ASSERT_EQ(dialog.GetPictureList().GetPaths().size(), 2u);
        EXPECT_TRUE(FuseEnabled(dialog));
        Command(hDlg, Dlg::kFuseCommand);
        EXPECT_TRUE(dialog.IsFusing());
        EXPECT_FALSE(FuseEnabled(dialog));
        EXPECT_TRUE(testsupport::PumpMessagesUntil([&] { return !dialog.IsFusing(); }, 20s));
        EXPECT_TRUE(FuseEnabled(dialog));
        ASSERT_NE(dialog.GetResult(), nullptr);
        EXPECT_TRUE(SamePixels(*dialog.GetResult(), expected));
        EXPECT_TRUE(dialog.GetPreview().HasImage());

        // A right-click offers none of the view's file commands.
        CPictureListCtrl& list = dialog.GetPictureList();
        CRect rectItem;
        list.GetItemRect(0, &rectItem, LVIR_BOUNDS);
        list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON,
                         MAKELPARAM(rectItem.CenterPoint().x, rectItem.CenterPoint().y));
        EXPECT_TRUE(Shown(ShownKind::PopupMenu).empty());

        dialog.GetPictureList().OpenItem(0);
        Command(hDlg, Dlg::kRemoveCommand);
        ASSERT_EQ(dialog.GetPictureList().GetPaths().size(), 1u);
        EXPECT_EQ(dialog.GetPictureList().GetPaths()[0], CString(b.c_str()));
    });
    EXPECT_TRUE(Shown(ShownKind::Dialog, CMessageDlg::IDD).empty());
}

// Pictures of different sizes, one that no longer reads and a file that is no picture are
// refused with the resolution message; the list stays and no result appears. With one picture
// 40003 does nothing at all.
TEST_F(ImageFusionDlgTest, BadListsAreRefusedWithTheResolutionMessage)
{
    const std::wstring good = WritePicture("good.bmp", 40, 30, 1);
    const std::wstring wider = WritePicture("wider.bmp", 41, 30, 2);
    const std::wstring gone = WritePicture("gone.bmp", 40, 30, 3);
    const std::wstring text = m_dir.WriteFile("text.bmp", "no picture");
    const struct {
        const char* name;
        std::vector<std::wstring> paths;
        bool removeLast;
    } cases[] = {
        {"different sizes", {good, wider}, false},
        {"unreadable", {good, gone}, true},
        {"not a picture", {good, text}, false},
    };
    const std::wstring message = std::wstring(appcore::LoadAppString(Dlg::kIdsResolutionsDiffer));
    ASSERT_EQ(message, L"请检查加载图片的分辨率是否一致！");
    for (const auto& c : cases) {
        platform::user::ResetDialogHook();
        AnswerDialog(CMessageDlg::IDD, platform::user::PressButton(IDOK));
        Run([&](Dlg& dialog, HWND hDlg) {
            Add(hDlg, c.paths);
            if (c.removeLast)
                std::filesystem::remove(platform::core::WideToUtf8(c.paths.back()));
            Fuse(dialog, hDlg);
            EXPECT_EQ(dialog.GetPictureList().GetPaths().size(), c.paths.size()) << c.name;
            EXPECT_EQ(dialog.GetResult(), nullptr) << c.name;
            EXPECT_TRUE(FuseEnabled(dialog)) << c.name;
        });
        const std::vector<ShownDialog> boxes = Shown(ShownKind::Dialog, CMessageDlg::IDD);
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].ControlText(CMessageDlg::IDC_MESSAGE_TEXT), message) << c.name;
        EXPECT_EQ(boxes[0].caption, L"Scopyra") << c.name;
    }

    platform::user::ResetDialogHook();
    Run([&](Dlg& dialog, HWND hDlg) {
        Add(hDlg, {good});
        Command(hDlg, Dlg::kFuseCommand);
        EXPECT_FALSE(dialog.IsFusing());
    });
    EXPECT_TRUE(Shown(ShownKind::Dialog, CMessageDlg::IDD).empty());
}

// A second run fuses the list as it is then, not the pictures of the first run as well: here
// the new pictures have another size, which the old ones would make the component refuse.
TEST_F(ImageFusionDlgTest, ASecondRunFusesOnlyTheNewList)
{
    const std::wstring a = WritePicture("a.bmp", 40, 30, 1);
    const std::wstring b = WritePicture("b.bmp", 40, 30, 1);
    const std::wstring c = WritePicture("c.bmp", 24, 16, 5);
    const std::wstring d = WritePicture("d.bmp", 24, 16, 5);
    CxImage expected;
    Pattern(expected, 24, 16, 5);
    Run([&](Dlg& dialog, HWND hDlg) {
        Add(hDlg, {a, b});
        Fuse(dialog, hDlg);
        ASSERT_NE(dialog.GetResult(), nullptr);
        for (const std::wstring& path : {a, b}) {
            dialog.GetPictureList().OpenItem(0);
            ASSERT_EQ(dialog.GetPictureList().GetCurrentPath(), CString(path.c_str()));
            Command(hDlg, Dlg::kRemoveCommand);
        }
        Add(hDlg, {c, d});
        Fuse(dialog, hDlg);
        ASSERT_NE(dialog.GetResult(), nullptr);
        EXPECT_TRUE(SamePixels(*dialog.GetResult(), expected));
    });
    EXPECT_TRUE(Shown(ShownKind::Dialog, CMessageDlg::IDD).empty());
}

// The saved file's format follows the extension exactly as typed: only "bmp", "jpg" and "tiff"
// choose, so "tif" and "BMP" give JPEG. A save that fails says so; 40004 before any result
// shows no file dialog.
TEST_F(ImageFusionDlgTest, SavingChoosesTheFormatByExtension)
{
    SKIP_WITHOUT_PIL();
    const std::wstring a = WritePicture("a.bmp", 30, 20, 1);
    const std::wstring b = WritePicture("b.bmp", 30, 20, 1);
    const struct {
        const char* name;
        const char* format;
    } cases[] = {
        {"out.bmp", "BMP"},   {"out.jpg", "JPEG"},  {"out.tiff", "TIFF"},
        {"out2.tif", "JPEG"}, {"out3.BMP", "JPEG"}, {"out4.png", "JPEG"},
    };
    const auto saveAs = [](HWND hDlg, const std::wstring& path) {
        AnswerCommonDialog(
            ShownKind::SaveFile,
            [path](const ShownDialog&) {
                CommonDialogResult result;
                result.files = {path};
                return result;
            },
            1);
        Command(hDlg, Dlg::kSaveCommand);
    };
    Run([&](Dlg& dialog, HWND hDlg) {
        Command(hDlg, Dlg::kSaveCommand);
        EXPECT_TRUE(Shown(ShownKind::SaveFile).empty()) << "no result yet";
        Add(hDlg, {a, b});
        Fuse(dialog, hDlg);
        ASSERT_NE(dialog.GetResult(), nullptr);
        for (const auto& c : cases)
            saveAs(hDlg, m_dir.WidePath(c.name));
        EXPECT_TRUE(Shown(ShownKind::Dialog, CMessageDlg::IDD).empty());
        saveAs(hDlg, m_dir.WidePath("missing/out.bmp"));
    });
    for (const auto& c : cases) {
        const testsupport::PilPicture picture =
            testsupport::ReadWithPil((m_dir.Path() / c.name).string());
        ASSERT_TRUE(picture.ok) << c.name;
        EXPECT_EQ(picture.format, c.format) << c.name;
        EXPECT_EQ(picture.width, 30) << c.name;
        EXPECT_EQ(picture.height, 20) << c.name;
    }
    const std::vector<ShownDialog> boxes = Shown(ShownKind::Dialog, CMessageDlg::IDD);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].ControlText(CMessageDlg::IDC_MESSAGE_TEXT),
              std::wstring(appcore::LoadAppString(Dlg::kIdsSaveFailed)));
}

} // namespace
