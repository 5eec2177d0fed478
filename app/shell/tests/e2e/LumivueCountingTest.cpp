// Lumivue's own build with a picture open: the counting commands open the real counting
// dialogs, answered through the dialog hook, and OK and Cancel reach the canvas's engine.
#include "LumivueE2eFixture.h"

#include "CLumivueView.h"
#include "CMainFrame.h"

#include "CExportFileList.h"

#include "canvas/CImageCanvas.h"
#include "core/Paths.h"
#include "cximage/CxImage.h"
#include "tallykit/CIMGCount.h"
#include "testsupport/OfficeChecks.h"
#include "user/DialogHook.h"
#include "win32/commctrl.h"
#include "win32/dialog.h"
#include "win32/profile.h"

#include <filesystem>
#include <fstream>

namespace e2etest {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr UINT kSetRegion = 37032;
constexpr int kRegionDialog = 216;
constexpr UINT kAutoCount = 37016;
constexpr UINT kCountResults = 37019;
constexpr int kResultsDialog = 204;
constexpr int kBusyDialog = 205;
constexpr UINT kManualCount = 37017;
constexpr int kManualDialog = 202;
constexpr int kFilterDialog = 206;
constexpr UINT kGridPlate = 37033;
constexpr UINT kGridSettings = 37034;
constexpr int kGridDialog = 253;

class LumivueCounting : public LumivueE2eFixture {
protected:
    LumivueCounting() { m_bWithCamera = false; }

    // A dark picture with one bright block, opened from the picture list as the user opens one.
    CImageCanvas* OpenPicture()
    {
        CxImage image(kWidth, kHeight, 24, CXIMAGE_FORMAT_BMP);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool cell = x >= 20 && x < 30 && y >= 20 && y < 30;
                image.SetPixelColor(x, y, cell ? RGB(240, 240, 240) : RGB(10, 10, 10));
            }
        return OpenPictureFile(image, L"cells.bmp");
    }
};

struct Region {
    bool set;
    POINT corner;
    int width;
    int height;
};

Region EngineRegion(const CIMGCount& counter)
{
    Region region{};
    region.set = counter.getSelRect(region.corner, region.width, region.height) != 0;
    return region;
}

// The region dialog's rectangle radio and edits, typed as the user types them: a width beyond
// the picture is cut at its right edge, and the engine gets the rows counted from the bottom.
// Opened again, the dialog shows the same rectangle; Cancel then changes nothing.
TEST_F(LumivueCounting, TheRegionDialogSetsTheEngineRegionOnOkOnly)
{
    platform::user::DialogHookScope hook;
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    ASSERT_NE(pCanvas->GetCounter(), nullptr);
    platform::user::AnswerDialog(
        kRegionDialog,
        [](HWND hDialog) {
            ::CheckRadioButton(hDialog, 1120, 1121, 1121);
            ::SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(1121, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, 1121)));
            const int values[] = {10, 20, 500, 30};
            for (int i = 0; i < 4; ++i)
                ::SetDlgItemInt(hDialog, 1122 + i, static_cast<UINT>(values[i]), TRUE);
            return IDOK;
        },
        1);
    const size_t nSteps = pCanvas->GetHistorySteps().size();
    Command(kSetRegion);
    Region region = EngineRegion(*pCanvas->GetCounter());
    EXPECT_TRUE(region.set);
    EXPECT_EQ(region.corner.x, 10);
    EXPECT_EQ(region.corner.y, kHeight - 20 - 30);
    EXPECT_EQ(region.width, kWidth - 10);
    EXPECT_EQ(region.height, 30);
    EXPECT_EQ(pCanvas->GetHistorySteps().size(), nSteps + 1);

    platform::user::AnswerDialog(
        kRegionDialog,
        [](HWND hDialog) {
            ::SetDlgItemInt(hDialog, 1122, 0, TRUE);
            ::CheckRadioButton(hDialog, 1120, 1121, 1120);
            return IDCANCEL;
        },
        1);
    Command(kSetRegion);
    const std::vector<platform::user::ShownDialog> shown = platform::user::ShownDialogs();
    ASSERT_FALSE(shown.empty());
    const platform::user::ShownDialog& last = shown.back();
    EXPECT_EQ(last.templateId, kRegionDialog);
    // The controls as the answer left them: X typed over, the others as the dialog opened.
    EXPECT_EQ(last.ControlText(1123), L"20");
    EXPECT_EQ(last.ControlText(1124), L"86");
    EXPECT_EQ(last.ControlText(1125), L"30");
    region = EngineRegion(*pCanvas->GetCounter());
    EXPECT_TRUE(region.set);
    EXPECT_EQ(region.corner.x, 10);
    EXPECT_EQ(region.width, kWidth - 10);
    EXPECT_EQ(pCanvas->GetHistorySteps().size(), nSteps + 1);
}

