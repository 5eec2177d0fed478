// The pictures-into-a-Word-template dialog run modally and driven through the dialog hook: its
// first state, the button table as pictures are loaded, cleared and the count changes, zoom,
// and the export into the export folder, which stops when a size fails validation.
#include "COneThumbnail.h"
#include "CThumbnailGrid.h"
#include "CThumbnailPane.h"
#include "CWordTemplateExportDlg.h"
#include "OfficeTestFixture.h"

#include "cximage/CxImage.h"
#include "testsupport/MessagePump.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>

namespace {

using Dlg = CWordTemplateExportDlg;
using platform::user::AnswerCommonDialog;
using platform::user::CommonDialogResult;
using platform::user::ShownDialog;
using platform::user::ShownKind;

// Sends the command straight to the dialog procedure, so the handler has finished when this
// returns. The button's enabled state is not consulted: a disabled button can still be "clicked"
// here, which the export test uses.
void Click(HWND hDlg, int nId)
{
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nId)));
}

std::wstring Text(HWND hDlg, int nId)
{
    // Holds 63 characters plus the terminator; longer text comes back cut. The zero fill leaves an
    // empty string when the control cannot be read.
    WCHAR text[64] = {};
    ::GetDlgItemTextW(hDlg, nId, text, 64);
    return text;
}

// Which of load, clear, clear all and export are enabled, as "1101".
std::string Buttons(HWND hDlg)
{
    std::string state;
    // The list order fixes the digit order, so "0111" means load disabled and the other three
    // enabled. A control missing from the dialog also reads as '0', because IsWindowEnabled fails
    // on a null handle.
    for (int nId : {Dlg::IDC_LOAD, Dlg::IDC_CLEAR, Dlg::IDC_CLEAR_ALL, Dlg::IDC_EXPORT})
        state += ::IsWindowEnabled(::GetDlgItem(hDlg, nId)) ? '1' : '0';
    return state;
}

// Prepares three picture files and collects message box texts, so each test only supplies what
// happens inside the running dialog.
class WordTemplateExportDlgTest : public officetest::OfficeFixture {
protected:
    void SetUp() override
    {
        OfficeFixture::SetUp();
        // The order here is the index order in m_pictures: 0 and 2 are JPEG, 1 is BMP.
        for (const char* name : {"a.jpg", "b.bmp", "c.jpg"}) {
            const std::wstring path = m_dir.WidePath(name);
            CxImage picture(40, 30, 24);
            picture.Clear(0x60);
            ASSERT_TRUE(picture.Save(path.c_str(), std::string(name).ends_with("bmp")
                                                       ? CXIMAGE_FORMAT_BMP
                                                       : CXIMAGE_FORMAT_JPG));
            m_pictures.push_back(path);
        }
        // Answers every message box with OK, so none waits for a user, and keeps its text for the
        // tests to count.
        platform::user::AnswerMessageBox([this](const ShownDialog& box) {
            m_boxes.push_back(box.text);
            return IDOK;
        });
    }

    // Runs the dialog; act runs inside it, then the dialog is cancelled.
    void Run(const std::function<void(HWND, Dlg&)>& act)
    {
        Dlg dlg;
        // Has to be registered before DoModal, which does not return until the dialog ends.
        platform::user::AnswerDialog(
            Dlg::IDD,
            [&](HWND hDlg) {
                // A failed ASSERT inside act leaves only act itself; IDCANCEL is still returned
                // below, so the dialog closes and DoModal comes back.
                act(hDlg, dlg);
                return IDCANCEL;
            },
            1);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.GetPane(), nullptr) << "the pane goes with the window";
    }
    // Presses load with the files chosen in the file dialog.
    void Load(HWND hDlg, std::vector<std::wstring> files)
    {
        // The answer is queued before the click, since the click opens the file dialog and returns
        // only after it was answered. The lambda holds its own copy of the list.
        AnswerCommonDialog(
            ShownKind::OpenFile,
            [files](const ShownDialog&) {
                CommonDialogResult result;
                result.files = files;
                return result;
            },
            1);
        Click(hDlg, Dlg::IDC_LOAD);
    }
    // Selects a cell of the first row by a press and release at (5, 5) inside it. nColumn must be
    // an existing column, as the cell pointer is used directly. Pumping afterwards lets posted
    // messages take effect before the next step.
    static void Select(Dlg& dlg, int nColumn)
    {
        COneThumbnail* pCell = dlg.GetPane()->GetGrid()->GetCell(0, nColumn);
        pCell->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
        pCell->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        testsupport::PumpPendingMessages();
    }
    // Lists the direct entries of the "Files" folder in no guaranteed order. The folder must
    // exist, or the iterator throws.
    std::vector<std::filesystem::path> Documents() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path() / "Files"))
            found.push_back(entry.path());
        return found;
    }

    std::vector<std::wstring> m_pictures;
    std::vector<std::wstring> m_boxes;
};

