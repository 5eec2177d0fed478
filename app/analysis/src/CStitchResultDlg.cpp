// The stitching dialog's result page: the stitched picture in the preview, its effective area
// as the selection, and saving the selected area.
#include "CStitchResultDlg.h"

#include "AppStrings.h"
#include "CCountResultDlg.h"
#include "CMessageDlg.h"
#include "OfficeAutomation.h"

#include "StitchPageLayout.h"

#include "mfc/CWindowDCs.h"

namespace {

// Keeps a copy of the stitched picture, shows it in the preview and saves the part that is
// selected there. SetResult fills m_result and enables saving, ShowArea sets the selection, and
// OnSave crops by whatever selection the preview then reports. The filter pairs each label with
// its pattern, both ended by a null; the literal's own terminator adds the second null that closes
// the list.
constexpr wchar_t kPictureFilter[] =
    L"BMP File(*.bmp)\0*.bmp\0JPEG File(*.jpg)\0*.jpg\0TIFF File(*.tiff)\0*.tiff\0";

} // namespace

BEGIN_MESSAGE_MAP(CStitchResultDlg, CDialog)
ON_BN_CLICKED(CStitchResultDlg::IDC_SAVE, &CStitchResultDlg::OnSave)
ON_BN_CLICKED(CStitchResultDlg::IDC_FIT, &CStitchResultDlg::OnFit)
ON_BN_CLICKED(CStitchResultDlg::IDC_ACTUAL_SIZE, &CStitchResultDlg::OnActualSize)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CStitchResultDlg::CStitchResultDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CStitchResultDlg::~CStitchResultDlg() = default;

BOOL CStitchResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (GetDlgItem(IDC_PREVIEW_BOX))
        m_preview.Create(this, stitchpage::BoxRect(*this, IDC_PREVIEW_BOX), IDC_PREVIEW,
                         WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    // Nothing can be saved until SetResult has accepted a picture.
    if (CWnd* pSave = GetDlgItem(IDC_SAVE))
        pSave->EnableWindow(FALSE);
    return TRUE;
}

bool CStitchResultDlg::SetResult(const CxImage* pPicture)
{
    // A null or invalid picture leaves the former result and the button as they were.
    if (!pPicture || !pPicture->IsValid())
        return false;
    // The page works on its own copy, so the caller's picture need not outlive the call.
    m_result.Copy(*pPicture);
    if (CWnd* pSave = GetDlgItem(IDC_SAVE))
        pSave->EnableWindow(TRUE);
    if (m_preview.GetSafeHwnd()) {
        m_preview.SetImage(m_result.MakeBitmap());
        m_preview.SetViewMode(FALSE);
        m_preview.Invalidate();
    }
    return true;
}

void CStitchResultDlg::ShowArea(const RECT& rect)
{
    if (m_preview.GetSafeHwnd())
        m_preview.ShowSelectionRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                    static_cast<float>(rect.right),
                                    static_cast<float>(rect.bottom));
}

// Only the selected area goes into the file, in the format its extension names.
void CStitchResultDlg::OnSave()
{
    if (!m_result.IsValid())
        return;
    const CRect area = m_preview.GetSelectionRect();
    const CString strPath = analysis::ChooseExportFile(true, kPictureFilter);
    // An empty path ends the save without a message.
    if (strPath.IsEmpty())
        return;
    CxImage cropped;
    // The crop goes into a separate image, so m_result stays whole for another save with a
    // different selection. Save runs only if the crop succeeded, and a failure of either shows the
    // same message with the path.
    if (!m_result.Crop(area.left, area.top, area.right, area.bottom, &cropped) ||
        !cropped.Save(strPath, CCountResultDlg::SaveFormatOf(strPath))) {
        CString strText;
        strText.Format(appcore::LoadAppString(kIdsSaveFailed).GetString(), strPath.GetString());
        CMessageDlg message(strText, L"Scopyra", FALSE);
        message.DoModal();
    }
}

void CStitchResultDlg::OnFit()
{
    m_preview.SetViewMode(FALSE);
    m_preview.Invalidate();
}

void CStitchResultDlg::OnActualSize()
{
    m_preview.SetViewMode(TRUE);
    m_preview.Invalidate();
}

// The preview's box reaches the page's right and bottom edges and the preview fills it.
void CStitchResultDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    stitchpage::StretchBox(*this, IDC_PREVIEW_BOX, cx, cy);
    // Read after StretchBox, so that the preview gets the box's new size and not the old one.
    const CRect box = stitchpage::BoxRect(*this, IDC_PREVIEW_BOX);
    // WM_SIZE can come before OnInitDialog has created the preview.
    if (m_preview.GetSafeHwnd())
        m_preview.MoveWindow(&box);
}

void CStitchResultDlg::OnPaint()
{
    CPaintDC dc(this);
    stitchpage::PaintBoxLine(*this, dc, IDC_PREVIEW_BOX);
}

BOOL CStitchResultDlg::OnEraseBkgnd(CDC* pDC)
{
    stitchpage::EraseAroundBox(*this, *pDC, IDC_PREVIEW_BOX);
    return TRUE;
}

void CStitchResultDlg::OnDestroy()
{
    m_result.Destroy();
    CDialog::OnDestroy();
}
