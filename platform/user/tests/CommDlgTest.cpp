// Common dialogs answered through the dialog hook: the file names in the caller's buffer in
// the Windows forms, colours, fonts, printers and folders, and what the hook records.
#include "ControlTestSupport.h"

#include "core/StringConv.h"
#include "gdi/Printing.h"
#include "win32/file.h"

#include <cstring>

using namespace controltest;
using namespace platform::user;

namespace {

// Runs the common file, colour, font, print and folder dialogs without a user. A test queues an
// answer for one kind of dialog, calls the Win32 function, then checks the caller's structure and
// the record of what was shown. The answer receives the recorded dialog, so it can build its
// result from what the caller offered. It has to be queued before the call, and one queued with a
// count of 1 serves one dialog; a later one without an answer is cancelled. This filter is a list
// of name and pattern pairs, each part ended by a null.
const wchar_t kFilter[] =
    L"BMP File(*.bmp)\0*.bmp\0JPEG File(*.jpg)\0*.jpg\0qmmk File(*.qmmk)\0*qmmk\0";

class CommDlgTest : public ControlTest {
protected:
    OPENFILENAMEW Request(DWORD flags, DWORD size = MAX_PATH)
    {
        // The structure points into this buffer, so a new request replaces the storage behind the
        // one before it. The buffer starts as all nulls, which means no file name is offered.
        m_buffer.assign(size, L'\0');
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = m_parent;
        ofn.lpstrFilter = kFilter;
        ofn.lpstrFile = m_buffer.data();
        ofn.nMaxFile = size;
        ofn.Flags = flags;
        return ofn;
    }
    static CommonDialogAnswer Files(std::vector<std::wstring> files, DWORD filterIndex = 0)
    {
        // The files are captured by value because the answer runs later, after the argument is
        // gone.
        return [files, filterIndex](const ShownDialog&) {
            CommonDialogResult result;
            result.files = files;
            result.filterIndex = filterIndex;
            return result;
        };
    }

    std::vector<WCHAR> m_buffer;
};

TEST_F(CommDlgTest, MultiSelectGivesTheFolderThenEachName)
{
    OPENFILENAMEW ofn = Request(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT);
    AnswerCommonDialog(ShownKind::OpenFile,
                       Files({L"/data/pictures/a.bmp", L"/data/pictures/b.jpg"}), 1);
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    // The literal's own terminator follows the written one, which makes the double null at the
    // end. Comparing by length instead of as a C string takes in the nulls between the parts.
    const WCHAR expected[] = L"/data/pictures\0a.bmp\0b.jpg\0";
    EXPECT_EQ(std::wstring(m_buffer.data(), std::size(expected)),
              std::wstring(expected, std::size(expected)))
        << "every part null-terminated and a second null at the end";
    // The folder has 14 characters and a null, so the first name starts at 15. With several files
    // there is no single extension to point at.
    EXPECT_EQ(ofn.nFileOffset, 15);
    EXPECT_EQ(ofn.nFileExtension, 0);

    auto shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ShownKind::OpenFile);
    // The nulls between the parts are recorded as bars, and the ones at the end are dropped.
    EXPECT_EQ(shown[0].filter,
              L"BMP File(*.bmp)|*.bmp|JPEG File(*.jpg)|*.jpg|qmmk File(*.qmmk)|*qmmk");
    // The flags reach the record unchanged: 0x4 + 0x2 + 0x200.
    EXPECT_EQ(shown[0].flags, static_cast<UINT>(0x206));
    EXPECT_TRUE(shown[0].answered);
}

