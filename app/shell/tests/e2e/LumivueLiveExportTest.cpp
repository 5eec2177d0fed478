// The Office exports of the live picture on the simulated USB camera, through the view's own
// commands: with live measurement on, Word always and Excel with its picture option go through
// a snapshot that the main frame hands back and that is deleted afterwards; Excel without the
// option exports the overlay's table at once. The files are read by python3-openpyxl and
// python3-docx.
#include "LumivueE2eFixture.h"

#include "CLumivueView.h"
#include "CMainFrame.h"
#include "LumivueApp.h"

#include "CCLLine.h"
#include "CRenameDlg.h"
#include "canvas/COverlayCanvas.h"
#include "core/Paths.h"
#include "testsupport/OfficeChecks.h"
#include "user/DialogHook.h"
#include "win32/shellapi.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace e2etest {
namespace {

using shelltest::PumpUntil;

constexpr UINT kLineTool = 32782;
constexpr UINT kExcel = 32818;
constexpr UINT kWord = 32819;
constexpr UINT kLiveMeasure = 32841;
constexpr UINT kSnapshot = 35004;

// The count of pictures, then every table row of the workbook or document as its cells
// separated by tabs, one a line.
constexpr char kDumpWorkbook[] = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))
ws = wb['Sheet1']
print('pictures', len(ws._images))
for row in ws.iter_rows(values_only=True):
    print('\t'.join('' if v is None else str(v) for v in row))
)py";

constexpr char kDumpDocument[] = R"py(
import sys, docx
d = docx.Document(sys.argv[1])
print('pictures', len(d.inline_shapes))
for t in d.tables:
    for r in t.rows:
        print('\t'.join(c.text for c in r.cells))
)py";

// Whether a row of the dump names an object in its first cell and has the length in its second.
bool HasObjectRow(const std::string& dump, const std::string& name, double dLength)
{
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const size_t nTab = line.find('\t');
        if (nTab == std::string::npos || line.substr(0, nTab) != name)
            continue;
        const double dValue = std::strtod(line.c_str() + nTab + 1, nullptr);
        if (std::abs(dValue - dLength) < 0.01)
            return true;
    }
    return false;
}

std::set<std::filesystem::path> FilesOf(const CString& strFolder)
{
    std::set<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(strFolder.GetString()), error))
        files.insert(entry.path());
    return files;
}

class LumivueLiveExport : public LumivueE2eFixture {
protected:
    void SetUp() override
    {
        LumivueE2eFixture::SetUp();
        const std::filesystem::path installed(platform::core::ProgramFolder());
        for (const char* name : {"Template0.xls", "Template1.xls", "Template1.dot"})
            std::filesystem::copy_file(installed / name, ProgramDir() / name,
                                       std::filesystem::copy_options::overwrite_existing);
        platform::user::SetShellOpenerForTesting([](const std::wstring&) { return true; });
    }
    void TearDown() override
    {
        platform::user::SetShellOpenerForTesting(nullptr);
        theApp.m_bExportExcelPic = 0;
        LumivueE2eFixture::TearDown();
    }
    COverlayCanvas* Overlay() const { return m_pView->m_pOverlay; }
    const std::vector<CString>& Listed() const
    {
        return Frame()->GetCompositeBar()->GetExportFileList().m_paths;
    }
    // A calibrated line over the live video; its length in millimetres (0 when none was drawn).
    double DrawMeasuredLine()
    {
        Overlay()->SetCalibration(0.5f, L"mm");
        Command(kLineTool);
        for (const POINT& pt : {POINT{20, 30}, POINT{220, 30}}) {
            const LPARAM at = MAKELPARAM(pt.x, pt.y);
            m_pView->SendMessage(WM_MOUSEMOVE, 0, at);
            m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            m_pView->SendMessage(WM_LBUTTONUP, 0, at);
        }
        if (Overlay()->objects.GetCount() != 1)
            return 0.0;
        const auto* pLine = static_cast<const CCLLine*>(Overlay()->objects.GetHead());
        return 0.5 * (pLine->m_ptEnd.x - pLine->m_ptStart.x);
    }
};

struct LiveExportCase {
    UINT command;
    int excelPicture;           // the application's insert-picture option
    bool throughSnapshot;       // a snapshot is taken and handed back
    const char* extension;      // of the exported file
    const char* checkerModule;  // the Python module that reads it
    const char* checkerPackage; // the Debian package of that module
};

