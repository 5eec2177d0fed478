// The exported-files list: file kinds by the installed Excel's version, insertion that moves
// texts and icons together, the rescan of the export folder, opening items and its messages;
// and the Excel export settings dialog as a state table.
#include "CExcelExportDlg.h"
#include "CExportFileList.h"
#include "OfficeTestFixture.h"
#include "OfficeVersion.h"

#include "office/OfficeServers.h"
#include "user/DialogHook.h"
#include "win32/dialog.h"
#include "win32/shellapi.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Gives the tests below real files in the list's folder and a way to read back what the control
// shows. The list keeps its entries twice, as paths in m_paths and as items in the control, so the
// tests compare the two separately.
class ExportFileList : public officetest::OfficeFixture {
protected:
    // Writes a file under "Files/" and returns its full path, the form in which AddFile takes it
    // and m_paths holds it. A larger nAgeSeconds makes the file look older.
    CString Exported(const std::string& name, int nAgeSeconds = 0)
    {
        const std::wstring path = m_dir.WriteFile("Files/" + name, "bytes");
        // The write time is set explicitly because Rescan's order depends on it; files written in
        // quick succession could otherwise carry nearly equal times.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(nAgeSeconds));
        return CString(path.c_str());
    }
    // Reads the captions from the control itself, top to bottom, so a text left at the wrong index
    // shows up even when m_paths is right.
    std::vector<CString> Texts()
    {
        std::vector<CString> texts;
        for (int i = 0; i < m_files->GetItemCount(); ++i)
            texts.push_back(m_files->GetItemText(i, 0));
        return texts;
    }
};

TEST_F(ExportFileList, FileKindsFollowTheInstalledExcelsFormat)
{
    struct Case {
        const wchar_t* name;
        int withOld; // no Excel: the version stays "11.0"
        int withNew; // the server's "16.0"
    };
    // Kind 0 means the file is not taken. Only the workbook kinds depend on the version: "a.xls"
    // is 2 under "11.0" and 0 under "16.0", "b.xlsx" the reverse with 3. The match ignores case
    // for "B.XLSX", and "mydoc" counts as 1 although it has no dot, while "report.docx" does not.
    const Case cases[] = {{L"a.xls", 2, 0},       {L"b.xlsx", 0, 3}, {L"B.XLSX", 0, 3},
                          {L"report.docx", 0, 0}, {L"r.doc", 1, 1},  {L"mydoc", 1, 1},
                          {L"notes.txt", 0, 0}};
    platform::office::UnregisterOfficeServer(L"Excel.Application");
    analysis::ResetCachedExcelVersionForTesting();
    for (const Case& c : cases)
        EXPECT_EQ(CExportFileList::FileKind(c.name), c.withOld) << c.name;
    platform::office::RegisterOfficeServers();
    // The first loop has already made FileKind look up a version, so the cache must be dropped
    // again or the new registration could go unnoticed.
    analysis::ResetCachedExcelVersionForTesting();
    for (const Case& c : cases)
        EXPECT_EQ(CExportFileList::FileKind(c.name), c.withNew) << c.name;
}

TEST_F(ExportFileList, AddingAtTheTopMovesTextsAndIconsDown)
{
    const CString a = Exported("a.doc"), b = Exported("b.xlsx"), c = Exported("c.doc");
    // Index 99 lies past the end and appends, which leaves the order a, b, c. The empty caption
    // makes the item show its file name.
    for (const CString& path : {a, b, c})
        EXPECT_TRUE(m_files->AddFile(path, 99, L""));
    const CString d = Exported("d.xlsx");
    // Inserting at 0 has to shift three existing items, giving d, a, b, c in both the paths and
    // the texts, with one icon for each of the four.
    EXPECT_TRUE(m_files->AddFile(d, 0, L""));
    EXPECT_EQ(m_files->m_paths, (std::vector<CString>{d, a, b, c}));
    EXPECT_EQ(Texts(), (std::vector<CString>{L"d.xlsx", L"a.doc", L"b.xlsx", L"c.doc"}));
    EXPECT_EQ(m_files->GetImageList(LVSIL_NORMAL)->GetImageCount(), 4);

    EXPECT_FALSE(m_files->AddFile(d, 0, L"")) << "listed already";
    EXPECT_FALSE(m_files->AddFile(Exported("e.xls"), 0, L"")) << "not of the installed format";
    EXPECT_FALSE(m_files->AddFile(m_dir.WidePath("Files/gone.doc").c_str(), 0, L""));
    // A folder whose name ends like a document: the name alone would pass as kind 1, so the
    // refusal has to come from it not being a file.
    std::filesystem::create_directories(m_dir.Path() / "Files" / "x.doc");
    EXPECT_FALSE(m_files->AddFile(m_dir.WidePath("Files/x.doc").c_str(), 0, L""));
    EXPECT_TRUE(m_files->AddFile(Exported("f.doc"), 1, L"caption"));
    EXPECT_EQ(Texts()[1], CString(L"caption"));
    // The four refused calls must leave neither a path without an item nor an item without a path.
    EXPECT_EQ(m_files->GetItemCount(), static_cast<int>(m_files->m_paths.size()));
}

