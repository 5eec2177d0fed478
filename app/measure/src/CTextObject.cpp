// The label: text building from the owner, measuring, drawing, hit test and record.
#include "CTextObject.h"

#include "CCLObject.h"
#include "CCLText.h"
#include "CCL_BiaoChi.h"
#include "CLObjectType.h"
#include "MeasureMath.h"
#include "MeasureStrings.h"

#include "mfc/CArchive.h"
#include "mfc/CDC.h"

#include <cmath>
#include <cstring>

namespace {

// How a result line scales its value: lengths by s and the unit U, areas by s * s and "U*U",
// angles not at all with the unit "°".
enum class ResultKind { Length, Area, Angle };

struct ResultLine {
    UINT nCaption;
    int nValue; // index into the owner's measured values
    ResultKind kind;
};

// The label of one type code: its name and up to four result lines.
struct LabelRecipe {
    int nType;
    UINT nName;
    int nLines;
    ResultLine lines[4];
};

constexpr ResultLine kLength1 = {measure::kIdsLength, 1, ResultKind::Length};
constexpr ResultLine kAngle0 = {measure::kIdsAngleValue, 0, ResultKind::Angle};
constexpr ResultLine kDistance7 = {measure::kIdsDistance, 7, ResultKind::Length};
constexpr ResultLine kWidth2 = {measure::kIdsWidth, 2, ResultKind::Length};
constexpr ResultLine kHeight3 = {measure::kIdsHeight, 3, ResultKind::Length};
constexpr ResultLine kPerimeter4 = {measure::kIdsPerimeter, 4, ResultKind::Length};
constexpr ResultLine kArea5 = {measure::kIdsArea, 5, ResultKind::Area};
constexpr ResultLine kRadius6 = {measure::kIdsRadius, 6, ResultKind::Length};

const LabelRecipe kRecipes[] = {
    {CL_DISTANCE, measure::kIdsDistance, 1, {kLength1}},
    {CL_LINE, measure::kIdsLine, 1, {kLength1}},
    {CL_CURVE, measure::kIdsCurve, 1, {kLength1}},
    {CL_ANGLE, measure::kIdsAngle, 1, {kAngle0}},
    {CL_ANGLE4POINT, measure::kIdsLineAngle, 1, {kAngle0}},
    {CL_PARALLEL, measure::kIdsParallel, 1, {kDistance7}},
    {CL_DCCIRCLE, measure::kIdsCentreDistance, 1, {kDistance7}},
    {CL_CENCIRCLE, measure::kIdsConcentric, 1, {kDistance7}},
    {CL_RECTANGLE, measure::kIdsRectangle, 4, {kWidth2, kHeight3, kPerimeter4, kArea5}},
    {CL_ELLIPSE, measure::kIdsEllipse, 4, {kWidth2, kHeight3, kPerimeter4, kArea5}},
    {CL_CIRCLE, measure::kIdsCircle, 3, {kRadius6, kPerimeter4, kArea5}},
    {CL_CIRCLE_D, measure::kIdsCircle2Point, 3, {kRadius6, kPerimeter4, kArea5}},
    {CL_CIRCLE_T, measure::kIdsCircle3Point, 3, {kRadius6, kPerimeter4, kArea5}},
    {CL_POLYGON, measure::kIdsPolygon, 2, {kPerimeter4, kArea5}},
};

const LabelRecipe* FindRecipe(int nType)
{
    for (const LabelRecipe& recipe : kRecipes) {
        if (recipe.nType == nType)
            return &recipe;
    }
    return nullptr;
}

constexpr int kMinDecimals = 0;
constexpr int kMaxDecimals = 5;

// Distance of the hit area and of the background box around the text, screen pixels.
constexpr int kHitMargin = 3;
constexpr int kBoxMargin = 2;
// Extra width of the rectangle the text is drawn into, so that the last glyph is never
// clipped by a rounding of the measured extent.
constexpr int kDrawSlack = 100;

// One result line: caption ":" number unit, with nothing in between.
CString FormatResultLine(const CCLObject& owner, const ResultLine& line)
{
    const double value = owner.m_fValue[line.nValue];
    const double scale = owner.m_fScale;
    double product = value;
    CString strUnit;
    switch (line.kind) {
    case ResultKind::Length:
        product = value * scale;
        strUnit = owner.GetUnit();
        break;
    case ResultKind::Area:
        product = value * scale * scale;
        strUnit = owner.GetUnit() + L"*" + owner.GetUnit();
        break;
    case ResultKind::Angle:
        strUnit = L"\u00B0";
        break;
    }
    // The product is shown as a float; one that overflows the float range shows as its limit.
    const float fShown = measure::ToStored(product);
    return measure::LoadMeasureString(line.nCaption) + L":" +
           CTextObject::FormatNumber(owner.m_nDecimals, fShown) + strUnit;
}

CString BuildMeasurementText(const CCLObject& owner, const LabelRecipe& recipe)
{
    CString strName;
    strName.Format(L"_%d", owner.m_nIndex);
    strName = measure::LoadMeasureString(recipe.nName) + strName;
    if (owner.m_nLabelMode == LM_NONE)
        return CString();
    if (owner.m_nLabelMode != LM_ALL && owner.m_nLabelMode != LM_RESULT)
        return strName;
    CString strText = owner.m_nLabelMode == LM_ALL ? strName : CString();
    for (int i = 0; i < recipe.nLines; ++i) {
        if (owner.m_nLabelMode == LM_ALL || i > 0)
            strText += L'\n';
        strText += FormatResultLine(owner, recipe.lines[i]);
    }
    return strText;
}

} // namespace

