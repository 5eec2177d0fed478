// The measurement object base: defaults, copying, the base record and the common protocols.
#include "CCLObject.h"

#include "CLObjectRecord.h"
#include "CLObjectType.h"
#include "MeasureMath.h"
#include "MeasureStrings.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"
#include "mfc/CDC.h"
#include "win32/gdi_dc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

constexpr COLORREF kDefaultSelectColor = RGB(200, 0, 0);
constexpr int kDefaultDecimals = 2;
constexpr int kDefaultHandleSize = 2;
// The default unit is the micrometre, spelled with the Greek letter mu (U+03BC). Text that uses
// the separate micro sign (U+00B5) does not compare equal to it.
constexpr LPCWSTR kDefaultUnit = L"\u03BCm";

// The process-wide creation counter: starts at 0 and advances after each use. Unsigned, so
// that it wraps instead of overflowing after 2^32 constructions.
unsigned int g_nNextID = 0;

// The stock font never changes; it is read once rather than for every object a file loads.
const LOGFONTW& SystemFontRecord()
{
    // A local static is initialised once, on first use, and later calls return the same record.
    static const LOGFONTW font = [] {
        LOGFONTW lf = {};
        GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
        return lf;
    }();
    return font;
}

} // namespace

// Selection is held in two fields. m_nHitMode is 0 for unselected, 1 for a handle, 2 for the
// label, 3 for the body and 4 for the whole object; m_nHandle counts from 1 and names the handle
// in mode 1. Derived classes add their own points and rely on these values when drawing and
// moving.
IMPLEMENT_SERIAL(CCLObject, CObject, 1)

CCLObject::CCLObject()
    : m_nID(static_cast<int>(g_nNextID++)), m_nType(0), m_nHitMode(0), m_nHandle(0), m_crColor(0),
      m_crSelect(kDefaultSelectColor), m_nPenStyle(PS_SOLID), m_nPenWidth(1), m_nIndex(-1),
      m_nLabelMode(LM_ALL), m_nDecimals(kDefaultDecimals), m_strUnit(kDefaultUnit), m_fScale(1.0f),
      m_bVisible(1), m_fValue(), m_font(SystemFontRecord()), m_fRadius2(0.0f), m_fArea2(0.0f),
      m_fPerimeter2(0.0f), m_nHandleSize(kDefaultHandleSize), m_bDragging(0), m_bLocked(0)
{}

// Sets the members that CopyFrom does not touch, then copies the rest. The creation counter does
// not advance, because a copy takes over the source's ID.
CCLObject::CCLObject(const CCLObject& src)
    : CObject(), m_fRadius2(0.0f), m_fArea2(0.0f), m_fPerimeter2(0.0f),
      m_nHandleSize(kDefaultHandleSize), m_bDragging(0)
{
    CopyFrom(src);
}

CCLObject& CCLObject::operator=(const CCLObject& src)
{
    if (this != &src)
        CopyFrom(src);
    return *this;
}

CCLObject::~CCLObject() = default;

void CCLObject::CopyFrom(const CCLObject& src)
{
    // The ID is copied along with everything else, so an object and its copy cannot be told apart
    // by m_nID.
    m_nID = src.m_nID;
    m_nType = src.m_nType;
    m_nHitMode = src.m_nHitMode;
    m_nHandle = src.m_nHandle;
    m_crColor = src.m_crColor;
    m_nPenStyle = src.m_nPenStyle;
    m_nIndex = src.m_nIndex;
    m_nLabelMode = src.m_nLabelMode;
    m_bVisible = src.m_bVisible;
    std::copy(src.m_fValue, src.m_fValue + 7, m_fValue);
    m_crSelect = src.m_crSelect;
    m_font = src.m_font;
    m_nDecimals = src.m_nDecimals;
    m_fScale = src.m_fScale;
    m_nPenWidth = src.m_nPenWidth;
    m_label = src.m_label;
    m_strUnit = src.m_strUnit;
    m_fValue[7] = src.m_fValue[7];
    m_bLocked = src.m_bLocked;
}

CString CCLObject::GetUnit() const
{
    return m_strUnit;
}