// A mouse drag over the preview, in preview pixels from the shown picture's top-left corner;
// the picture (96 x 64) is smaller than the preview, so it is shown at its own size, centred.
void DragInPreview(HWND hDialog, POINT from, POINT to, bool bFromOutside)
{
    HWND hPreview = ::GetDlgItem(hDialog, 1119);
    RECT preview{};
    ::GetWindowRect(hPreview, &preview);
    ::MapWindowPoints(HWND_DESKTOP, hDialog, reinterpret_cast<POINT*>(&preview), 2);
    const int left = preview.left + (preview.right - preview.left - kWidth) / 2;
    const int top = preview.top + (preview.bottom - preview.top - kHeight) / 2;
    const auto at = [&](POINT p) { return MAKELPARAM(left + p.x, top + p.y); };
    const LPARAM start = bFromOutside ? MAKELPARAM(preview.right + 5, preview.top) : at(from);
    ::SendMessageW(hDialog, WM_LBUTTONDOWN, MK_LBUTTON, start);
    ::SendMessageW(hDialog, WM_MOUSEMOVE, MK_LBUTTON, at(to));
    ::SendMessageW(hDialog, WM_LBUTTONUP, 0, at(to));
}

// In region mode a drag inside the preview gives the rectangle; one that starts outside the
// preview gives none and leaves the values as they were.
TEST_F(LumivueCounting, ARegionDragInsideThePreviewSetsTheRectangle)
{
    platform::user::DialogHookScope hook;
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    for (bool bFromOutside : {false, true}) {
        SCOPED_TRACE(bFromOutside);
        pCanvas->GetCounter()->setSelRect(POINT{1, 2}, 3, 4);
        platform::user::AnswerDialog(
            kRegionDialog,
            [bFromOutside](HWND hDialog) {
                DragInPreview(hDialog, POINT{10, 20}, POINT{40, 50}, bFromOutside);
                return IDOK;
            },
            1);
        Command(kSetRegion);
        const Region region = EngineRegion(*pCanvas->GetCounter());
        EXPECT_TRUE(region.set);
        const Region expected =
            bFromOutside ? Region{true, POINT{1, 2}, 3, 4} : Region{true, POINT{10, 14}, 30, 30};
        EXPECT_EQ(region.corner.x, expected.corner.x);
        EXPECT_EQ(region.corner.y, expected.corner.y);
        EXPECT_EQ(region.width, expected.width);
        EXPECT_EQ(region.height, expected.height);
    }
}

// Types a threshold window into the manual threshold dialog's edits, as the user does.
void TypeWindow(HWND hDialog, int nLow, int nHigh)
{
    ::SetDlgItemInt(hDialog, 1096, static_cast<UINT>(nHigh), FALSE);
    ::SetDlgItemInt(hDialog, 1098, static_cast<UINT>(nLow), FALSE);
}

// The manual count through its menu command: OK keeps the window's segmentation and its marks
// as one history step; Cancel gives back the segmentation and the picture of before and
// leaves no saved segmentation behind.
TEST_F(LumivueCounting, TheManualCountKeepsTheWindowOnOkAndRestoresOnCancel)
{
    platform::user::DialogHookScope hook;
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    CIMGCount* pCounter = pCanvas->GetCounter();
    ASSERT_NE(pCounter, nullptr);
    const size_t nSteps = pCanvas->GetHistorySteps().size();
    std::wstring share;
    platform::user::AnswerDialog(
        kManualDialog,
        [&share](HWND hDialog) {
            TypeWindow(hDialog, 200, 255);
            WCHAR text[32] = {};
            ::GetDlgItemTextW(hDialog, 1095, text, 32);
            share = text;
            return IDOK;
        },
        1);
    Command(kManualCount);
    EXPECT_EQ(share, L"1.6276%") << "100 of 96 x 64 pixels";
    ASSERT_EQ(pCounter->getObjCounts(), 1);
    EXPECT_EQ((*pCounter->getObjectVector())[0].area, 100);
    ASSERT_EQ(pCanvas->GetHistorySteps().size(), nSteps + 1);
    EXPECT_EQ(pCanvas->GetHistorySteps().back()->kind, HSK_MANUALCOUNT);
    EXPECT_EQ(PicturePixel(*pCanvas, 25, kHeight - 1 - 25), pCounter->getMarkColor());
    const COLORREF background = PicturePixel(*pCanvas, 50, 50);

    const std::filesystem::path runtime(platform::core::UserRuntimeFolder());
    size_t nSavedDuring = 0;
    platform::user::AnswerDialog(
        kManualDialog,
        [&](HWND hDialog) {
            TypeWindow(hDialog, 1, 255); // the whole picture becomes one object
            for (const auto& entry : std::filesystem::directory_iterator(runtime))
                nSavedDuring += entry.path().filename().string().rfind("~tEdge", 0) == 0;
            return IDCANCEL;
        },
        1);
    Command(kManualCount);
    EXPECT_EQ(nSavedDuring, 1u);
    for (const auto& entry : std::filesystem::directory_iterator(runtime))
        EXPECT_NE(entry.path().filename().string().rfind("~tEdge", 0), 0u) << entry.path();
    ASSERT_EQ(pCounter->getObjCounts(), 1);
    EXPECT_EQ((*pCounter->getObjectVector())[0].area, 100);
    EXPECT_EQ(pCanvas->GetHistorySteps().size(), nSteps + 1);
    EXPECT_EQ(PicturePixel(*pCanvas, 50, 50), background);
}

