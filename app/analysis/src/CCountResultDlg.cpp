// The count results dialog: the lists from CCountResultModel, the feature columns, the marked
// picture with its blinking emphasis, the target filter, the saving of the picture and the
// Word export.
#include "CCountResultDlg.h"

#include "AppStrings.h"
#include "CTargetFilterDlg.h"
#include "CountWordExport.h"
#include "LumivueMessages.h"
#include "OfficeAutomation.h"
#include "PictureSaveFormat.h"

#include "tallykit/CIMGCount.h"
#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr UINT kIdsRowNumber = 47088;
constexpr UINT kIdsFirstFeature = 47077;
constexpr UINT kIdsListedCount = 47089;
constexpr wchar_t kPictureFilter[] =
    L"BMP File(*.bmp)\0*.bmp\0JPEG File(*.jpg)\0*.jpg\0TIFF File(*.tiff)\0*.tiff\0";

} // namespace

// The preview of the results: a left-button release over it picks the object there. The point
// goes back through the preview's zoom to picture pixels (the preview's own click point stays
// in shown pixels, limited to the picture's size, which is right only at actual size).
class CCountResultDlg::CPickPreview : public CImagePreviewWnd {
public:
    std::function<void(CPoint)> onRelease;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point)
    {
        CImagePreviewWnd::OnLButtonUp(nFlags, point);
        TakeClickPoint();
        if (!onRelease || !HasImage())
            return;
        const float fZoom = GetZoom() > 0.0f ? GetZoom() : 1.0f;
        const CPoint shift(IsHorizontalBarShown() ? GetOffset().x : 0,
                           IsVerticalBarShown() ? GetOffset().y : 0);
        const CPoint shown = point - GetCentre() + shift;
        onRelease(CPoint(static_cast<int>(std::floor(static_cast<float>(shown.x) / fZoom)),
                         static_cast<int>(std::floor(static_cast<float>(shown.y) / fZoom))));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountResultDlg::CPickPreview, CImagePreviewWnd)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CCountResultDlg, CSplitterDialog)
ON_CONTROL_RANGE(BN_CLICKED, CCountResultDlg::IDC_FIRST_FEATURE,
                 CCountResultDlg::IDC_FIRST_FEATURE + countfeature::kCount - 1,
                 &CCountResultDlg::OnToggleFeature)
ON_BN_CLICKED(CCountResultDlg::IDC_TARGET_FILTER, &CCountResultDlg::OnTargetFilter)
ON_BN_CLICKED(CCountResultDlg::IDC_SAVE_IMAGE, &CCountResultDlg::OnSaveImage)
ON_BN_CLICKED(CCountResultDlg::IDC_EXPORT, &CCountResultDlg::OnExportData)
ON_NOTIFY(NM_CLICK, CCountResultDlg::IDC_OBJECTS, &CCountResultDlg::OnObjectsClicked)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_SPLITTER_REANCHORED, &CCountResultDlg::OnSplitterReanchored)
END_MESSAGE_MAP()

CCountResultDlg::CCountResultDlg(CWnd* pParent)
    : CSplitterDialog(IDD, pParent), m_pPreview(std::make_unique<CPickPreview>())
{
    m_bShown.fill(true);
}

CCountResultDlg::~CCountResultDlg() = default;

CImagePreviewWnd* CCountResultDlg::GetPreview() const
{
    return m_pPreview.get();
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
    return analysis::PictureSaveFormat(strPath);
}

BOOL CCountResultDlg::OnInitDialog()
{
    CSplitterDialog::OnInitDialog();
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kIconId));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    for (int n = 0; n < countfeature::kCount; ++n)
        CheckDlgButton(IDC_FIRST_FEATURE + n, BST_CHECKED);
    SetUpPanes();
    CreateList(m_objects, IDC_OBJECTS, IDC_OBJECT_BOX);
    CreateList(m_statistics, IDC_STATISTICS, IDC_STATISTICS_BOX);
    FillLists(true);
    MeasureShares();
    m_pPreview->Create(this, BoxRect(IDC_PREVIEW_BOX), IDC_PREVIEW);
    m_pPreview->SetViewMode(FALSE);
    m_pPreview->onRelease = [this](CPoint point) {
        m_objects.SetFocus();
        PickObjectAt(point.x, point.y);
    };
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
    // Column headers are not clickable (the lists never sort), but can be dragged to reorder.
    if (CHeaderCtrl* pHeader = list.GetHeaderCtrl())
        pHeader->ModifyStyle(HDS_BUTTONS, HDS_DRAGDROP);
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