TEST_F(ExportFileList, RescanListsTheFolderNewestFirstWithoutSubfolders)
{
    // Created in the order old, new, middle, so neither creation order nor name order gives the
    // expected newest, middle, old.
    const CString old = Exported("old.doc", 300), newest = Exported("new.xls", 0),
                  middle = Exported("middle.txt", 100);
    std::filesystem::create_directories(m_dir.Path() / "Files" / "x.doc");
    m_files->AddFile(old, 0, L"");
    m_files->Rescan();
    // Rescan replaces the paths, so "old.doc", added before, is there once. It also takes
    // "middle.txt" and "new.xls", whose kinds AddFile is choosy about.
    EXPECT_EQ(m_files->m_paths, (std::vector<CString>{newest, middle, old}));
    // The control is left empty while m_paths holds three entries; after Rescan the two counts do
    // not match as they do after AddFile.
    EXPECT_EQ(m_files->GetItemCount(), 0);
}

TEST_F(ExportFileList, OpeningTellsTheShellsFailures)
{
    const CString a = Exported("a.doc"), b = Exported("b.doc");
    // Both go in at 0, so the list reads b, a: index 0 is b.doc and index 1 is a.doc in the calls
    // below.
    m_files->AddFile(a, 0, L"");
    m_files->AddFile(b, 0, L"");
    bool bHandOver = true;
    // The opener stands in for the shell and records each path. It captures bHandOver by
    // reference, so changing the variable later changes its answer without installing a new
    // opener.
    platform::user::SetShellOpenerForTesting([&](const std::wstring& path) {
        m_opened.push_back(path);
        return bHandOver;
    });
    m_files->OpenFile(7);
    EXPECT_EQ(m_files->m_nCurrentIndex, 1) << "beyond the end: the last item";
    EXPECT_EQ(m_opened, std::vector<std::wstring>{a.GetString()});
    EXPECT_TRUE(Messages().empty());
    bHandOver = false;
    // b.doc still exists, so the refused hand-over alone causes the first message.
    m_files->OpenFile(0);
    std::filesystem::remove(std::filesystem::path(a.GetString()));
    // a.doc is now gone while the opener would still refuse; the message must name the missing
    // file, not the missing Office program.
    m_files->OpenFile(1);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], L"您还没有安装Excel或Word!\n 安装后才可以打开文件!");
    EXPECT_EQ(Messages()[1], L"文件不存在。");
    // A negative index is not clamped as 7 was: it clears the current item and its path.
    m_files->OpenFile(-1);
    EXPECT_EQ(m_files->m_nCurrentIndex, -1);
    EXPECT_TRUE(m_files->m_strCurrentPath.IsEmpty());
}