TEST_F(CommDlgTest, OneFileIsOneFullPathWithOffsets)
{
    OPENFILENAMEW ofn = Request(OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    WCHAR title[32] = {};
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 32;
    AnswerCommonDialog(ShownKind::OpenFile, Files({L"/data/shot.tiff"}, 2), 1);
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_STREQ(m_buffer.data(), L"/data/shot.tiff");
    // Even with multiple selection allowed, a single choice is one path, and a second null after
    // it tells the caller that no names follow.
    EXPECT_EQ(m_buffer[std::wcslen(L"/data/shot.tiff") + 1], L'\0');
    // In this path the name starts after "/data/", at 6, and the extension after the dot at 10, so
    // at 11.
    EXPECT_EQ(ofn.nFileOffset, 6);
    EXPECT_EQ(ofn.nFileExtension, 11);
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_STREQ(title, L"shot.tiff");
}

TEST_F(CommDlgTest, ResultsThatDoNotFitOrSpanFoldersFail)
{
    // Folder, two names and all the nulls take 14 + 1 + 5 + 1 + 5 + 1 + 1 = 28 characters, more
    // than the 16 offered.
    OPENFILENAMEW ofn = Request(OFN_ALLOWMULTISELECT, 16);
    AnswerCommonDialog(ShownKind::OpenFile,
                       Files({L"/data/pictures/a.bmp", L"/data/pictures/b.bmp"}), 1);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    EXPECT_EQ(m_buffer[0], static_cast<WCHAR>(std::size(L"/data/pictures\0a.bmp\0b.bmp\0")))
        << "the size needed, in the first two characters";

    // The result form has room for one folder only, so files from two folders cannot be expressed.
    ofn = Request(OFN_ALLOWMULTISELECT);
    AnswerCommonDialog(ShownKind::OpenFile, Files({L"/a/x.bmp", L"/b/y.bmp"}), 1);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_INVALIDFILENAME));

    ofn = Request(0);
    AnswerCommonDialog(
        ShownKind::OpenFile, [](const ShownDialog&) { return CommonDialogResult::Cancel(); }, 1);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    // The call before this one left an error, so zero also shows that each call starts afresh.
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";

    ofn = Request(0);
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(CommDlgTest, SaveAppendsTheDefaultExtension)
{
    struct Case {
        const wchar_t* defExt;
        DWORD filterIndex;
        const wchar_t* chosen;
        const wchar_t* written;
    };
    // A null default extension adds nothing, and a given one is added as it is written. An empty
    // one takes the extension of the chosen filter, counted from 1: filter 2 gives .jpg, while the
    // pattern of filter 3 has no dot and gives nothing. A name that already has an extension keeps
    // it.
    const Case cases[] = {
        {nullptr, 2, L"/out/report", L"/out/report"},
        {L"BMP", 1, L"/out/image", L"/out/image.BMP"},
        {L"", 2, L"/out/photo", L"/out/photo.jpg"},
        {L"", 3, L"/out/objects", L"/out/objects"},
        {L"BMP", 1, L"/out/keep.png", L"/out/keep.png"},
    };
    for (const Case& c : cases) {
        OPENFILENAMEW ofn = Request(OFN_OVERWRITEPROMPT);
        ofn.lpstrDefExt = c.defExt;
        // The buffer's text is the name offered to the user. It has to be written after Request,
        // which clears the buffer, and is joined to the initial folder in the record.
        std::wcscpy(m_buffer.data(), L"initial.bmp");
        ofn.lpstrInitialDir = L"/home/user/Pictures";
        AnswerCommonDialog(ShownKind::SaveFile, Files({c.chosen}, c.filterIndex), 1);
        ASSERT_TRUE(GetSaveFileNameW(&ofn));
        EXPECT_STREQ(m_buffer.data(), c.written);
    }
    EXPECT_EQ(ShownDialogs().back().initialPath, L"/home/user/Pictures/initial.bmp");
    EXPECT_EQ(ShownDialogs().back().kind, ShownKind::SaveFile);
}

TEST_F(CommDlgTest, StrictModeCancelsAnUnansweredDialog)
{
    OPENFILENAMEW ofn = Request(0);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    // A dialog that nobody answers is still recorded, marked as unanswered.
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_FALSE(ShownDialogs()[0].answered);
}