// Each export writes one file that the exported-files list shows, holding the overlay's line
// and, when it went through a snapshot, that picture; the snapshot is gone afterwards and no
// export is left pending.
TEST_F(LumivueLiveExport, TheLiveExportsWriteTheOverlaysTableAndDeleteTheirSnapshot)
{
    StartLiveAtOwnSize();
    ASSERT_EQ(m_pView->GetActiveCanvas(), Overlay());
    const double dLength = DrawMeasuredLine();
    ASSERT_GT(dLength, 0.0);
    const CString strPictures = theApp.GetPictureFolder();
    const std::set<std::filesystem::path> pictures = FilesOf(strPictures);
    for (const LiveExportCase& c :
         {LiveExportCase{kExcel, 0, false, ".xlsx", "openpyxl", "python3-openpyxl"},
          LiveExportCase{kExcel, 1, true, ".xlsx", "openpyxl", "python3-openpyxl"},
          LiveExportCase{kWord, 0, true, ".doc", "docx", "python3-docx"},
          LiveExportCase{kWord, 1, true, ".doc", "docx", "python3-docx"}}) {
        SCOPED_TRACE(testing::Message() << c.command << " picture option " << c.excelPicture);
        theApp.m_bExportExcelPic = c.excelPicture;
        const size_t nListed = Listed().size();
        Command(c.command);
        if (!c.throughSnapshot) {
            EXPECT_EQ(Listed().size(), nListed + 1) << "exported at once";
        }
        ASSERT_TRUE(PumpUntil([&] { return Listed().size() == nListed + 1; }));
        EXPECT_EQ(Frame()->m_bWordExportPending, 0);
        EXPECT_EQ(Frame()->m_bExcelExportPending, 0);
        EXPECT_TRUE(Overlay()->exportPicture.IsEmpty());
        EXPECT_EQ(FilesOf(strPictures), pictures) << "the snapshot is deleted";
        EXPECT_TRUE(m_pView->m_canvases.empty()) << "no snapshot opens as a picture";
        const std::filesystem::path file(Listed().front().GetString());
        EXPECT_EQ(file.extension(), c.extension);
        ASSERT_TRUE(std::filesystem::exists(file));
        if (!testsupport::HavePythonModule(c.checkerModule)) {
            ADD_FAILURE() << c.checkerPackage << " is missing";
            continue;
        }
        const testsupport::ToolResult dump = testsupport::RunPythonOn(
            c.command == kExcel ? kDumpWorkbook : kDumpDocument, file.string());
        ASSERT_EQ(dump.status, 0) << dump.output;
        EXPECT_NE(dump.output.find(c.throughSnapshot ? "pictures 1\n" : "pictures 0\n"),
                  std::string::npos)
            << dump.output;
        EXPECT_TRUE(HasObjectRow(dump.output, "Line_1", dLength)) << dump.output;
    }
}

// With live measurement off the exports do nothing while live video runs: no snapshot, no
// file, nothing pending.
TEST_F(LumivueLiveExport, WithoutLiveMeasurementTheExportsDoNothing)
{
    StartLiveAtOwnSize();
    Command(kLiveMeasure);
    ASSERT_EQ(m_pView->m_bLiveMeasure, 0);
    const std::set<std::filesystem::path> pictures = FilesOf(theApp.GetPictureFolder());
    const size_t nListed = Listed().size();
    for (int nPicture : {0, 1}) {
        theApp.m_bExportExcelPic = nPicture;
        Command(kExcel);
        Command(kWord);
    }
    shelltest::PumpPending();
    EXPECT_EQ(Listed().size(), nListed);
    EXPECT_EQ(Frame()->m_bWordExportPending, 0);
    EXPECT_EQ(Frame()->m_bExcelExportPending, 0);
    EXPECT_EQ(FilesOf(theApp.GetPictureFolder()), pictures);
    EXPECT_TRUE(m_pView->m_canvases.empty());
}

// With user naming on, cancelling the name of an export's snapshot drops the export with its
// temporary file; the next snapshot is a plain picture again.
TEST_F(LumivueLiveExport, ACancelledSnapshotNameDropsTheExportAndItsFile)
{
    platform::user::DialogHookScope hook;
    StartLiveAtOwnSize();
    const CString strPictures = theApp.GetPictureFolder();
    const std::set<std::filesystem::path> pictures = FilesOf(strPictures);
    const size_t nListed = Listed().size();
    Camera()->SetNameType(1);
    for (UINT nID : {kWord, kExcel}) {
        SCOPED_TRACE(nID);
        theApp.m_bExportExcelPic = 1;
        platform::user::AnswerDialog(CRenameDlg::IDD, platform::user::PressButton(IDCANCEL), 1);
        const size_t nShown = platform::user::ShownDialogs().size();
        Command(nID);
        ASSERT_TRUE(PumpUntil([&] { return platform::user::ShownDialogs().size() > nShown; }));
        EXPECT_EQ(platform::user::ShownDialogs().back().templateId, CRenameDlg::IDD);
        EXPECT_EQ(Frame()->m_bWordExportPending, 0);
        EXPECT_EQ(Frame()->m_bExcelExportPending, 0);
        EXPECT_EQ(FilesOf(strPictures), pictures) << "the temporary snapshot is deleted";
        EXPECT_EQ(Listed().size(), nListed);
    }
    Camera()->SetNameType(0);
    Command(kSnapshot);
    EXPECT_TRUE(PumpUntil([&] { return m_pView->m_canvases.size() == 1; }));
    EXPECT_EQ(Listed().size(), nListed);
}

} // namespace
} // namespace e2etest
