// Recording stand-ins for the members of the analysis and export features' concrete classes.
#include "NeighbourDoubles.h"

#include "CDxfImportDlg.h"
#include "CDxfOverlay.h"
#include "CExportFileList.h"
#include "COfficeExporter.h"
#include "CPictureProcessor.h"
#include "CountDialogs.h"
#include "OfficeVersion.h"
#include "StitchDialog.h"
#include "cximage/CxImage.h"
#include "tallykit/CIMGCount.h"
#include "testsupport/CallRecord.h"

namespace testdoubles {

namespace {

// Turns the arguments into text at once, so an entry keeps the values of the moment of the call
// even if the caller changes them later.
template <typename... Args>
void Record(const char* name, const Args&... args)
{
    NeighbourCalls().push_back(FormatCall(name, args...));
}

// Shared body of the picture operations. The call and the picture pointer are noted even when the
// scripted result is failure; pictureChange runs only on success, so a failed operation leaves the
// picture untouched. A null picture is passed on to pictureChange unchecked.
bool PictureOperation(const char* name, CxImage* pImage)
{
    Record(name);
    Script().lastPicture = pImage;
    if (Script().pictureResult && Script().pictureChange)
        Script().pictureChange(pImage);
    return Script().pictureResult;
}

} // namespace

NeighbourScript& Script()
{
    // Created on first use and shared by the doubles and the test. It lives until the program
    // ends, so settings carry over to the next test unless ResetNeighbours runs.
    static NeighbourScript script;
    return script;
}

std::vector<std::string>& NeighbourCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void ResetNeighbours()
{
    // Assigns into the existing object, so references obtained earlier stay valid and see the
    // defaults, such as a null lastPicture and a dialog result of 1.
    Script() = NeighbourScript();
    NeighbourCalls().clear();
}

} // namespace testdoubles

using testdoubles::Record;
using testdoubles::Script;

// This and the other operations of the class differ only in the name they record; the effect on
// the picture comes from the script.
bool CPictureProcessor::Blur(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::Blur", pImage);
}

bool CPictureProcessor::Sharpen(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::Sharpen", pImage);
}

bool CPictureProcessor::Emboss(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::Emboss", pImage);
}

bool CPictureProcessor::Mirror(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::Mirror", pImage);
}

bool CPictureProcessor::Invert(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::Invert", pImage);
}

bool CPictureProcessor::DetectEdges(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::DetectEdges", pImage);
}

bool CPictureProcessor::Rotate(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::Rotate", pImage);
}

bool CPictureProcessor::AdjustLight(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::AdjustLight", pImage);
}

bool CPictureProcessor::AdjustRGB(CxImage* pImage)
{
    return testdoubles::PictureOperation("CPictureProcessor::AdjustRGB", pImage);
}

// The exports record their arguments and what the caller set before them: whether each list
// pointer is set, then (Word) the picture scale, the template number and the template flag.
void COfficeExporter::ExportToExcel(CString strTarget, CString strPicture)
{
    Record("COfficeExporter::ExportToExcel", strTarget, strPicture, m_pObjectList != nullptr,
           m_pCounterKinds != nullptr);
}

void COfficeExporter::ExportToWord(CString strTarget, CString strPicture)
{
    Record("COfficeExporter::ExportToWord", strTarget, strPicture, m_pObjectList != nullptr,
           m_fPictureScale, m_nTemplateNumber, m_bUseTemplate);
}

void COfficeExporter::ExportPicturesToWordTemplate(CString strTarget)
{
    // Records how many pictures were set, not their paths, and writes no document.
    Record("COfficeExporter::ExportPicturesToWordTemplate", strTarget, m_nPictureCount,
           m_nTemplateNumber);
}

CString COfficeExporter::FindExcelOdbcDriver()
{
    Record("COfficeExporter::FindExcelOdbcDriver");
    return Script().excelOdbcDriver;
}