TEST_F(WordTemplateExportDlgTest, StartsWithTwoEmptyCellsAndLoadOnly)
{
    Run([](HWND hDlg, Dlg& dlg) {
        HWND hCount = ::GetDlgItem(hDlg, Dlg::IDC_COUNT);
        ASSERT_EQ(::SendMessageW(hCount, CB_GETCOUNT, 0, 0), 20);
        // Entry i stands for i + 1 pictures per row: index 1 reads "2" and gives the two columns
        // checked below.
        EXPECT_EQ(::SendMessageW(hCount, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(Text(hDlg, Dlg::IDC_COUNT), L"2");
        for (int nSpin : {Dlg::IDC_WIDTH_SPIN, Dlg::IDC_HEIGHT_SPIN}) {
            // UDM_GETRANGE packs the upper limit into the low word and the lower limit into the
            // high word, so 1 to 20 arrives as 0x00010014.
            const LRESULT range = ::SendDlgItemMessageW(hDlg, nSpin, UDM_GETRANGE, 0, 0);
            EXPECT_EQ(HIWORD(range), 1) << nSpin;
            EXPECT_EQ(LOWORD(range), 20) << nSpin;
        }
        EXPECT_EQ(Text(hDlg, Dlg::IDC_WIDTH), L"8");
        EXPECT_EQ(Text(hDlg, Dlg::IDC_HEIGHT), L"7");
        EXPECT_EQ(Buttons(hDlg), "1000");
        CThumbnailGrid* pGrid = dlg.GetPane()->GetGrid();
        EXPECT_EQ(pGrid->GetRows(), 1);
        EXPECT_EQ(pGrid->GetColumns(), 2);
        EXPECT_EQ(dlg.GetPane()->GetParent(), &dlg.m_preview);
        CRect preview;
        dlg.m_preview.GetClientRect(&preview);
        CRect pane;
        dlg.GetPane()->GetClientRect(&pane);
        EXPECT_EQ(pane.Size(), preview.Size()) << "the pane covers the preview area";
    });
}

TEST_F(WordTemplateExportDlgTest, ButtonsFollowTheGrid)
{
    Run([this](HWND hDlg, Dlg& dlg) {
        // The steps build on each other's grid and cannot be reordered. With two cells, one
        // picture gives "1110"; loading the same picture again must leave that state, while a
        // different one fills the grid and gives "0111".
        struct Step {
            const char* what;
            std::function<void()> act;
            const char* buttons; // load, clear, clear all, export
        } steps[] = {
            {"one picture", [&] { Load(hDlg, {m_pictures[0]}); }, "1110"},
            {"a load that places nothing", [&] { Load(hDlg, {m_pictures[0]}); }, "1110"},
            {"the grid full", [&] { Load(hDlg, {m_pictures[1]}); }, "0111"},
            {"one cleared", [&] { Select(dlg, 0), Click(hDlg, Dlg::IDC_CLEAR); }, "1110"},
            {"the other cleared", [&] { Select(dlg, 1), Click(hDlg, Dlg::IDC_CLEAR); }, "1000"},
            {"full again",
             [&] {
                 Load(hDlg, {m_pictures[0], m_pictures[1]});
             },
             "0111"},
            {"all cleared", [&] { Click(hDlg, Dlg::IDC_CLEAR_ALL); }, "1000"},
            {"full again",
             [&] {
                 // Refills the grid so that the change of count that follows has pictures to drop.
                 Load(hDlg, {m_pictures[0], m_pictures[1]});
             },
             "0111"},
            {"three per row",
             [&] {
                 ::SendDlgItemMessageW(hDlg, Dlg::IDC_COUNT, CB_SETCURSEL, 2, 0);
                 ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(Dlg::IDC_COUNT, CBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, Dlg::IDC_COUNT)));
             },
             "1000"},
        };
        for (const Step& step : steps) {
            // The check below is not fatal, so later steps still run after a mismatch, and the
            // label tells which one failed.
            step.act();
            EXPECT_EQ(Buttons(hDlg), step.buttons) << step.what;
        }
        CThumbnailGrid* pGrid = dlg.GetPane()->GetGrid();
        // Combo index 2 means three columns. CB_SETCURSEL sends no notification of its own, which
        // is why the step sends CBN_SELCHANGE by hand.
        EXPECT_EQ(pGrid->GetColumns(), 3);
        EXPECT_TRUE(pGrid->IsEmpty()) << "changing the count drops the pictures";
        Click(hDlg, Dlg::IDC_ZOOM_IN);
        EXPECT_EQ(pGrid->GetZoom(), 2);
        // Three columns at zoom 2 share 600 pixels, 200 each, which is wider than the pane and
        // brings up the horizontal bar.
        EXPECT_EQ(pGrid->GetSize(), CSize(600, 240));
        EXPECT_TRUE(dlg.GetPane()->GetHorizontalBar().IsWindowVisible()) << "the pane refreshed";
        Click(hDlg, Dlg::IDC_ZOOM_OUT);
        // The first click goes from 2 to 1; this second one must leave the zoom at 1, its lower
        // limit.
        Click(hDlg, Dlg::IDC_ZOOM_OUT);
        EXPECT_EQ(pGrid->GetZoom(), 1);
        EXPECT_FALSE(dlg.GetPane()->GetHorizontalBar().IsWindowVisible());
    });
}