// Every double-click opens its item, the second of two in a row too.
TEST_F(ExportFileList, EachDoubleClickOpensTheItemOnce)
{
    const CString a = Exported("a.doc");
    m_files->AddFile(a, 0, L"");
    NMITEMACTIVATE info{};
    // The notification is built by hand and sent to the parent window, which is where a list
    // control reports its double-clicks.
    info.hdr.hwndFrom = m_files->GetSafeHwnd();
    info.hdr.idFrom = 4097;
    info.hdr.code = NM_DBLCLK;
    for (int i = 0; i < 2; ++i) {
        info.iItem = 0;
        m_parent.SendMessage(WM_NOTIFY, 4097, reinterpret_cast<LPARAM>(&info));
    }
    // An item of -1 is what a double-click on empty space reports; the count of opened files must
    // stay at two.
    info.iItem = -1;
    m_parent.SendMessage(WM_NOTIFY, 4097, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(m_opened, (std::vector<std::wstring>{a.GetString(), a.GetString()}));
}

// What the dialog shows when it opens, what a user's clicks change, and what OK stores.
TEST_F(ExportFileList, ExcelExportSettingsDialog)
{
    struct Case {
        const char* what;
        // The braces in the table hold, in order, the picture flag, the one-workbook flag, the
        // default-workbook flag and the path.
        ExcelExportOptions before;
        std::vector<int> clicks;
        bool oneChecked, radiosEnabled, browseEnabled;
        ExcelExportOptions after;
    };
    // A path of "NULL" or an empty one makes OK store the default workbook and an empty path, even
    // with one workbook off, as the last case shows. Switching to the default keeps the old path.
    // Clearing one workbook turns the radio buttons off but leaves browse on, whereas the last
    // case opens with it off and has browse disabled.
    const std::vector<Case> cases = {
        {"a chosen workbook",
         {0, 1, 0, L"/data/a.xls"},
         {},
         true,
         true,
         true,
         {0, 1, 0, L"/data/a.xls"}},
        {"the default workbook",
         {1, 1, 1, L"/data/a.xls"},
         {},
         true,
         true,
         false,
         {1, 1, 1, L"/data/a.xls"}},
        {"chosen but no path", {0, 1, 0, L"NULL"}, {}, true, true, true, {0, 1, 1, L""}},
        {"one workbook cleared",
         {0, 1, 0, L"/data/a.xls"},
         {CExcelExportDlg::IDC_ONE_WORKBOOK},
         false,
         false,
         true,
         {0, 0, 0, L"/data/a.xls"}},
        {"switched to the default",
         {0, 1, 0, L"/data/a.xls"},
         {CExcelExportDlg::IDC_DEFAULT_FILE},
         true,
         true,
         false,
         {0, 1, 1, L"/data/a.xls"}},
        {"picture ticked, one workbook off",
         {0, 0, 0, L""},
         {CExcelExportDlg::IDC_INSERT_PICTURE},
         false,
         false,
         false,
         {1, 0, 1, L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExcelExportOptions options = c.before;
        bool one = false, radios = false, browse = false;
        // The answer must be set up before DoModal, which does not return until the dialog is
        // closed. The control states are read inside it because the controls exist only while the
        // dialog is open.
        platform::user::AnswerDialog(
            CExcelExportDlg::IDD,
            [&](HWND h) {
                // Clicks come first, so the three states describe the dialog after them, or as it
                // opened when the list is empty.
                for (int id : c.clicks)
                    ::SendMessageW(::GetDlgItem(h, id), BM_CLICK, 0, 0);
                one = ::IsDlgButtonChecked(h, CExcelExportDlg::IDC_ONE_WORKBOOK) == BST_CHECKED;
                radios = ::IsWindowEnabled(::GetDlgItem(h, CExcelExportDlg::IDC_DEFAULT_FILE)) &&
                         ::IsWindowEnabled(::GetDlgItem(h, CExcelExportDlg::IDC_CHOSEN_FILE));
                browse = ::IsWindowEnabled(::GetDlgItem(h, CExcelExportDlg::IDC_BROWSE));
                return IDOK;
            },
            1);
        CExcelExportDlg dlg(&options);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(one, c.oneChecked);
        EXPECT_EQ(radios, c.radiosEnabled);
        EXPECT_EQ(browse, c.browseEnabled);
        EXPECT_EQ(options.bExportExcelPic, c.after.bExportExcelPic);
        EXPECT_EQ(options.bExportExcelOne, c.after.bExportExcelOne);
        EXPECT_EQ(options.bExportExcelOneDefault, c.after.bExportExcelOneDefault);
        EXPECT_EQ(options.strExportExcelOneFile, c.after.strExportExcelOneFile);
    }
    // Cancel keeps the options.
    ExcelExportOptions options{1, 1, 0, L"/data/a.xls"};
    // The click would store 0 for one workbook if OK followed, as in "one workbook cleared"; with
    // Cancel the 1 must survive, so the dialog may write to the options only on OK.
    platform::user::AnswerDialog(
        CExcelExportDlg::IDD,
        [](HWND h) {
            ::SendMessageW(::GetDlgItem(h, CExcelExportDlg::IDC_ONE_WORKBOOK), BM_CLICK, 0, 0);
            return IDCANCEL;
        },
        1);
    CExcelExportDlg dlg(&options);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(options.bExportExcelOne, 1);
}

} // namespace