CString COfficeExporter::FormatValue(int nDecimals, float fValue)
{
    Record("COfficeExporter::FormatValue", nDecimals, fValue);
    CString strFormat, strValue;
    // Builds the format in two passes: "%%" becomes a literal percent sign, so nDecimals 2 yields
    // "%.2f", and 3.14159 then comes out as "3.14".
    strFormat.Format(L"%%.%df", nDecimals);
    strValue.Format(strFormat, static_cast<double>(fValue));
    return strValue;
}

// Records the calibration the canvas set right before, after the drawing arguments.
// The stand-in overlay has no document and no painter.
CDxfOverlay::CDxfOverlay()
    : m_pDocument(nullptr), m_pPainter(nullptr), m_dDimAltF(1.0), m_nUnitCode(4),
      m_nEntityCount(0), m_dExtents{0.0, 0.0, 0.0, 0.0}, m_pEntities(nullptr), m_nOffsetX(0),
      m_nOffsetY(0), m_nZoom(1), m_fCalibrationValue(1.0f), m_strCalibrationUnit(L"mm"),
      m_dUnitFactor(1.0)
{}

CDxfOverlay::~CDxfOverlay() = default;

void CDxfOverlay::Draw(CDC* /*pDC*/, float fZoom, int nOriginX, int nOriginY, COLORREF crDefault)
{
    // The calibration is read from the members at this moment, so a caller that sets it after
    // drawing shows up in the record with the old values. Nothing is painted.
    Record("CDxfOverlay::Draw", fZoom, nOriginX, nOriginY, crDefault, m_fCalibrationValue,
           m_strCalibrationUnit);
}

int CDxfOverlay::UnitCode(const CString& strUnit)
{
    // The answer does not depend on the unit; a test that needs a certain code sets dxfUnitCode
    // first.
    Record("CDxfOverlay::UnitCode", strUnit);
    return Script().dxfUnitCode;
}

void CDxfOverlay::UpdateUnitFactor()
{
    // Leaves m_dUnitFactor as it was, 1.0 from the constructor.
    Record("CDxfOverlay::UpdateUnitFactor");
}

void CDxfOverlay::SetFilePath(CString strPath)
{
    Record("CDxfOverlay::SetFilePath", strPath);
    // Kept as well as recorded, so that the path can be read back from the overlay.
    m_strFilePath = strPath;
}

// The stand-in import dialog records what the view hands it and shows its template as the real
// one does; the hook answers it.
BEGIN_MESSAGE_MAP(CDxfImportDlg, CDialog)
END_MESSAGE_MAP()

CDxfImportDlg::CDxfImportDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDxfImportDlg::SetOverlay(CDxfOverlay* pOverlay, HWND hView)
{
    // Pointers are recorded only as set or not set, because their values differ from run to run
    // and could not be compared with expected text.
    Record("CDxfImportDlg::SetOverlay", pOverlay != nullptr, hView != nullptr);
    m_pOverlay = pOverlay;
    m_hView = hView;
}

void CDxfImportDlg::SetImageSize(int nWidth, int nHeight)
{
    Record("CDxfImportDlg::SetImageSize", nWidth, nHeight);
    m_nImageWidth = nWidth;
    m_nImageHeight = nHeight;
}

CString CDxfImportDlg::UnitText(int /*nCode*/)
{
    return L"pixel";
}

void CDxfImportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

BOOL CDxfImportDlg::OnInitDialog()
{
    // Recorded before the base class runs, so this entry precedes anything the base initialisation
    // triggers.
    Record("CDxfImportDlg::OnInitDialog");
    return CDialog::OnInitDialog();
}

// The message map above is empty and routes no button here; the bodies exist because the class
// declares these handlers.
void CDxfImportDlg::OnBrowse() {}

void CDxfImportDlg::OnImport() {}

void CDxfImportDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

// The export list keeps the paths the script gives.
BOOL CExportFileList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Creates a real list control, so code that sizes or shows the list has a window to work with.
    return CListCtrl::Create(dwStyle | LVS_ICON, rect, pParentWnd, nID);
}

void CExportFileList::Rescan()
{
    Record("CExportFileList::Rescan");
    // Replaces the former paths with a copy of the scripted ones; repeated scans do not add up.
    m_paths = Script().exportFiles;
    // The list can be scanned before its window exists, and DeleteAllItems needs one. No items are
    // inserted afterwards: the control ends up empty while m_paths holds the files.
    if (m_hWnd)
        DeleteAllItems();
}