void CCLObject::SerializeFont(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A face name may fill the whole array without a terminator, so the search stops at
        // LF_FACESIZE.
        const size_t nLength = wcsnlen(m_font.lfFaceName, LF_FACESIZE);
        ar << CString(m_font.lfFaceName, static_cast<int>(nLength));
        ar << m_font.lfHeight << m_font.lfWidth << m_font.lfEscapement << m_font.lfOrientation
           << m_font.lfWeight;
        ar << m_font.lfItalic << m_font.lfUnderline << m_font.lfStrikeOut << m_font.lfCharSet
           << m_font.lfOutPrecision << m_font.lfClipPrecision << m_font.lfQuality
           << m_font.lfPitchAndFamily;
        return;
    }
    CString strFace;
    ar >> strFace;
    // The face name is cut to what LOGFONTW holds, and always terminated.
    const size_t nKeep =
        std::min<size_t>(static_cast<size_t>(strFace.GetLength()), clrecord::FACE_NAME_MAX_CHARS);
    // Clearing the whole array first removes the tail of a longer earlier name and supplies the
    // terminator.
    std::fill(std::begin(m_font.lfFaceName), std::end(m_font.lfFaceName), L'\0');
    std::copy(strFace.GetString(), strFace.GetString() + nKeep, m_font.lfFaceName);
    ar >> m_font.lfHeight >> m_font.lfWidth >> m_font.lfEscapement >> m_font.lfOrientation >>
        m_font.lfWeight;
    ar >> m_font.lfItalic >> m_font.lfUnderline >> m_font.lfStrikeOut >> m_font.lfCharSet >>
        m_font.lfOutPrecision >> m_font.lfClipPrecision >> m_font.lfQuality >>
        m_font.lfPitchAndFamily;
}

void CCLObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The write order here and the read order below define the record and must change
        // together. A field added on one side alone would shift everything after it.
        ar << m_nID << m_nType << m_nHitMode << m_nHandle << static_cast<UINT>(m_crColor)
           << m_nPenStyle << m_nIndex << m_nLabelMode << m_bVisible;
        for (size_t i = 0; i < clrecord::VALUES_IN_HEAD; ++i)
            ar << m_fValue[i];
        ar << static_cast<UINT>(m_crSelect);
        SerializeFont(ar);
        // The label position is stored in whole numbers, so any fraction is lost on saving. A
        // value outside the integer range is limited to it instead of overflowing.
        ar << m_nDecimals << m_fScale << m_nPenWidth << measure::SaturateToInt(m_label.m_fX)
           << measure::SaturateToInt(m_label.m_fY);
        ar << m_strUnit << m_fValue[7] << m_bLocked;
        m_label.Serialize(ar);
        return;
    }
    // Colours are stored as UINT, so they are read into UINT variables and then assigned.
    UINT crColor = 0;
    UINT crSelect = 0;
    ar >> m_nID >> m_nType >> m_nHitMode >> m_nHandle >> crColor >> m_nPenStyle >> m_nIndex >>
        m_nLabelMode >> m_bVisible;
    for (size_t i = 0; i < clrecord::VALUES_IN_HEAD; ++i)
        ar >> m_fValue[i];
    ar >> crSelect;
    m_crColor = crColor;
    m_crSelect = crSelect;
    SerializeFont(ar);
    int nLabelX = 0;
    int nLabelY = 0;
    ar >> m_nDecimals >> m_fScale >> m_nPenWidth >> nLabelX >> nLabelY;
    m_label.m_fX = static_cast<float>(nLabelX);
    m_label.m_fY = static_cast<float>(nLabelY);
    ar >> m_strUnit >> m_fValue[7] >> m_bLocked;
    m_label.Serialize(ar);
    // Values from a crafted record that are not finite numbers read as 0.
    for (float& f : m_fValue)
        f = measure::FiniteOrZero(f);
    m_fScale = measure::FiniteOrZero(m_fScale);
}

// The base versions of the mouse and drawing methods do nothing and return 0, which means not
// finished, not drawn or not hit. Derived shapes override what they support.
int CCLObject::CreateByMouse(CDC* /*pDC*/, int /*x*/, int /*y*/, int* /*pStep*/, int /*bMoving*/,
                             float /*fZoom*/, int /*nScrollX*/, int /*nScrollY*/)
{
    return 0;
}

int CCLObject::Draw(CDC* /*pDC*/, float /*fZoom*/, int /*nScrollX*/, int /*nScrollY*/)
{
    return 0;
}

void CCLObject::MoveHitPart(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/, float /*fZoom*/) {}

int CCLObject::HitTestRect(RECT /*rect*/, float /*fZoom*/)
{
    return 0;
}

int CCLObject::HitTest(int /*x*/, int /*y*/, float /*fZoom*/)
{
    return 0;
}

void CCLObject::NextHandle(int /*bForward*/) {}

void CCLObject::InvalidateLabel()
{
    m_label.m_bRebuild = 1;
}

int CCLObject::Deselect()
{
    // The label is marked for rebuilding because its text colour depends on the selection.
    InvalidateLabel();
    m_nHitMode = 0;
    m_nHandle = 0;
    return 0;
}

void CCLObject::SetColor(COLORREF crColor)
{
    m_crColor = crColor;
}

void CCLObject::SetSelectColor(COLORREF crColor)
{
    m_crSelect = crColor;
}

void CCLObject::SetPenStyle(int nStyle)
{
    m_nPenStyle = nStyle;
}

void CCLObject::SetVisible(int bVisible)
{
    m_bVisible = bVisible;
}

void CCLObject::SetFont(LOGFONTW lf)
{
    m_font = lf;
    // The label keeps its own copy of the font, so both are updated and its layout is marked for
    // rebuilding.
    m_label.m_font = lf;
    InvalidateLabel();
}

