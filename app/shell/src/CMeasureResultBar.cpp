// The measurement result bar: its creation, its style and the rows of the measured objects.
#include "CMeasureResultBar.h"

#include "AppStrings.h"
#include "CCLObject.h"
#include "CCLPsToLine.h"
#include "CLObjectType.h"

#include <iterator>

// Turns measured objects into rows of a report list that sits as a page inside a tab window.
// Creation builds the tab, then the list, then the columns, and rows can be added only after that.
// SetResults clears the list and passes each object to AddResult, which looks up a name by type,
// scales the stored floats and writes them as text. The column table, the Column enum and the
// value array in AddResult share one order and have to change together.
IMPLEMENT_DYNAMIC(CMeasureResultBar, CGuiControlBar)

namespace {

constexpr UINT kIdsPageCaption = 47036; // 图像测量结果

struct ColumnInfo {
    UINT nHeading; // string id; 0 for the blank column " "
    int nWidth;
};

// Indexed by the Column enum, so entry 0 is the one-pixel blank column and the name comes second.
constexpr ColumnInfo kColumns[CMeasureResultBar::COL_COUNT] = {
    {0, 1},      {47039, 100}, {47004, 80}, {47010, 80}, {47011, 80},
    {47013, 80}, {47014, 80},  {47012, 80}, {47005, 80},
};

// The name string of each type that has a row; 0 for the types without one.
UINT NameStringOfType(int nType)
{
    struct TypeName {
        int nType;
        UINT nString;
    };
    static constexpr TypeName kNames[] = {
        {CL_DISTANCE, 47008}, {CL_LINE, 47003},      {CL_ANGLE, 47047},     {CL_ANGLE4POINT, 47113},
        {CL_PARALLEL, 47007}, {CL_RECTANGLE, 47009}, {CL_CIRCLE, 47018},    {CL_CIRCLE_D, 47019},
        {CL_CIRCLE_T, 47020}, {CL_ELLIPSE, 47021},   {CL_CURVE, 47022},     {CL_POLYGON, 47023},
        {CL_PSTOLINE, 47117}, {CL_DCCIRCLE, 47017},  {CL_CENCIRCLE, 47016},
    };
    for (const TypeName& name : kNames)
        if (name.nType == nType)
            return name.nString;
    return 0;
}

// "%.<decimals>f" of the value widened to double.
CString FormatValue(float fValue, int nDecimals)
{
    // Two passes: the doubled percent sign survives the first, so 2 decimals give "%.2f", which
    // prints 3.14159 as 3.14.
    CString strFormat;
    strFormat.Format(L"%%.%df", nDecimals);
    CString str;
    str.Format(strFormat, static_cast<double>(fValue));
    return str;
}

} // namespace

CMeasureResultBar::CMeasureResultBar() = default;

CMeasureResultBar::~CMeasureResultBar() = default;

int CMeasureResultBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGuiControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndTab.Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), this, kTabId))
        return -1;
    // The list is a child of the tab window, so the tab has to exist first; returning -1 on a
    // failure makes the bar's own creation fail.
    if (!m_wndList.Create(WS_VISIBLE | WS_CHILD | LVS_REPORT, CRect(0, 0, 0, 0), &m_wndTab,
                          kListId))
        return -1;
    m_wndTab.Addtab(&m_wndList, appcore::LoadAppString(kIdsPageCaption), -1);
    const DWORD dwExStyle = m_wndList.GetExtendedStyle();
    m_wndList.SetExtendedStyle((dwExStyle | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT) &
                               ~static_cast<DWORD>(LVS_EX_CHECKBOXES));
    InsertColumns();
    return 0;
}

void CMeasureResultBar::InsertColumns()
{
    for (int nCol = 0; nCol < COL_COUNT; ++nCol) {
        const ColumnInfo& column = kColumns[nCol];
        const CString strHeading =
            column.nHeading ? appcore::LoadAppString(column.nHeading) : CString(L" ");
        m_wndList.InsertColumn(nCol, strHeading, LVCFMT_LEFT, column.nWidth);
    }
}

void CMeasureResultBar::StyleDispl(DWORD dwDsp)
{
    m_wndTab.StyleDispl(dwDsp);
    CGuiControlBar::StyleDispl(dwDsp);
}

void CMeasureResultBar::AddResult(CCLObject* pObject)
{
    // Without a list window there is nowhere to put a row, so results arriving before creation are
    // dropped.
    if (!pObject || !m_wndList.m_hWnd)
        return;
    const UINT nName = NameStringOfType(pObject->m_nType);
    if (nName == 0)
        return;
    CString strName;
    strName.Format(L"_%d", pObject->m_nIndex);
    strName = appcore::LoadAppString(nName) + strName;

    const float* v = pObject->m_fValue;
    const float s = pObject->m_fScale;
    // A parallel pair keeps its length in slot 7, the other types in slot 1.
    const float fLength = (pObject->m_nType == CL_PARALLEL ? v[7] : v[1]) * s;
    // Ordered as the columns from COL_LENGTH to COL_ANGLE, hence slot 6 before slot 5. With a
    // scale of 0.5, a length of 200 becomes 100 and an area of 400 also becomes 100, because the
    // area takes the factor twice.
    const float values[] = {fLength, v[2] * s, v[3] * s, v[4] * s, v[6] * s, v[5] * s * s, v[0]};

    m_wndList.InsertItem(0, L"");
    m_wndList.SetItemText(0, COL_NAME, strName);
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        m_wndList.SetItemText(0, COL_LENGTH + i, FormatValue(values[i], pObject->m_nDecimals));

    // The set's own row is already in, and each element is inserted at index 0 in turn, so three
    // elements end up as 3, 2, 1 and then the set.
    if (pObject->m_nType == CL_PSTOLINE) {
        CCLPsToLine* pSet = static_cast<CCLPsToLine*>(pObject);
        for (INT_PTR i = 0; i < pSet->m_elements.GetSize(); ++i)
            AddResult(&pSet->m_elements[i]);
    }
}

void CMeasureResultBar::SetResults(const CObList& objects)
{
    if (m_wndList.m_hWnd)
        m_wndList.DeleteAllItems();
    for (POSITION pos = objects.GetHeadPosition(); pos;)
        AddResult(static_cast<CCLObject*>(objects.GetNext(pos)));
}