TEST_F(WordTemplateExportDlgTest, ExportsTheRowIntoTheExportFolderUnlessASizeIsRefused)
{
    WriteWordTemplate(0, 1);
    Run([this](HWND hDlg, Dlg& dlg) {
        ::SendDlgItemMessageW(hDlg, Dlg::IDC_COUNT, CB_SETCURSEL, 2, 0);
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(Dlg::IDC_COUNT, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, Dlg::IDC_COUNT)));
        // The grid is still empty and the button disabled, so this reaches the handler's own check
        // that every cell is filled.
        Click(hDlg, Dlg::IDC_EXPORT);
        EXPECT_TRUE(Documents().empty()) << "nothing before the grid is full";
        Load(hDlg, m_pictures);
        ::SetDlgItemTextW(hDlg, Dlg::IDC_WIDTH, L"21");
        // 21 is one above the upper limit of 20.
        Click(hDlg, Dlg::IDC_EXPORT);
        // m_boxes has been collecting since SetUp, so a single entry also means that the earlier
        // click on the empty grid raised no box.
        EXPECT_EQ(m_boxes.size(), 1u) << "the width is refused";
        EXPECT_TRUE(Documents().empty()) << "and nothing is exported";
        ::SetDlgItemTextW(hDlg, Dlg::IDC_WIDTH, L"5");
        ::SetDlgItemTextW(hDlg, Dlg::IDC_HEIGHT, L"4");
        Click(hDlg, Dlg::IDC_EXPORT);
        // The streamed part is evaluated only on failure, when the list has a front element.
        EXPECT_TRUE(Messages().empty()) << Messages().front();
        const COfficeExporter& exporter = dlg.GetExporter();
        EXPECT_EQ(exporter.m_nPictureWidth, 5);
        EXPECT_EQ(exporter.m_nPictureHeight, 4);
        // Fatal on purpose: the loop below indexes the path array up to this count.
        ASSERT_EQ(exporter.m_nPictureCount, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(exporter.m_pPicturePaths[i],
                      CString(m_pictures[static_cast<size_t>(i)].c_str()));
        EXPECT_EQ(Text(hDlg, Dlg::IDC_WIDTH), L"5") << "the members written back";
        EXPECT_TRUE(::IsWindow(hDlg)) << "the dialog stays open";
    });
    // Read after the dialog has closed, so the document must outlive it. The refused attempts left
    // nothing, hence exactly one file.
    const std::vector<std::filesystem::path> documents = Documents();
    ASSERT_EQ(documents.size(), 1u);
    // regex_match has to cover the whole name: "Word_", exactly 18 digits, then ".doc".
    EXPECT_TRUE(
        std::regex_match(documents.front().filename().string(), std::regex(R"(Word_\d{18}\.doc)")))
        << documents.front();
    // The export must also have entered its document in the file list, under the same path as on
    // disk.
    ASSERT_EQ(m_files->m_paths.size(), 1u);
    EXPECT_EQ(std::filesystem::path(m_files->m_paths.front().GetString()), documents.front());
}

} // namespace