void CCLObject::SetPrecision(int nDecimals)
{
    m_nDecimals = nDecimals;
}

void CCLObject::SetLabelMode(int nMode)
{
    m_nLabelMode = nMode;
    InvalidateLabel();
}

void CCLObject::SetPenWidth(int nWidth)
{
    m_nPenWidth = nWidth;
}

void CCLObject::SetScale(float fScale)
{
    // On a locked object the new scale is dropped without notice; SetUnit does the same, so scale
    // and unit stay fixed together.
    if (!m_bLocked)
        m_fScale = fScale;
}

void CCLObject::SetLabelBackColor(COLORREF crColor)
{
    m_label.m_crBack = crColor;
    InvalidateLabel();
}

void CCLObject::ShowLabelBackground(int bShow)
{
    m_label.m_bShowBackground = bShow;
    InvalidateLabel();
}

void CCLObject::SetUnit(CString strUnit)
{
    if (m_bLocked)
        return;
    m_strUnit = strUnit;
    InvalidateLabel();
}

int CCLObject::SetHitMode(int nMode)
{
    // The previous mode is returned so that the caller can put it back later; m_nHandle is not
    // changed.
    const int nOld = m_nHitMode;
    m_nHitMode = nMode;
    return nOld;
}

int CCLObject::DeleteSelectedParts()
{
    return -1;
}

int CCLObject::ShapePenWidth() const
{
    // A selected body is drawn one unit thicker, but returns to its normal width while being
    // dragged.
    if (m_nHitMode == 3 && !m_bDragging)
        return measure::AddSaturated(m_nPenWidth, 1);
    return m_nPenWidth;
}

COLORREF CCLObject::ShapeColor() const
{
    return m_nHitMode != 0 ? m_crSelect : m_crColor;
}

void CCLObject::DrawHandles(CDC* pDC, const POINT* pHandles, int nHandles)
{
    // The label colour is set before the early return, so it follows the selection even when no
    // handles are drawn.
    m_label.m_crText = ShapeColor();
    if (m_nHitMode == 0 || m_bDragging)
        return;
    // The half size grows with the pen so that handles stay visible on thick lines. With the
    // defaults it is 2 + 1 = 3, and the active handle gets 4.
    const int nHalf = measure::AddSaturated(m_nHandleSize, m_nPenWidth);
    for (int i = 0; i < nHandles; ++i) {
        const int h = i + 1 == m_nHandle ? measure::AddSaturated(nHalf, 1) : nHalf;
        measure::FillSquare(pDC, pHandles[i], h, m_crSelect);
    }
}

int CCLObject::DrawLabel(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    m_label.m_font = m_font;
    m_label.Draw(pDC, this, fZoom, nScrollX, nScrollY);
    // The drag flag lasts for one drawing, so each further move must set it again. Handles and
    // shape read it, which is why derived Draw methods call this method last.
    m_bDragging = 0;
    return 1;
}

void CCLObject::CycleHandles(int bForward, int nHandles)
{
    // A wholly selected object has no single part to step from, so it stays as it is.
    if (m_nHitMode == 4)
        return;
    // Handle 0 stands for the body, hence one more stop than there are handles. With two handles,
    // going back from 0 gives -1, which becomes 2; going forward from 2 gives 3, which becomes 0.
    // The 64-bit type keeps the step from overflowing at the limits of int.
    const int64_t nCycle = static_cast<int64_t>(nHandles) + 1;
    int64_t nNext = static_cast<int64_t>(m_nHandle) + (bForward ? 1 : -1);
    // Taken modulo N + 1 into 0..N, so -1 becomes N; a handle index from a crafted record
    // lands in range too.
    nNext = ((nNext % nCycle) + nCycle) % nCycle;
    m_nHandle = static_cast<int>(nNext);
    // Landing on 0 selects the body, and any other value selects that handle.
    m_nHitMode = m_nHandle == 0 ? 3 : 1;
}

int CCLObject::HitTestLabelAndHandles(int x, int y, float fZoom, const POINT* pHandles,
                                      int nHandles)
{
    // The label is tested first, so it wins where it overlaps a handle.
    if (m_label.HitTest(x, y, fZoom)) {
        m_nHitMode = 2;
        m_nHandle = 0;
        return 1;
    }
    // Where handle boxes overlap, the lowest number wins. The order must match the handle lists
    // used for drawing and moving.
    for (int i = 0; i < nHandles; ++i) {
        if (measure::InHandleBox(x, y, pHandles[i])) {
            m_nHitMode = 1;
            m_nHandle = i + 1;
            return 1;
        }
    }
    // On a miss the selection is left alone, so the caller can go on to test the body.
    return 0;
}

int CCLObject::SelectBody()
{
    m_nHitMode = 3;
    m_nHandle = 0;
    return 1;
}

int CCLObject::SelectAll()
{
    // m_nHandle keeps its old value, so code that looks for a handle drag must rule out mode 4 as
    // well.
    m_nHitMode = 4;
    return 1;
}