bool CExportFileList::AddFile(CString strPath, int nPosition, CString strCaption)
{
    Record("CExportFileList::AddFile", strPath, nPosition, strCaption);
    // Reports success without adding to m_paths; only the record shows that the file was offered.
    return true;
}

BEGIN_MESSAGE_MAP(CExportFileList, CListCtrl)
END_MESSAGE_MAP()

CExportFileList::CExportFileList() = default;

CExportFileList::~CExportFileList() = default;

void CExportFileList::OpenFile(int nIndex)
{
    Record("CExportFileList::OpenFile", nIndex);
}

int CExportFileList::FileKind(const CString& strName)
{
    Record("CExportFileList::FileKind", strName);
    return 0;
}

CExportFileList* CExportFileList::ProgramList()
{
    // Callers are told that there is no program-wide list.
    return nullptr;
}

void CExportFileList::OnDblClk(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
}

namespace analysis {

// The doubles have no spreadsheet program.
bool ProbeExcelVersion(CString* /*pVersion*/)
{
    // The version string is left untouched, so a caller may rely on the return value only.
    Record("analysis::ProbeExcelVersion");
    return false;
}

} // namespace analysis

namespace {

// Runs the test's hook at the point where the dialog would be open: after the call is recorded and
// before its result is acted on. An empty hook is skipped.
void DuringCountDialog()
{
    if (Script().onCountDialog)
        Script().onCountDialog();
}

} // namespace

// As the real dialog: each window tried segments and paints the canvas picture; a cancel puts
// the picture back from the copy.
INT_PTR countdialogs::RunManualThreshold(CIMGCount* pCounter, CxImage* pPicture,
                                         CxImage* pSavedCopy, const std::function<void()>& redraw)
{
    Record("countdialogs::RunManualThreshold");
    // The default high of -1 skips the segmentation. With 40 and 120 scripted, the counter
    // segments that window, draws its marks into the picture's own pixels from row 0 and then asks
    // for a redraw, so redraw must be callable here.
    if (Script().manualHigh >= 0 && pCounter && pPicture) {
        pCounter->creatEdgeImg(Script().manualLow, Script().manualHigh, 0);
        pCounter->DrawMarkInSrcIMGAfterEdge(pPicture->GetBits(0), false);
        redraw();
    }
    DuringCountDialog();
    // Comes after the hook, so a test can look at the painted picture before it is undone. Every
    // result other than 1 restores the copy, even if no window was tried.
    if (Script().countDialogResult != 1 && pPicture && pSavedCopy)
        pPicture->Copy(*pSavedCopy);
    return Script().countDialogResult;
}

INT_PTR countdialogs::RunCountRegion(CIMGCount* /*pCounter*/, RegionChoice* pChoice)
{
    Record("countdialogs::RunCountRegion");
    DuringCountDialog();
    // The caller's region is written only on a confirmed dialog; after a cancel it keeps its
    // former value.
    if (Script().countDialogResult == 1 && pChoice)
        *pChoice = Script().countRegion;
    return Script().countDialogResult;
}

INT_PTR countdialogs::RunCountGrid(int nCalibration)
{
    Record("countdialogs::RunCountGrid", nCalibration);
    DuringCountDialog();
    return Script().countDialogResult;
}

void countdialogs::RunCountResults(int nWidth, int nHeight, CIMGCount* pCounter, float fScale,
                                   int nDecimals, const CString& strUnit)
{
    // A missing counter is recorded as -1, which keeps it apart from a counter that found 0
    // objects.
    Record("countdialogs::RunCountResults", nWidth, nHeight,
           pCounter ? pCounter->getObjCounts() : -1, fScale, nDecimals, strUnit);
    DuringCountDialog();
}

void stitchdialog::RunImageStitching()
{
    // Added to the list directly instead of through Record, so the entry is exactly this text with
    // nothing from FormatCall.
    testdoubles::NeighbourCalls().push_back("stitchdialog::RunImageStitching");
}