IMPLEMENT_SERIAL(CTextObject, CObject, 1)

CTextObject::CTextObject()
    : m_fX(0.0f), m_fY(0.0f), m_nWidth(0), m_nHeight(0), m_bShowBackground(1), m_font(),
      m_crText(0), m_crBack(RGB(100, 150, 100)), m_bRebuild(1), m_bMeasured(FALSE)
{}

CTextObject::~CTextObject() = default;

CTextObject& CTextObject::operator=(const CTextObject& src)
{
    m_crBack = src.m_crBack;
    m_bShowBackground = src.m_bShowBackground;
    m_fX = src.m_fX;
    m_fY = src.m_fY;
    return *this;
}

void CTextObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText << m_bShowBackground << static_cast<UINT>(m_crBack) << m_fX << m_fY
           << m_bRebuild;
        return;
    }
    UINT crBack = 0;
    ar >> m_strText >> m_bShowBackground >> crBack >> m_fX >> m_fY >> m_bRebuild;
    m_crBack = crBack;
    // A crafted record may hold NaN or infinite positions; they read as 0.
    m_fX = measure::FiniteOrZero(m_fX);
    m_fY = measure::FiniteOrZero(m_fY);
    m_bMeasured = FALSE;
}

void CTextObject::Attach(CCLObject* pOwner, float x, float y)
{
    m_fX = x;
    m_fY = y;
    m_bRebuild = 1;
    m_font = pOwner->m_font;
    m_crText = pOwner->m_crColor;
    BuildText(pOwner);
    MeasureText(nullptr, pOwner->m_font);
}

