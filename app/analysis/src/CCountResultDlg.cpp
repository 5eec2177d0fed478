// The count results dialog: the lists from CCountResultModel, the feature columns, the marked
// picture and its saving, and the Word export.
#include "CCountResultDlg.h"

#include "AppStrings.h"
#include "CTargetFilterDlg.h"
#include "CountWordExport.h"
#include "OfficeAutomation.h"

#include "tallykit/CIMGCount.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/gdi.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kIdsRowNumber = 47088;
constexpr UINT kIdsFirstFeature = 47077;
constexpr UINT kIdsListedCount = 47089;
constexpr wchar_t kPictureFilter[] =
    L"BMP File(*.bmp)\0*.bmp\0JPEG File(*.jpg)\0*.jpg\0TIFF File(*.tiff)\0*.tiff\0";

} // namespace

BEGIN_MESSAGE_MAP(CCountResultDlg, CDialog)
ON_WM_PAINT()
ON_CONTROL_RANGE(BN_CLICKED, CCountResultDlg::IDC_FIRST_FEATURE,
                 CCountResultDlg::IDC_FIRST_FEATURE + countfeature::kCount - 1,
                 &CCountResultDlg::OnToggleFeature)
ON_BN_CLICKED(CCountResultDlg::IDC_TARGET_FILTER, &CCountResultDlg::OnTargetFilter)
ON_BN_CLICKED(CCountResultDlg::IDC_SAVE_IMAGE, &CCountResultDlg::OnSaveImage)
ON_BN_CLICKED(CCountResultDlg::IDC_EXPORT, &CCountResultDlg::OnExportData)
END_MESSAGE_MAP()

CCountResultDlg::CCountResultDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_bShown.fill(true);
}

void CCountResultDlg::SetPictureSize(int nWidth, int nHeight)
{
    m_nWidth = std::max(nWidth, 0);
    m_nHeight = std::max(nHeight, 0);
}

void CCountResultDlg::SetCounter(CIMGCount* pCounter)
{
    m_pCounter = pCounter;
}

void CCountResultDlg::SetCalibration(float fScale, int nDecimals, const CString& strUnit)
{
    m_model.SetCalibration(fScale, nDecimals, strUnit);
    m_fScale = fScale;
    m_nDecimals = nDecimals;
    m_strUnit = strUnit;
}

DWORD CCountResultDlg::SaveFormatOf(const CString& strPath)
{
    const int nDot = strPath.ReverseFind(L'.');
    const CString strExtension = nDot < 0 ? CString() : strPath.Mid(nDot + 1);
    if (strExtension == L"bmp")
        return CXIMAGE_FORMAT_BMP;
    if (strExtension == L"tiff")
        return CXIMAGE_FORMAT_TIF;
    return CXIMAGE_FORMAT_JPG;
}

BOOL CCountResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int n = 0; n < countfeature::kCount; ++n)
        CheckDlgButton(IDC_FIRST_FEATURE + n, BST_CHECKED);
    CreateList(m_objects, IDC_OBJECTS, IDC_OBJECT_BOX);
    CreateList(m_statistics, IDC_STATISTICS, IDC_STATISTICS_BOX);
    FillLists(true);
    BuildPreview();
    return TRUE;
}