TEST_F(CommDlgTest, ColourIsChosenAndTheOfferedOneRecorded)
{
    COLORREF custom[16] = {};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = m_parent;
    cc.rgbResult = RGB(255, 0, 0);
    cc.lpCustColors = custom;
    cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
    AnswerCommonDialog(
        ShownKind::Color,
        [](const ShownDialog&) {
            CommonDialogResult result;
            result.color = RGB(0, 128, 255);
            return result;
        },
        1);
    ASSERT_TRUE(ChooseColorW(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(0, 128, 255));
    // The record holds the colour that the caller offered, although the same field now holds the
    // answer.
    EXPECT_EQ(ShownDialogs()[0].color, RGB(255, 0, 0));
    EXPECT_EQ(ShownDialogs()[0].flags, static_cast<UINT>(CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT));
    // The only answer has been used, so the second dialog is cancelled and must leave the earlier
    // choice in place.
    COLORREF before = cc.rgbResult;
    EXPECT_FALSE(ChooseColorW(&cc)) << "strict mode";
    EXPECT_EQ(cc.rgbResult, before) << "a cancelled dialog changes nothing";
}

TEST_F(CommDlgTest, FontComesBackAsLogFontWithPointSizeAndColour)
{
    LOGFONTW font{};
    font.lfHeight = -16;
    std::wcscpy(font.lfFaceName, L"Arial");
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = m_parent;
    cf.lpLogFont = &font;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = RGB(0, 0, 0);
    AnswerCommonDialog(
        ShownKind::Font,
        [](const ShownDialog& shown) {
            CommonDialogResult result;
            // Starting from the offered font keeps the fields that the answer does not set, such
            // as the face name.
            result.font = shown.font;
            result.font.lfHeight = -32;
            result.font.lfWeight = FW_BOLD;
            result.font.lfUnderline = 1;
            result.color = RGB(255, 0, 0);
            return result;
        },
        1);
    ASSERT_TRUE(ChooseFontW(&cf));
    EXPECT_EQ(font.lfHeight, -32);
    EXPECT_STREQ(font.lfFaceName, L"Arial") << "the offered font reached the answer";
    // The point size is in tenths: 32 pixels at 96 per inch are 32 * 72 / 96 = 24 points, so 240.
    EXPECT_EQ(cf.iPointSize, 240) << "32 screen pixels are 24 points";
    EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
    EXPECT_TRUE(cf.nFontType & BOLD_FONTTYPE);
    EXPECT_EQ(font.lfUnderline, 1);

    cf.Flags = CF_SCREENFONTS | CF_LIMITSIZE;
    cf.nSizeMin = 8;
    cf.nSizeMax = 12;
    AnswerCommonDialog(
        ShownKind::Font,
        [](const ShownDialog&) {
            CommonDialogResult result;
            // 64 pixels are 48 points, above the maximum of 12, so the size comes back as 120. The
            // underline is asked for again but must be cleared, since the structure still has it
            // set from the first dialog.
            result.font.lfHeight = -64;
            result.font.lfUnderline = 1;
            return result;
        },
        1);
    ASSERT_TRUE(ChooseFontW(&cf));
    EXPECT_EQ(cf.iPointSize, 120) << "clamped to the allowed sizes";
    EXPECT_EQ(font.lfUnderline, 0) << "effects only with CF_EFFECTS";
}

TEST_F(CommDlgTest, PrintDialogReturnsDeviceNamesAndPageRange)
{
    PRINTDLGW pd{};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = m_parent;
    // Asking for the defaults requires both block handles to be null on entry, as the zeroed
    // structure leaves them.
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlgW(&pd));
    ASSERT_NE(pd.hDevNames, nullptr);
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
    // The offsets in DEVNAMES count characters from its start, not bytes, so the pointer is cast
    // before the offset is added.
    std::wstring device(reinterpret_cast<const WCHAR*>(names) + names->wDeviceOffset);
    GlobalUnlock(pd.hDevNames);
    EXPECT_EQ(device, platform::gdi::DefaultPrinterName());
    EXPECT_TRUE(ShownDialogs().empty()) << "PD_RETURNDEFAULT shows nothing";

    // The structure is used again with the blocks from the first call, so the dialog opens on the
    // printer they name.
    pd.Flags = PD_ALLPAGES | PD_RETURNDC;
    pd.nMinPage = 1;
    pd.nMaxPage = 9;
    AnswerCommonDialog(
        ShownKind::Print,
        [](const ShownDialog& shown) {
            CommonDialogResult result;
            result.printer = platform::gdi::PdfPrinterName();
            result.copies = 2;
            result.fromPage = 2;
            result.toPage = 3;
            EXPECT_EQ(shown.initialPath, platform::gdi::DefaultPrinterName())
                << "the blocks chose the printer";
            return result;
        },
        1);
    ASSERT_TRUE(PrintDlgW(&pd));
    // The caller asked for all pages, and the answer's range of 2 to 3 switches the flag to a page
    // range.
    EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
    EXPECT_EQ(pd.nFromPage, 2);
    EXPECT_EQ(pd.nToPage, 3);
    EXPECT_EQ(pd.nCopies, 2);
    ASSERT_NE(pd.hDC, nullptr);
    auto* mode = static_cast<const DEVMODEW*>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(std::wstring(mode->dmDeviceName), platform::gdi::PdfPrinterName());
    EXPECT_EQ(mode->dmCopies, 2);
    GlobalUnlock(pd.hDevMode);
    // The DC and both blocks belong to the caller after the call, so the test releases them.
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
}