// The engine's packed rows go row by row into the padded rows of the plain picture, which then
// gets every object's mark; the highlight picture starts as a copy of it.
void CCountResultDlg::BuildPreview()
{
    m_plain.Destroy();
    m_highlight.Destroy();
    const BYTE* pSource = m_pCounter ? m_pCounter->getSrcImgBits() : nullptr;
    if (!pSource || m_nWidth <= 0 || m_nHeight <= 0 ||
        !m_plain.Create(static_cast<DWORD>(m_nWidth), static_cast<DWORD>(m_nHeight), 24))
        return;
    const size_t rowBytes = static_cast<size_t>(m_nWidth) * 3;
    for (int row = 0; row < m_nHeight; ++row)
        std::memcpy(m_plain.GetBits(static_cast<DWORD>(row)),
                    pSource + static_cast<size_t>(row) * rowBytes, rowBytes);
    m_pCounter->DrawMarkInSrcIMG(m_plain.GetBits(), true);
    m_highlight.Copy(m_plain);
    m_bShowingHighlight = false;
    m_pPreview->SetImage(m_plain.MakeBitmap());
}

// The preview takes the new bitmap over and frees the one it showed.
void CCountResultDlg::ShowPicture(const CxImage& picture)
{
    if (picture.IsValid())
        m_pPreview->ReplaceImage(picture.MakeBitmap());
}

void CCountResultDlg::OnToggleFeature(UINT nID)
{
    const int n = static_cast<int>(nID) - IDC_FIRST_FEATURE;
    if (n < 0 || n >= countfeature::kCount)
        return;
    m_bShown[static_cast<size_t>(n)] = !m_bShown[static_cast<size_t>(n)];
    m_objects.SetColumnWidth(n + 1, m_bShown[static_cast<size_t>(n)] ? kColumnWidth : 0);
}

// Every record's emphasis flag back to plain, so that only the objects named next stand out.
void CCountResultDlg::SetAllResultFlags()
{
    if (std::vector<_tagOBJRESULT>* pRecords = m_pCounter ? m_pCounter->getObjectVector() : nullptr)
        for (_tagOBJRESULT& r : *pRecords)
            r.emphasis = tallykit::kEmphasisPlain;
}

void CCountResultDlg::OnObjectsClicked(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    HighlightSelection();
    if (pResult)
        *pResult = 0;
}

// The selected rows' objects are emphasised in the highlight picture, in list order.
void CCountResultDlg::HighlightSelection()
{
    if (!m_pCounter || !m_highlight.IsValid() || m_objects.GetSelectedCount() == 0)
        return;
    SetAllResultFlags();
    POSITION pos = m_objects.GetFirstSelectedItemPosition();
    while (pos) {
        const int nRow = m_objects.GetNextSelectedItem(pos);
        const auto it = m_model.rowToId.find(nRow);
        if (it != m_model.rowToId.end())
            m_pCounter->DrawMarkInSrcIMG(m_highlight.GetBits(), it->second);
    }
    StartBlinking();
}

// A point of the picture (rows from the top): the object there is emphasised at once and its
// row selected or deselected; a click beside every object, or beside the picture, changes
// nothing.
void CCountResultDlg::PickObjectAt(int x, int y)
{
    int nId = 0;
    if (!m_pCounter || !m_highlight.IsValid() || x < 0 || y < 0 || x >= m_nWidth ||
        y >= m_nHeight || m_pCounter->FindPixBGR(x, m_nHeight - y - 1, nId) == 0)
        return;
    m_pCounter->DrawMarkInSrcIMG(m_highlight.GetBits(), nId);
    ShowPicture(m_highlight);
    m_bShowingHighlight = true;
    StartBlinking();
    SelectRowOfObject(nId);
}

void CCountResultDlg::SelectRowOfObject(int nId)
{
    for (const auto& [nRow, nRowId] : m_model.rowToId) {
        if (nRowId != nId)
            continue;
        m_objects.EnsureVisible(nRow, FALSE);
        const UINT nState = m_objects.GetItemState(nRow, LVIS_SELECTED);
        m_objects.SetItemState(nRow, nState & LVIS_SELECTED ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        return;
    }
}

void CCountResultDlg::StartBlinking()
{
    if (m_bBlinking)
        return;
    SetTimer(kBlinkTimer, kBlinkPeriod, nullptr);
    m_bBlinking = true;
}

// Each tick shows the other picture, so the emphasised objects flash.
void CCountResultDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kBlinkTimer) {
        CSplitterDialog::OnTimer(nIDEvent);
        return;
    }
    m_bShowingHighlight = !m_bShowingHighlight;
    ShowPicture(m_bShowingHighlight ? m_highlight : m_plain);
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
    StartBlinking();
}

void CCountResultDlg::OnSaveImage()
{
    const CString strPath = analysis::ChooseExportFile(true, kPictureFilter);
    if (strPath.IsEmpty() || !m_highlight.IsValid())
        return;
    if (!m_highlight.Save(strPath, SaveFormatOf(strPath))) {
        CString strText = appcore::LoadAppString(kIdsSaveFailed);
        strText.Replace(L"%1", strPath);
        analysis::ShowExportMessage(strText);
    }
}

void CCountResultDlg::OnExportData()
{
    countexport::ExportCountResults(m_model, m_highlight);
}

void CCountResultDlg::OnDestroy()
{
    KillTimer(kBlinkTimer);
    m_bBlinking = false;
    CSplitterDialog::OnDestroy();
    if (m_hIcon) {
        ::DestroyIcon(m_hIcon);
        m_hIcon = nullptr;
    }
    m_plain.Destroy();
    m_highlight.Destroy();
}
