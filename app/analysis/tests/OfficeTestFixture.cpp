// The Office export tests' fixture.
#include "OfficeTestFixture.h"

#include "OfficeVersion.h"
#include "ProgramFolders.h"

#include "excel/WorkbookModel.h"
#include "mfc/CWinApp.h"
#include "testsupport/MessagePump.h"
#include "user/Application.h"
#include "user/DialogHook.h"
#include "win32/module.h"
#include "win32/profile.h"
#include "win32/shellapi.h"
#include "word/DocumentModel.h"

#include <filesystem>

namespace officetest {

// The order of the steps matters: the language library is looked up in the real program folder,
// which is then swapped for the temporary one, and the settings and the file list come after the
// swap so that they use the temporary folder.
void OfficeFixture::SetUp()
{
    ASSERT_NE(platform::user::EnsureApplication(), nullptr);
    m_hOldResources = AfxGetResourceHandle();
    m_hLanguage = ::LoadLibraryW(appcore::ProgramFolder() + L"Lan_1.dll");
    ASSERT_NE(m_hLanguage, nullptr) << "the language library is missing";
    AfxSetResourceHandle(m_hLanguage);
    appcore::SetProgramFolderForTesting(m_dir.WideFolder().c_str());
    std::filesystem::create_directories(m_dir.Path() / "Files");
    WriteSetting(L"Option", L"LAN", L"1");
    WriteSetting(L"Option", L"XWF", (m_dir.WideFolder() + L"Files/").c_str());
    analysis::ResetCachedExcelVersionForTesting();
    // The handler keeps the message text (at most 511 characters) and captures this fixture, so
    // TearDown has to take it out before the fixture dies.
    platform::user::AnswerDialog(157, [this](HWND hDlg) {
        WCHAR text[512] = {};
        ::GetDlgItemTextW(hDlg, 1081, text, 512);
        m_messages.push_back(text);
        return IDOK;
    });
    platform::user::SetShellOpenerForTesting([this](const std::wstring& path) {
        m_opened.push_back(path);
        return true;
    });
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"Files", WS_POPUP,
                                  CRect(0, 0, 200, 200), nullptr, 0));
    m_files = std::make_unique<CExportFileList>();
    ASSERT_TRUE(m_files->Create(0, CRect(), &m_parent, 4097));
}

// GoogleTest calls this even after a fatal failure in SetUp, so the windows and the library are
// checked before they are released.
void OfficeFixture::TearDown()
{
    if (m_files && m_files->GetSafeHwnd())
        m_files->DestroyWindow();
    m_files.reset();
    if (m_parent.GetSafeHwnd())
        m_parent.DestroyWindow();
    testsupport::PumpPendingMessages();
    platform::user::SetShellOpenerForTesting(nullptr);
    platform::user::ResetDialogHook();
    appcore::SetProgramFolderForTesting(L"");
    // The old handle goes back before the library is freed; otherwise resource lookups would point
    // into an unloaded module.
    AfxSetResourceHandle(m_hOldResources);
    if (m_hLanguage)
        ::FreeLibrary(m_hLanguage);
    CWnd::DeleteTempMap();
}

// The sign of nLanguage picks the place: (1, 3) gives "Template1.xls" in the program folder, (-1,
// 3) gives "Files/existing3.xls".
std::wstring OfficeFixture::WriteExcelTemplate(int nLanguage, int nRows)
{
    office::excel::Workbook book = office::excel::NewWorkbook();
    for (int r = 1; r <= nRows; ++r) {
        office::excel::Cell cell;
        cell.kind = office::excel::Cell::Kind::Text;
        cell.text = L"title " + std::to_wstring(r);
        book.sheets[0].cells[{r, 1}] = cell;
    }
    const std::filesystem::path path =
        nLanguage >= 0 ? m_dir.Path() / ("Template" + std::to_string(nLanguage) + ".xls")
                       : m_dir.Path() / "Files" / ("existing" + std::to_string(nRows) + ".xls");
    std::wstring reason;
    // A fatal ASSERT needs a function returning void, so a failed write is reported here and the
    // path is still returned.
    EXPECT_TRUE(office::excel::WriteWorkbook(book, path.string(), &reason));
    return path.wstring();
}

void OfficeFixture::WriteWordTemplate(int nNumber, int nLines)
{
    office::word::Document document;
    for (int i = 0; i < nLines + 2; ++i) {
        office::word::Paragraph paragraph;
        const std::wstring text = i < nLines ? L"line " + std::to_wstring(i) : L"";
        for (const wchar_t c : text)
            paragraph.items.push_back(office::word::Item{c, -1});
        document.blocks.emplace_back(paragraph);
    }
    std::wstring reason;
    EXPECT_TRUE(office::word::WriteDocument(
        document, (m_dir.Path() / ("Template" + std::to_string(nNumber) + ".dot")).string(),
        &reason));
}

void OfficeFixture::WriteSetting(const wchar_t* pszSection, const wchar_t* pszKey,
                                 const wchar_t* pszValue)
{
    ::WritePrivateProfileStringW(pszSection, pszKey, pszValue, appcore::ConfigPath());
}

} // namespace officetest