// The text of one cell of a report list in a dialog.
std::wstring ListCell(HWND hDialog, int nList, int nRow, int nColumn)
{
    WCHAR text[128] = {};
    LVITEMW item{};
    item.iSubItem = nColumn;
    item.pszText = text;
    item.cchTextMax = 128;
    ::SendDlgItemMessageW(hDialog, nList, LVM_GETITEMTEXTW, static_cast<WPARAM>(nRow),
                          reinterpret_cast<LPARAM>(&item));
    return text;
}

int ListRows(HWND hDialog, int nList)
{
    return static_cast<int>(::SendDlgItemMessageW(hDialog, nList, LVM_GETITEMCOUNT, 0, 0));
}

std::string FileStart(const std::filesystem::path& path, size_t nBytes)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes(nBytes, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(nBytes));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

// What the results dialog showed while it was open.
struct ResultsSeen {
    int objects = -1;
    std::wstring number, area, width, height;
    int statistics = -1;
    std::wstring pictureArea;
};

// An automatic count of the one bright block, then the results command: the dialog lists the
// block with its measures, saves the marked picture (as JPEG under an extension it does not
// know) and exports a Word document that the exported-files list then shows.
TEST_F(LumivueCounting, TheResultsDialogListsTheCountedObjectAndExportsThemToWord)
{
    platform::user::DialogHookScope hook;
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    Command(kAutoCount);
    const std::filesystem::path picture = m_dir.Path() / "marks.png";
    const std::filesystem::path document = m_dir.Path() / "results.doc";
    std::vector<std::wstring> saveNames{picture.wstring(), document.wstring()};
    platform::user::AnswerCommonDialog(
        platform::user::ShownKind::SaveFile,
        [&saveNames](const platform::user::ShownDialog&) {
            platform::user::CommonDialogResult result;
            result.files = {saveNames.front()};
            saveNames.erase(saveNames.begin());
            return result;
        },
        2);
    platform::user::AnswerDialog(
        kBusyDialog, [](HWND) { return 0; }, 1);
    ResultsSeen seen;
    platform::user::AnswerDialog(
        kResultsDialog,
        [&seen](HWND hDialog) {
            seen.objects = ListRows(hDialog, 100);
            seen.number = ListCell(hDialog, 100, 0, 0);
            seen.area = ListCell(hDialog, 100, 0, 1);
            seen.width = ListCell(hDialog, 100, 0, 3);
            seen.height = ListCell(hDialog, 100, 0, 4);
            seen.statistics = ListRows(hDialog, 101);
            seen.pictureArea = ListCell(hDialog, 101, 0, 1);
            for (int button : {1104, 1105})
                ::SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, button)));
            return IDCANCEL;
        },
        1);
    Command(kCountResults);

    EXPECT_EQ(seen.objects, 1);
    EXPECT_EQ(seen.number, L"1");
    EXPECT_EQ(seen.area.substr(0, 3), L"100");
    EXPECT_EQ(seen.width.substr(0, 2), L"10");
    EXPECT_EQ(seen.height.substr(0, 2), L"10");
    EXPECT_EQ(seen.statistics, 4);
    EXPECT_EQ(seen.pictureArea.substr(0, 4), L"6144");
    EXPECT_TRUE(saveNames.empty());
    EXPECT_EQ(FileStart(picture, 3), std::string("\xFF\xD8\xFF")) << "saved as JPEG";
    EXPECT_EQ(FileStart(document, 2), std::string("PK")) << "a Word package";
    CExportFileList* pFiles = CExportFileList::ProgramList();
    ASSERT_NE(pFiles, nullptr);
    ASSERT_FALSE(pFiles->m_paths.empty());
    EXPECT_EQ(std::wstring(pFiles->m_paths.front()), document.wstring());

    SKIP_WITHOUT_PYTHON_MODULE("docx", "python3-docx");
    const testsupport::ToolResult tables = testsupport::RunPythonOn(
        "import sys, docx\n"
        "d = docx.Document(sys.argv[1])\n"
        "print(len(d.tables), d.tables[0].cell(0, 1).text, d.tables[1].cell(1, 0).text)\n",
        document.string());
    EXPECT_EQ(tables.status, 0) << tables.output;
    EXPECT_EQ(tables.output, "2 1 1\n");
}

