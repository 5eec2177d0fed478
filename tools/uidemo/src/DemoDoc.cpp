// The demo's document.
#include "DemoDoc.h"

#include <algorithm>

namespace uidemo {

namespace {

// Holds the demo's drawing settings and tells the views when they change. The setters for colour,
// scale, caption and highlight return early on an equal value, which keeps controls that echo a
// value back from causing another redraw; Show notifies even then. Reset goes through
// OnNewDocument, so the starting values are set in one place.
constexpr const WCHAR* kFirstCaption = L"Drawn by the window layer";

} // namespace

IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)

CDemoDoc::CDemoDoc() = default;

BOOL CDemoDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_shown.fill(TRUE);
    m_nColor = 0;
    m_nScale = 100;
    m_strCaption = kFirstCaption;
    m_nHighlight = -1;
    return TRUE;
}

void CDemoDoc::Reset()
{
    OnNewDocument();
    UpdateAllViews(nullptr);
}

void CDemoDoc::Show(Shape shape, BOOL bShow)
{
    m_shown[Index(shape)] = bShow;
    Changed();
}

int CDemoDoc::ShownCount() const
{
    // Compares with TRUE itself, so Show must be given exactly TRUE or FALSE for the count to be
    // right.
    return static_cast<int>(std::count(m_shown.begin(), m_shown.end(), TRUE));
}

void CDemoDoc::SetColorIndex(int nColor)
{
    if (nColor < 0 || nColor >= static_cast<int>(kEllipseColors.size()) || nColor == m_nColor)
        return;
    m_nColor = nColor;
    Changed();
}

void CDemoDoc::SetScale(int nScale)
{
    // Out-of-range scales are clamped, not refused: 200 becomes 150, and changes nothing if the
    // scale is 150 already.
    nScale = std::clamp(nScale, kMinScale, kMaxScale);
    if (nScale == m_nScale)
        return;
    m_nScale = nScale;
    Changed();
}

void CDemoDoc::SetCaption(const CString& strCaption)
{
    if (strCaption == m_strCaption)
        return;
    m_strCaption = strCaption;
    Changed();
}

void CDemoDoc::SetHighlight(int nShape)
{
    if (nShape < -1 || nShape >= kShapeCount || nShape == m_nHighlight)
        return;
    m_nHighlight = nShape;
    Changed();
}

void CDemoDoc::Changed()
{
    UpdateAllViews(nullptr);
}

} // namespace uidemo