// The file typed for a print into a file is where the document goes.
TEST_F(CommDlgTest, PrintIntoAFileWritesTheChosenFile)
{
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const std::string folder = "/tmp/commdlg_print_" + std::to_string(GetCurrentProcessId());
    const std::wstring file = platform::core::Utf8ToWide(folder) + L"/chosen.pdf";
    ASSERT_TRUE(CreateDirectoryW(platform::core::Utf8ToWide(folder).c_str(), nullptr));
    PRINTDLGW pd{};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = m_parent;
    pd.Flags = PD_ALLPAGES | PD_RETURNDC;
    AnswerCommonDialog(
        ShownKind::Print,
        [&](const ShownDialog&) {
            CommonDialogResult result;
            result.printer = platform::gdi::PdfPrinterName();
            result.printFile = file;
            return result;
        },
        1);
    ASSERT_TRUE(PrintDlgW(&pd));
    EXPECT_TRUE(pd.Flags & PD_PRINTTOFILE);
    ASSERT_NE(pd.hDC, nullptr);
    // No output file is named here, so the document can reach the chosen file only through the DC
    // that the dialog returned.
    DOCINFOW doc{};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = L"Untitled";
    ASSERT_GT(StartDocW(pd.hDC, &doc), 0);
    StartPage(pd.hDC);
    EndPage(pd.hDC);
    EXPECT_GT(EndDoc(pd.hDC), 0);
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    // The file is looked for only after the document has ended and the DC is gone, when it should
    // be complete.
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    // The file goes first because a folder can be removed only when it is empty.
    DeleteFileW(file.c_str());
    RemoveDirectoryW(platform::core::Utf8ToWide(folder).c_str());
}

int CALLBACK SelectStart(HWND hwnd, UINT msg, LPARAM, LPARAM data)
{
    // Once the dialog is ready, it is told where to start. TRUE says that the data is a path
    // string and not an item list.
    if (msg == BFFM_INITIALIZED && data)
        SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

TEST_F(CommDlgTest, FolderBrowserStartsWhereTheCallbackSaysAndGivesAPath)
{
    WCHAR display[MAX_PATH] = {};
    BROWSEINFOW bi{};
    bi.hwndOwner = m_parent;
    bi.pszDisplayName = display;
    bi.lpszTitle = L"Choose a path:";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = &SelectStart;
    bi.lParam = reinterpret_cast<LPARAM>(L"/data/export");
    AnswerCommonDialog(
        ShownKind::Folder,
        [](const ShownDialog& shown) {
            CommonDialogResult result;
            // The initial path already holds the callback's choice, so the callback runs before
            // the answer. The result is /data/export/word, and the display name is its last part.
            result.folder = shown.initialPath + L"/word";
            return result;
        },
        1);
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&bi);
    ASSERT_NE(list, nullptr);
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetPathFromIDListW(list, path));
    EXPECT_STREQ(path, L"/data/export/word");
    EXPECT_STREQ(display, L"word");
    EXPECT_EQ(ShownDialogs()[0].caption, L"Choose a path:");
    // The caller owns the returned item list and frees it after the path has been read.
    ILFree(list);
    EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr) << "strict mode cancels";
}

} // namespace