// The threshold button of the results dialog opens the target filter on the listed object's
// area; a lower bound above it hides the object from the lists and the engine keeps the filter.
TEST_F(LumivueCounting, TheTargetFilterHidesObjectsOutsideItsBounds)
{
    platform::user::DialogHookScope hook;
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    Command(kAutoCount);
    platform::user::AnswerDialog(
        kBusyDialog, [](HWND) { return 0; }, 1);
    std::wstring opened;
    platform::user::AnswerDialog(
        kFilterDialog,
        [&opened](HWND hDialog) {
            WCHAR text[32] = {};
            ::GetDlgItemTextW(hDialog, 1116, text, 32);
            opened = text;
            for (int nSlider : {1005, 1004}) {
                HWND hSlider = ::GetDlgItem(hDialog, nSlider);
                ::SendMessageW(hSlider, TBM_SETPOS, TRUE, 101);
                ::SendMessageW(hDialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 101),
                               reinterpret_cast<LPARAM>(hSlider));
            }
            return IDOK;
        },
        1);
    int nBefore = -1;
    int nAfter = -1;
    std::wstring listed;
    platform::user::AnswerDialog(
        kResultsDialog,
        [&](HWND hDialog) {
            nBefore = ListRows(hDialog, 100);
            ::SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(1103, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, 1103)));
            nAfter = ListRows(hDialog, 100);
            WCHAR text[32] = {};
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT;
            column.pszText = text;
            column.cchTextMax = 32;
            ::SendDlgItemMessageW(hDialog, 101, LVM_GETCOLUMNW, 1,
                                  reinterpret_cast<LPARAM>(&column));
            listed = text;
            return IDCANCEL;
        },
        1);
    Command(kCountResults);
    EXPECT_EQ(opened, L"100");
    EXPECT_EQ(nBefore, 1);
    EXPECT_EQ(nAfter, 0);
    EXPECT_EQ(listed, L"0");
    const _tagOBJFILTER& filter = pCanvas->GetCounter()->GetObjFilter();
    EXPECT_EQ(filter.enabled, 1);
    EXPECT_DOUBLE_EQ(filter.lower.area, 101.0);
}

// The grid plate and its settings from the menu on an opened picture: OK writes the current
// calibration's grid and the canvas that shows the plate takes the new cell size at once.
TEST_F(LumivueCounting, TheGridPlateSettingsReachTheShownPlate)
{
    platform::user::DialogHookScope hook;
    CImageCanvas* pCanvas = OpenPicture();
    ASSERT_NE(pCanvas, nullptr);
    ASSERT_TRUE(ChooseFromMenu(kGridPlate));
    EXPECT_TRUE(pCanvas->showGrid);
    EXPECT_EQ(pCanvas->gridWidth, 10.0f);
    std::wstring opened;
    platform::user::AnswerDialog(
        kGridDialog,
        [&opened](HWND hDialog) {
            WCHAR text[32] = {};
            ::GetDlgItemTextW(hDialog, 1166, text, 32);
            opened = text;
            ::SetDlgItemTextW(hDialog, 1164, L"20");
            ::SetDlgItemTextW(hDialog, 1165, L"16");
            return IDOK;
        },
        1);
    ASSERT_TRUE(ChooseFromMenu(kGridSettings));
    EXPECT_EQ(opened, L"Default");
    const std::wstring scale = ProgramDir().wstring() + L"/scale.ini";
    EXPECT_EQ(::GetPrivateProfileIntW(L"scl_0", L"GridW", 0, scale.c_str()), 20u);
    EXPECT_EQ(pCanvas->gridWidth, 20.0f);
    EXPECT_EQ(pCanvas->gridHeight, 16.0f);
}

} // namespace
} // namespace e2etest