RECT CCountResultDlg::BoxRect(int nBox) const
{
    RECT rect{};
    if (CWnd* pBox = GetDlgItem(nBox)) {
        pBox->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

void CCountResultDlg::CreateList(CListCtrl& list, UINT nID, int nBox)
{
    list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, BoxRect(nBox),
                this, nID);
    list.SetExtendedStyle(LVS_EX_ONECLICKACTIVATE | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

// The model is rebuilt from the engine's records and both lists show its rows as text.
void CCountResultDlg::FillLists(bool bFirst)
{
    POINT corner{};
    int nRegionWidth = 0;
    int nRegionHeight = 0;
    if (m_pCounter)
        m_pCounter->getSelRect(corner, nRegionWidth, nRegionHeight);
    m_model.SetPicture(m_nWidth, m_nHeight, nRegionWidth, nRegionHeight);
    const std::vector<_tagOBJRESULT>* pRecords =
        m_pCounter ? m_pCounter->getObjectVector() : nullptr;
    m_model.Fill(pRecords ? *pRecords : std::vector<_tagOBJRESULT>{});
    m_objects.DeleteAllItems();
    m_statistics.DeleteAllItems();
    if (bFirst) {
        m_objects.InsertColumn(0, appcore::LoadAppString(kIdsRowNumber), LVCFMT_LEFT, kColumnWidth);
        for (int n = 0; n < countfeature::kCount; ++n)
            m_objects.InsertColumn(n + 1, appcore::LoadAppString(kIdsFirstFeature + n), LVCFMT_LEFT,
                                   kColumnWidth);
        m_statistics.InsertColumn(0, appcore::LoadAppString(kIdsListedCount), LVCFMT_LEFT,
                                  kLabelWidth);
    } else {
        m_statistics.DeleteColumn(1);
    }
    const RECT box = BoxRect(IDC_STATISTICS_BOX);
    const int nValueWidth = box.right - box.left - kLabelWidth;
    CString strCount;
    strCount.Format(L"%d", m_model.listed);
    m_statistics.InsertColumn(1, strCount, LVCFMT_LEFT,
                              nValueWidth > 0 ? nValueWidth : kLabelWidth);
    for (size_t row = 0; row < m_model.rows.size(); ++row) {
        const int nRow = m_objects.InsertItem(static_cast<int>(row), m_model.rows[row][0]);
        for (size_t column = 1; column < m_model.rows[row].size(); ++column)
            m_objects.SetItemText(nRow, static_cast<int>(column), m_model.rows[row][column]);
    }
    for (size_t row = 0; row < m_model.statistics.size(); ++row) {
        const CCountResultModel::Statistic& statistic = m_model.statistics[row];
        const int nRow = m_statistics.InsertItem(static_cast<int>(row),
                                                 appcore::LoadAppString(statistic.labelId));
        m_statistics.SetItemText(nRow, 1, statistic.value);
    }
    if (bFirst)
        m_filter = m_model.ranges;
}

// The engine's packed rows go row by row into the padded rows of the picture, which then gets
// every object's mark.
void CCountResultDlg::BuildPreview()
{
    m_highlight.Destroy();
    const BYTE* pSource = m_pCounter ? m_pCounter->getSrcImgBits() : nullptr;
    if (!pSource || m_nWidth <= 0 || m_nHeight <= 0 ||
        !m_highlight.Create(static_cast<DWORD>(m_nWidth), static_cast<DWORD>(m_nHeight), 24))
        return;
    const size_t rowBytes = static_cast<size_t>(m_nWidth) * 3;
    for (int row = 0; row < m_nHeight; ++row)
        std::memcpy(m_highlight.GetBits(static_cast<DWORD>(row)),
                    pSource + static_cast<size_t>(row) * rowBytes, rowBytes);
    m_pCounter->DrawMarkInSrcIMG(m_highlight.GetBits(), true);
}

// The marked picture fitted into box 1097, keeping its proportions.
void CCountResultDlg::OnPaint()
{
    CDialog::OnPaint();
    const RECT box = BoxRect(IDC_PREVIEW_BOX);
    const long cx = box.right - box.left - 2;
    const long cy = box.bottom - box.top - 2;
    if (!m_highlight.IsValid() || cx <= 0 || cy <= 0)
        return;
    const double dFit =
        std::min(static_cast<double>(cx) / m_nWidth, static_cast<double>(cy) / m_nHeight);
    const long shownWidth = std::max(1L, static_cast<long>(m_nWidth * dFit));
    const long shownHeight = std::max(1L, static_cast<long>(m_nHeight * dFit));
    HDC hDC = ::GetDC(GetSafeHwnd());
    m_highlight.Stretch(hDC, box.left + 1 + (cx - shownWidth) / 2,
                        box.top + 1 + (cy - shownHeight) / 2, shownWidth, shownHeight);
    ::ReleaseDC(GetSafeHwnd(), hDC);
}

void CCountResultDlg::OnToggleFeature(UINT nID)
{
    const int n = static_cast<int>(nID) - IDC_FIRST_FEATURE;
    if (n < 0 || n >= countfeature::kCount)
        return;
    m_bShown[static_cast<size_t>(n)] = !m_bShown[static_cast<size_t>(n)];
    m_objects.SetColumnWidth(n + 1, m_bShown[static_cast<size_t>(n)] ? kColumnWidth : 0);
}

// The confirmed filter hides the engine's objects outside its bounds; picture and lists show
// what remains.
void CCountResultDlg::OnTargetFilter()
{
    CTargetFilterDlg dialog(this);
    dialog.SetRanges(m_model.ranges, m_filter);
    dialog.SetCalibration(m_fScale, m_nDecimals, m_strUnit);
    if (dialog.DoModal() != IDOK || !m_pCounter)
        return;
    m_filter = dialog.GetFilter();
    m_pCounter->setObjFilter(m_filter);
    BuildPreview();
    FillLists(false);
    Invalidate();
}

void CCountResultDlg::OnSaveImage()
{
    const CString strPath = analysis::ChooseExportFile(true, kPictureFilter);
    if (strPath.IsEmpty() || !m_highlight.IsValid())
        return;
    if (!m_highlight.Save(strPath, SaveFormatOf(strPath)))
        analysis::ShowExportMessage(CString(L"Could not save ") + strPath);
}

void CCountResultDlg::OnExportData()
{
    countexport::ExportCountResults(m_model, m_highlight);
}