int CTextObject::Draw(CDC* pDC, CCLObject* pOwner, float fZoom, int nScrollX, int nScrollY)
{
    if (m_bRebuild)
        BuildText(pOwner);
    if (m_strText.IsEmpty()) {
        m_bRebuild = 0;
        return 0;
    }
    const COLORREF crOldText = pDC->SetTextColor(m_crText);
    const BOOL bSelected = pOwner->m_nHitMode != 0;
    if (bSelected) {
        m_font.lfWeight = FW_BOLD;
        m_font.lfItalic = FALSE;
        m_font.lfUnderline = TRUE;
    }
    CFont font;
    font.CreateFontIndirect(&m_font);
    CFont* pOldFont = pDC->SelectObject(&font);
    if (m_bRebuild || !m_bMeasured) {
        m_bRebuild = 0;
        MeasureText(pDC, m_font);
    }
    const int left = measure::ToScreen(m_fX, fZoom, nScrollX);
    const int top = measure::ToScreen(m_fY, fZoom, nScrollY);
    const int right = measure::AddSaturated(left, m_nWidth);
    const int bottom = measure::AddSaturated(top, m_nHeight);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    if (m_bShowBackground || bSelected) {
        CBrush brush(m_crBack);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
        pDC->Rectangle(
            measure::AddSaturated(left, -kBoxMargin), measure::AddSaturated(top, -kBoxMargin),
            measure::AddSaturated(right, kBoxMargin), measure::AddSaturated(bottom, kBoxMargin));
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
    }
    CRect rcText(left, top, measure::AddSaturated(right, kDrawSlack), bottom);
    pDC->DrawText(m_strText, &rcText, DT_LEFT | DT_TOP);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(crOldText);
    return 1;
}

void CTextObject::Move(CCLObject* /*pOwner*/, int x0, int y0, int x1, int y1, float fZoom)
{
    m_fX = measure::Offset(m_fX, measure::MoveDelta(x0, x1, fZoom));
    m_fY = measure::Offset(m_fY, measure::MoveDelta(y0, y1, fZoom));
}

int CTextObject::HitTest(int px, int py, float fZoom)
{
    const int64_t x = measure::ToZoomed(m_fX, fZoom);
    const int64_t y = measure::ToZoomed(m_fY, fZoom);
    const bool bInX = x - kHitMargin < px && px < x + m_nWidth + kHitMargin;
    const bool bInY = y - kHitMargin < py && py < y + m_nHeight + kHitMargin;
    return bInX && bInY ? 1 : 0;
}

void CTextObject::MeasureText(CDC* pDC, LOGFONTW lf)
{
    m_bMeasured = TRUE;
    if (m_strText.IsEmpty()) {
        m_nWidth = 0;
        m_nHeight = 0;
        return;
    }
    CDC dc;
    dc.CreateCompatibleDC(pDC);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = dc.SelectObject(&font);
    CRect rc(0, 0, 0, 0);
    dc.DrawText(m_strText, &rc, DT_CALCRECT);
    dc.SelectObject(pOldFont);
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
}

void CTextObject::BuildText(CCLObject* pOwner)
{
    if (const LabelRecipe* pRecipe = FindRecipe(pOwner->m_nType)) {
        m_strText = BuildMeasurementText(*pOwner, *pRecipe);
        return;
    }
    if (pOwner->m_nType == CL_TEXT) {
        if (const CCLText* pText = DYNAMIC_DOWNCAST(CCLText, pOwner))
            m_strText = pText->m_strText;
        return;
    }
    // The scale bar reads its length in its own unit: "length unit".
    if (pOwner->m_nType == CL_BIAOCHI) {
        if (const CCL_BiaoChi* pBar = DYNAMIC_DOWNCAST(CCL_BiaoChi, pOwner))
            m_strText = pBar->LabelText();
        return;
    }
    // The calibration line, the counting marks, the point-to-line set and the arrow draw no
    // label or their own text, so their text stays as it is.
}

CString CTextObject::FormatNumber(int nDecimals, float fValue)
{
    if (nDecimals < kMinDecimals)
        nDecimals = kMinDecimals;
    if (nDecimals > kMaxDecimals)
        nDecimals = kMaxDecimals;
    CString strFormat;
    strFormat.Format(L"%%.%df", nDecimals);
    CString str;
    str.Format(strFormat, static_cast<double>(fValue));
    return str;
}
