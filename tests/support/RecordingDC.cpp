// RecordingDC: call log plus forwarding to a real memory DC.
#include "testsupport/RecordingDC.h"

#include "core/StringConv.h"

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <utility>

namespace testsupport {

namespace {

// Writes a drawing call as one line of text and then passes it on to a real memory DC, so that a
// test can compare both the calls and the pixels. An override turns its arguments into text with
// the helpers here, builds the line with Call, stores it with Record and then runs the CDC method
// of the same name. Recording comes first, so a line shows objects and rectangles as the caller
// passed them, before the base can change them. Log and CallsNamed read the lines back, Pixel the
// bitmap.
struct NamedValue {
    long long value;
    const char* name;
};

// The name of value in the table, else its number in hex (or decimal when asked).
std::string NameOf(long long value, std::initializer_list<NamedValue> table, bool hex = false)
{
    // The first match wins, so of two constants with the same value the one listed earlier gives
    // the name.
    for (const NamedValue& entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    char text[32];
    std::snprintf(text, sizeof(text), hex ? "0x%llx" : "%lld", value);
    return text;
}

// The pieces one after another. Appending to a string, rather than putting a literal in front
// of one, keeps GCC 12's optimiser from a false -Wrestrict report on the insert at the front.
std::string Join(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

// For flag words, which combine bits and so have no single name: DT_CENTER, DT_VCENTER and
// DT_SINGLELINE together are 0x25.
std::string Hex(unsigned long long value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%llx", value);
    return text;
}

// A COLORREF keeps red in its lowest byte, so 0x000000FF is written RGB(255,0,0).
std::string Color(COLORREF color)
{
    char text[32];
    std::snprintf(text, sizeof(text), "RGB(%u,%u,%u)", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

std::string Point(int x, int y)
{
    return Join({"(", std::to_string(x), ", ", std::to_string(y), ")"});
}

// Writes the four edges, not a size: 10 wide and 20 high at (5, 5) is (5, 5, 15, 25).
std::string Rect(const RECT* rect)
{
    if (!rect) {
        return "null";
    }
    return Join({"(", std::to_string(rect->left), ", ", std::to_string(rect->top), ", ",
                 std::to_string(rect->right), ", ", std::to_string(rect->bottom), ")"});
}

std::string Text(LPCWSTR text, int count)
{
    if (!text) {
        return "null";
    }
    // A negative count means the text ends at its terminator, as in DrawText. Otherwise exactly
    // count characters are read and no terminator is needed: "Hello" with 2 gives "He".
    const size_t length = count < 0 ? std::wcslen(text) : static_cast<size_t>(count);
    return Join({"\"", platform::core::WideToUtf8(std::wstring_view(text, length)), "\""});
}

std::string Points(const POINT* points, int count)
{
    std::string text;
    // A null array gives empty text, so the call is logged with nothing between its brackets.
    for (int i = 0; points && i < count; ++i) {
        if (i) {
            text += ", ";
        }
        text += Point(points[i].x, points[i].y);
    }
    return text;
}

std::string PenStyle(UINT style)
{
    // The mask drops the end cap, join and type bits that can share the word: PS_DASH with
    // PS_ENDCAP_FLAT is still written PS_DASH.
    return NameOf(style & PS_STYLE_MASK, {{PS_SOLID, "PS_SOLID"},
                                          {PS_DASH, "PS_DASH"},
                                          {PS_DOT, "PS_DOT"},
                                          {PS_DASHDOT, "PS_DASHDOT"},
                                          {PS_DASHDOTDOT, "PS_DASHDOTDOT"},
                                          {PS_NULL, "PS_NULL"},
                                          {PS_INSIDEFRAME, "PS_INSIDEFRAME"}});
}

std::string DescribePen(HGDIOBJ h)
{
    // Zeroed first, so a handle GetObject cannot read gives zero fields rather than leftovers from
    // the stack. This holds for the brush, font and bitmap below too.
    LOGPEN pen{};
    ::GetObject(h, sizeof(pen), &pen);
    // The width is a POINT of which GDI uses x alone.
    return Join({"pen(", PenStyle(pen.lopnStyle), ", ", std::to_string(pen.lopnWidth.x), ", ",
                 Color(pen.lopnColor), ")"});
}

std::string DescribeBrush(HGDIOBJ h)
{
    LOGBRUSH brush{};
    ::GetObject(h, sizeof(brush), &brush);
    // The style decides which fields mean something: a null brush has no colour to log, and the
    // hatch number counts for BS_HATCHED.
    switch (brush.lbStyle) {
    case BS_SOLID:
        return Join({"brush(BS_SOLID, ", Color(brush.lbColor), ")"});
    case BS_NULL:
        return "brush(BS_NULL)";
    case BS_HATCHED:
        return Join(
            {"brush(BS_HATCHED, ", std::to_string(brush.lbHatch), ", ", Color(brush.lbColor), ")"});
    default:
        // Just the style number: for a pattern brush lbHatch can hold a handle, which would differ
        // from run to run.
        return Join({"brush(", std::to_string(brush.lbStyle), ")"});
    }
}

std::string DescribeFont(HGDIOBJ h)
{
    LOGFONTW font{};
    ::GetObject(h, sizeof(font), &font);
    // Makes sure the name ends, since Text is called with -1 and searches for the terminator.
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    // The height keeps its sign: negative asks for a character height, positive for a cell height.
    // Italic and underline are bytes, which to_string writes as numbers and not as characters.
    return Join({"font(", std::to_string(font.lfHeight), ", ", std::to_string(font.lfWeight),
                 ", italic ", std::to_string(font.lfItalic), ", underline ",
                 std::to_string(font.lfUnderline), ", ", Text(font.lfFaceName, -1), ")"});
}

std::string DescribeBitmap(HGDIOBJ h)
{
    BITMAP bitmap{};
    ::GetObject(h, sizeof(bitmap), &bitmap);
    // Size alone; two bitmaps of the same size with different pixels log the same.
    return Join(
        {"bitmap(", std::to_string(bitmap.bmWidth), " x ", std::to_string(bitmap.bmHeight), ")"});
}

std::string DescribeRegion(HGDIOBJ h)
{
    // A region is described by its bounding box, so a round one and a square one with the same box
    // give the same text, such as rgn(0, 0, 10, 20).
    RECT box{};
    ::GetRgnBox(static_cast<HRGN>(h), &box);
    return Join({"rgn", Rect(&box)});
}

std::string Describe(HGDIOBJ h)
{
    if (!h) {
        return "null";
    }
    // The kind is asked of GDI rather than taken from the caller's type, so raw handles and base
    // class pointers get the same description as typed objects.
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
        return DescribePen(h);
    case OBJ_BRUSH:
        return DescribeBrush(h);
    case OBJ_FONT:
        return DescribeFont(h);
    case OBJ_BITMAP:
        return DescribeBitmap(h);
    case OBJ_REGION:
        return DescribeRegion(h);
    case OBJ_PAL:
        return "palette";
    default:
        // The handle's number differs between runs, so such a line is no use for comparing with
        // fixed text.
        return Join({"object(", Hex(reinterpret_cast<uintptr_t>(h)), ")"});
    }
}

// Goes through the handle, so a wrapper and a raw handle of the same object read alike in the log.
std::string Describe(const CGdiObject* pObject)
{
    return Describe(CGdiObject::SafeHandleOf(pObject));
}

// Names the index the caller asked for. The same object passed to SelectObject is described by its
// contents instead.
std::string StockName(int index)
{
    return NameOf(index, {{WHITE_BRUSH, "WHITE_BRUSH"},
                          {LTGRAY_BRUSH, "LTGRAY_BRUSH"},
                          {GRAY_BRUSH, "GRAY_BRUSH"},
                          {DKGRAY_BRUSH, "DKGRAY_BRUSH"},
                          {BLACK_BRUSH, "BLACK_BRUSH"},
                          {NULL_BRUSH, "NULL_BRUSH"},
                          {WHITE_PEN, "WHITE_PEN"},
                          {BLACK_PEN, "BLACK_PEN"},
                          {NULL_PEN, "NULL_PEN"},
                          {OEM_FIXED_FONT, "OEM_FIXED_FONT"},
                          {ANSI_FIXED_FONT, "ANSI_FIXED_FONT"},
                          {ANSI_VAR_FONT, "ANSI_VAR_FONT"},
                          {SYSTEM_FONT, "SYSTEM_FONT"},
                          {DEVICE_DEFAULT_FONT, "DEVICE_DEFAULT_FONT"},
                          {DEFAULT_PALETTE, "DEFAULT_PALETTE"},
                          {SYSTEM_FIXED_FONT, "SYSTEM_FIXED_FONT"},
                          {DEFAULT_GUI_FONT, "DEFAULT_GUI_FONT"}});
}

std::string Rop2Name(int rop2)
{
    // A drawing mode outside the table is written in decimal.
    return NameOf(rop2, {{R2_BLACK, "R2_BLACK"},
                         {R2_NOTMERGEPEN, "R2_NOTMERGEPEN"},
                         {R2_MASKNOTPEN, "R2_MASKNOTPEN"},
                         {R2_NOTCOPYPEN, "R2_NOTCOPYPEN"},
                         {R2_MASKPENNOT, "R2_MASKPENNOT"},
                         {R2_NOT, "R2_NOT"},
                         {R2_XORPEN, "R2_XORPEN"},
                         {R2_NOTMASKPEN, "R2_NOTMASKPEN"},
                         {R2_MASKPEN, "R2_MASKPEN"},
                         {R2_NOTXORPEN, "R2_NOTXORPEN"},
                         {R2_NOP, "R2_NOP"},
                         {R2_MERGENOTPEN, "R2_MERGENOTPEN"},
                         {R2_COPYPEN, "R2_COPYPEN"},
                         {R2_MERGEPENNOT, "R2_MERGEPENNOT"},
                         {R2_MERGEPEN, "R2_MERGEPEN"},
                         {R2_WHITE, "R2_WHITE"}});
}

std::string RopName(DWORD rop)
{
    // A code must match in full: SRCCOPY combined with CAPTUREBLT is not in the table and is
    // written 0x40cc0020.
    return NameOf(rop,
                  {{SRCCOPY, "SRCCOPY"},
                   {SRCPAINT, "SRCPAINT"},
                   {SRCAND, "SRCAND"},
                   {SRCINVERT, "SRCINVERT"},
                   {SRCERASE, "SRCERASE"},
                   {NOTSRCCOPY, "NOTSRCCOPY"},
                   {NOTSRCERASE, "NOTSRCERASE"},
                   {MERGECOPY, "MERGECOPY"},
                   {MERGEPAINT, "MERGEPAINT"},
                   {PATCOPY, "PATCOPY"},
                   {PATPAINT, "PATPAINT"},
                   {PATINVERT, "PATINVERT"},
                   {DSTINVERT, "DSTINVERT"},
                   {BLACKNESS, "BLACKNESS"},
                   {WHITENESS, "WHITENESS"}},
                  true);
}

std::string BkModeName(int mode)
{
    return NameOf(mode, {{TRANSPARENT, "TRANSPARENT"}, {OPAQUE, "OPAQUE"}});
}

std::string StretchModeName(int mode)
{
    // Old and new names share values here: STRETCH_DELETESCANS is logged as COLORONCOLOR.
    return NameOf(mode, {{BLACKONWHITE, "BLACKONWHITE"},
                         {WHITEONBLACK, "WHITEONBLACK"},
                         {COLORONCOLOR, "COLORONCOLOR"},
                         {HALFTONE, "HALFTONE"}});
}

std::string MapModeName(int mode)
{
    return NameOf(mode, {{MM_TEXT, "MM_TEXT"},
                         {MM_LOMETRIC, "MM_LOMETRIC"},
                         {MM_HIMETRIC, "MM_HIMETRIC"},
                         {MM_LOENGLISH, "MM_LOENGLISH"},
                         {MM_HIENGLISH, "MM_HIENGLISH"},
                         {MM_TWIPS, "MM_TWIPS"},
                         {MM_ISOTROPIC, "MM_ISOTROPIC"},
                         {MM_ANISOTROPIC, "MM_ANISOTROPIC"}});
}

std::string Transform(const XFORM* xform)
{
    if (!xform) {
        return "null";
    }
    // %g needs at most 13 characters for a number, so six of them with their separators fit well
    // within 160. The identity is written [1, 0, 0, 1, 0, 0], with the two offsets last.
    char text[160];
    std::snprintf(text, sizeof(text), "[%g, %g, %g, %g, %g, %g]", xform->eM11, xform->eM12,
                  xform->eM21, xform->eM22, xform->eDx, xform->eDy);
    return text;
}

std::string Source(const CDC* pDC)
{
    // The address of the source DC would change from run to run, so the log tells just whether
    // there was one.
    return pDC ? "dc" : "null";
}

// Joins the arguments into "Name(a, b, ...)".
template <class... Args>
std::string Call(const char* name, const Args&... args)
{
    std::ostringstream out;
    out << name << '(';
    // Empty before the first argument and a comma after it. The fold runs from left to right, so
    // Call("MoveTo", 3, 4) gives MoveTo(3, 4) and a call without arguments gives SaveDC().
    const char* separator = "";
    ((out << separator << args, separator = ", "), ...);
    static_cast<void>(separator); // unused for a call without arguments
    out << ')';
    return out.str();
}

} // namespace

RecordingDC::RecordingDC(int width, int height, COLORREF fill)
{
    CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(this, width, height);
    // The base's SelectObject is named outright so that the set-up does not appear in the log. The
    // old bitmap is kept for the destructor, which has to put it back.
    m_pOldBitmap = CDC::SelectObject(&m_bitmap);
    HBRUSH hBrush = ::CreateSolidBrush(fill);
    // Filled through the handle, which also bypasses the recording: the log starts empty on a
    // bitmap of known colour.
    const RECT all{0, 0, width, height};
    ::FillRect(m_hDC, &all, hBrush);
    ::DeleteObject(hBrush);
}

RecordingDC::~RecordingDC()
{
    // The bitmap must leave the DC before either is deleted.
    CDC::SelectObject(m_pOldBitmap);
    // Deleted here in the body, because the members, m_bitmap among them, are destroyed after it.
    DeleteDC();
}

std::string RecordingDC::Log() const
{
    std::string log;
    for (const std::string& line : m_calls) {
        // The line break goes in front of a line unless it is the first, so the text has none at
        // its end.
        log += (log.empty() ? "" : "\n") + line;
    }
    return log;
}

std::vector<std::string> RecordingDC::CallsNamed(const std::string& name) const
{
    std::vector<std::string> calls;
    for (const std::string& line : m_calls) {
        // The opening bracket is part of the comparison, so the name must match in full: SetBk
        // finds neither SetBkColor nor SetBkMode.
        if (line.compare(0, name.size() + 1, name + "(") == 0) {
            calls.push_back(line);
        }
    }
    return calls;
}

// Reads the bitmap and leaves no line in the log. A point outside the bitmap or the clipping
// region gives CLR_INVALID.
COLORREF RecordingDC::Pixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}

void RecordingDC::Record(std::string line)
{
    // Lines are kept in the order of the calls, which lets a test check that order too.
    m_calls.push_back(std::move(line));
}

int RecordingDC::SaveDC()
{
    // The level that is returned is not in the log, just the call.
    Record(Call("SaveDC"));
    return CDC::SaveDC();
}

BOOL RecordingDC::RestoreDC(int nSavedDC)
{
    // Logged as given: -1 for the latest state and the absolute level of that same state make
    // different lines, though the effect is the same.
    Record(Call("RestoreDC", nSavedDC));
    return CDC::RestoreDC(nSavedDC);
}

// --- Objects ---

CGdiObject* RecordingDC::SelectStockObject(int nIndex)
{
    Record(Call("SelectStockObject", StockName(nIndex)));
    return CDC::SelectStockObject(nIndex);
}

CPen* RecordingDC::SelectObject(CPen* pPen)
{
    // The overloads share one name in the log, and the description tells the kinds apart:
    // SelectObject(pen(PS_SOLID, 1, RGB(0,0,0))). It is taken now, while the object is as the
    // caller selected it.
    Record(Call("SelectObject", Describe(pPen)));
    return CDC::SelectObject(pPen);
}

CBrush* RecordingDC::SelectObject(CBrush* pBrush)
{
    Record(Call("SelectObject", Describe(pBrush)));
    return CDC::SelectObject(pBrush);
}

CFont* RecordingDC::SelectObject(CFont* pFont)
{
    Record(Call("SelectObject", Describe(pFont)));
    return CDC::SelectObject(pFont);
}

CBitmap* RecordingDC::SelectObject(CBitmap* pBitmap)
{
    Record(Call("SelectObject", Describe(pBitmap)));
    return CDC::SelectObject(pBitmap);
}

CGdiObject* RecordingDC::SelectObject(CGdiObject* pObject)
{
    // The static type says nothing about the kind here; Describe finds it from the handle.
    Record(Call("SelectObject", Describe(pObject)));
    return CDC::SelectObject(pObject);
}

int RecordingDC::SelectObject(CRgn* pRgn)
{
    Record(Call("SelectObject", Describe(pRgn)));
    // For a region GDI returns its complexity, not the object selected before, hence the int.
    return CDC::SelectObject(pRgn);
}

HGDIOBJ RecordingDC::SelectObject(HGDIOBJ hObject)
{
    Record(Call("SelectObject", Describe(hObject)));
    return CDC::SelectObject(hObject);
}

CPalette* RecordingDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    // A palette's entries are not logged; the line reads SelectPalette(palette, 0) or the like.
    Record(Call("SelectPalette", Describe(pPalette), bForceBackground));
    return CDC::SelectPalette(pPalette, bForceBackground);
}

UINT RecordingDC::RealizePalette()
{
    Record(Call("RealizePalette"));
    return CDC::RealizePalette();
}

// --- Colours and modes ---

COLORREF RecordingDC::SetTextColor(COLORREF crColor)
{
    // The colour asked for is logged; the previous one, which the base returns, is not.
    Record(Call("SetTextColor", Color(crColor)));
    return CDC::SetTextColor(crColor);
}

COLORREF RecordingDC::SetBkColor(COLORREF crColor)
{
    Record(Call("SetBkColor", Color(crColor)));
    return CDC::SetBkColor(crColor);
}

int RecordingDC::SetBkMode(int nBkMode)
{
    Record(Call("SetBkMode", BkModeName(nBkMode)));
    return CDC::SetBkMode(nBkMode);
}

int RecordingDC::SetROP2(int nDrawMode)
{
    Record(Call("SetROP2", Rop2Name(nDrawMode)));
    return CDC::SetROP2(nDrawMode);
}

int RecordingDC::SetStretchBltMode(int nStretchMode)
{
    Record(Call("SetStretchBltMode", StretchModeName(nStretchMode)));
    return CDC::SetStretchBltMode(nStretchMode);
}

int RecordingDC::SetPolyFillMode(int nPolyFillMode)
{
    Record(Call("SetPolyFillMode",
                NameOf(nPolyFillMode, {{ALTERNATE, "ALTERNATE"}, {WINDING, "WINDING"}})));
    return CDC::SetPolyFillMode(nPolyFillMode);
}

UINT RecordingDC::SetTextAlign(UINT nFlags)
{
    // The flags combine a horizontal and a vertical part, so they stay a number: TA_CENTER with
    // TA_BASELINE is 0x1e.
    Record(Call("SetTextAlign", Hex(nFlags)));
    return CDC::SetTextAlign(nFlags);
}

CPoint RecordingDC::SetBrushOrg(int x, int y)
{
    Record(Call("SetBrushOrg", x, y));
    return CDC::SetBrushOrg(x, y);
}

// --- Mapping and transform ---

int RecordingDC::SetMapMode(int nMapMode)
{
    Record(Call("SetMapMode", MapModeName(nMapMode)));
    return CDC::SetMapMode(nMapMode);
}

CPoint RecordingDC::SetWindowOrg(int x, int y)
{
    // Origins and extents are logged as the caller gave them, whatever the mapping mode makes of
    // them.
    Record(Call("SetWindowOrg", x, y));
    return CDC::SetWindowOrg(x, y);
}

CPoint RecordingDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    // The step is logged, not the origin it leads to: two steps of 5 give two lines with 5, none
    // with 10.
    Record(Call("OffsetWindowOrg", nWidth, nHeight));
    return CDC::OffsetWindowOrg(nWidth, nHeight);
}

CPoint RecordingDC::SetViewportOrg(int x, int y)
{
    Record(Call("SetViewportOrg", x, y));
    return CDC::SetViewportOrg(x, y);
}

CPoint RecordingDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    Record(Call("OffsetViewportOrg", nWidth, nHeight));
    return CDC::OffsetViewportOrg(nWidth, nHeight);
}

CSize RecordingDC::SetWindowExt(int cx, int cy)
{
    Record(Call("SetWindowExt", cx, cy));
    return CDC::SetWindowExt(cx, cy);
}

CSize RecordingDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    Record(Call("ScaleWindowExt", xNum, xDenom, yNum, yDenom));
    return CDC::ScaleWindowExt(xNum, xDenom, yNum, yDenom);
}

CSize RecordingDC::SetViewportExt(int cx, int cy)
{
    Record(Call("SetViewportExt", cx, cy));
    return CDC::SetViewportExt(cx, cy);
}

CSize RecordingDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    Record(Call("ScaleViewportExt", xNum, xDenom, yNum, yDenom));
    return CDC::ScaleViewportExt(xNum, xDenom, yNum, yDenom);
}

int RecordingDC::SetGraphicsMode(int iMode)
{
    // GDI accepts a world transform in GM_ADVANCED alone, so this line should come before those of
    // the transforms.
    Record(Call("SetGraphicsMode",
                NameOf(iMode, {{GM_COMPATIBLE, "GM_COMPATIBLE"}, {GM_ADVANCED, "GM_ADVANCED"}})));
    return CDC::SetGraphicsMode(iMode);
}

BOOL RecordingDC::SetWorldTransform(const XFORM* pXform)
{
    Record(Call("SetWorldTransform", Transform(pXform)));
    return CDC::SetWorldTransform(pXform);
}

BOOL RecordingDC::ModifyWorldTransform(const XFORM* pXform, DWORD iMode)
{
    // MWT_IDENTITY makes GDI ignore the matrix, so null is a normal argument there, logged as
    // ModifyWorldTransform(null, MWT_IDENTITY).
    Record(Call("ModifyWorldTransform", Transform(pXform),
                NameOf(iMode, {{MWT_IDENTITY, "MWT_IDENTITY"},
                               {MWT_LEFTMULTIPLY, "MWT_LEFTMULTIPLY"},
                               {MWT_RIGHTMULTIPLY, "MWT_RIGHTMULTIPLY"}})));
    return CDC::ModifyWorldTransform(pXform, iMode);
}

// --- Clipping ---

int RecordingDC::SelectClipRgn(CRgn* pRgn)
{
    // A null region removes the clipping and is logged as SelectClipRgn(null).
    Record(Call("SelectClipRgn", Describe(pRgn)));
    return CDC::SelectClipRgn(pRgn);
}

int RecordingDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    // The mode is logged as its number: RGN_AND is 1, RGN_COPY is 5.
    Record(Call("SelectClipRgn", Describe(pRgn), nMode));
    return CDC::SelectClipRgn(pRgn, nMode);
}

int RecordingDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    // The result depends on the clipping before it, so the log shows the rectangle and Pixel shows
    // what was really cut off.
    Record(Call("IntersectClipRect", x1, y1, x2, y2));
    return CDC::IntersectClipRect(x1, y1, x2, y2);
}

int RecordingDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    Record(Call("ExcludeClipRect", x1, y1, x2, y2));
    return CDC::ExcludeClipRect(x1, y1, x2, y2);
}

int RecordingDC::OffsetClipRgn(int x, int y)
{
    Record(Call("OffsetClipRgn", x, y));
    return CDC::OffsetClipRgn(x, y);
}

// --- Lines and shapes ---

CPoint RecordingDC::MoveTo(int x, int y)
{
    Record(Call("MoveTo", x, y));
    return CDC::MoveTo(x, y);
}

BOOL RecordingDC::LineTo(int x, int y)
{
    Record(Call("LineTo", x, y));
    return CDC::LineTo(x, y);
}

BOOL RecordingDC::Polyline(const POINT* lpPoints, int nCount)
{
    // The count has no place of its own in the line, as the points show it: Polyline((0, 0), (5,
    // 5)).
    Record(Call("Polyline", Points(lpPoints, nCount)));
    return CDC::Polyline(lpPoints, nCount);
}

BOOL RecordingDC::Polygon(const POINT* lpPoints, int nCount)
{
    Record(Call("Polygon", Points(lpPoints, nCount)));
    return CDC::Polygon(lpPoints, nCount);
}

BOOL RecordingDC::Rectangle(int x1, int y1, int x2, int y2)
{
    Record(Call("Rectangle", x1, y1, x2, y2));
    return CDC::Rectangle(x1, y1, x2, y2);
}

BOOL RecordingDC::Ellipse(int x1, int y1, int x2, int y2)
{
    Record(Call("Ellipse", x1, y1, x2, y2));
    return CDC::Ellipse(x1, y1, x2, y2);
}

BOOL RecordingDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // The first four numbers are the bounding box, the last four the points that fix the start and
    // the end of the arc.
    Record(Call("Arc", x1, y1, x2, y2, x3, y3, x4, y4));
    return CDC::Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

COLORREF RecordingDC::SetPixel(int x, int y, COLORREF crColor)
{
    // This is the colour asked for; Pixel tells which one the bitmap holds.
    Record(Call("SetPixel", x, y, Color(crColor)));
    return CDC::SetPixel(x, y, crColor);
}

// --- Rectangles and frames ---

void RecordingDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    // The brush is described by its contents, so two brushes of the same colour give the same
    // line.
    Record(Call("FillRect", Rect(lpRect), Describe(pBrush)));
    CDC::FillRect(lpRect, pBrush);
}

void RecordingDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    Record(Call("FrameRect", Rect(lpRect), Describe(pBrush)));
    CDC::FrameRect(lpRect, pBrush);
}

void RecordingDC::InvertRect(LPCRECT lpRect)
{
    Record(Call("InvertRect", Rect(lpRect)));
    CDC::InvertRect(lpRect);
}

void RecordingDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    Record(Call("FillSolidRect", Rect(lpRect), Color(crColor)));
    CDC::FillSolidRect(lpRect, crColor);
}

void RecordingDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Record(Call("Draw3dRect", Rect(lpRect), Color(clrTopLeft), Color(clrBottomRight)));
    // The base draws through FillSolidRect; those inner calls are not part of the caller's log.
    const RECT rect = *lpRect;
    // Taken after the call's own line was stored, so cutting back keeps that line: with five lines
    // before the call the mark is 6, and what the base adds from index 6 on is removed.
    const size_t mark = m_calls.size();
    CDC::Draw3dRect(&rect, clrTopLeft, clrBottomRight);
    m_calls.resize(mark);
}

BOOL RecordingDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    // With BF_ADJUST the base shrinks the rectangle it was given, so the line must be made first
    // to show the original one.
    Record(Call("DrawEdge", Rect(lpRect), Hex(nEdge), Hex(nFlags)));
    return CDC::DrawEdge(lpRect, nEdge, nFlags);
}

BOOL RecordingDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
    // The type is a plain number and the state a set of flags: a checked box is logged with 4 and
    // 0x400.
    Record(Call("DrawFrameControl", Rect(lpRect), nType, Hex(nState)));
    return CDC::DrawFrameControl(lpRect, nType, nState);
}

void RecordingDC::DrawFocusRect(LPCRECT lpRect)
{
    // The focus rectangle is drawn by XOR, so a second call erases the first; the log keeps both
    // while the pixels show neither.
    Record(Call("DrawFocusRect", Rect(lpRect)));
    CDC::DrawFocusRect(lpRect);
}

BOOL RecordingDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    // The region appears as its bounding box, so the exact shape has to be checked through the
    // pixels.
    Record(Call("FillRgn", Describe(pRgn), Describe(pBrush)));
    return CDC::FillRgn(pRgn, pBrush);
}

BOOL RecordingDC::PaintRgn(CRgn* pRgn)
{
    Record(Call("PaintRgn", Describe(pRgn)));
    return CDC::PaintRgn(pRgn);
}

// --- Text ---

BOOL RecordingDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount)
{
    // Exactly nCount characters are logged, which shows a caller that passes a wrong length.
    Record(Call("TextOut", x, y, Text(lpszString, nCount)));
    return CDC::TextOut(x, y, lpszString, nCount);
}

BOOL RecordingDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString,
                             UINT nCount, INT* lpDxWidths)
{
    // The character widths are passed on but not logged. Null text, as used to fill a rectangle
    // with ETO_OPAQUE, is logged as null.
    Record(Call("ExtTextOut", x, y, Hex(nOptions), Rect(lpRect),
                Text(lpszString, static_cast<int>(nCount))));
    return CDC::ExtTextOut(x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

int RecordingDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    // With DT_CALCRECT the base writes the measured size into the rectangle; the line shows it as
    // it was before.
    Record(Call("DrawText", Text(lpszString, nCount), Rect(lpRect), Hex(nFormat)));
    return CDC::DrawText(lpszString, nCount, lpRect, nFormat);
}

// --- Block transfers ---

BOOL RecordingDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         DWORD dwRop)
{
    // A typical line is BitBlt(0, 0, 16, 16, dc, 0, 0, SRCCOPY). The source's contents are not in
    // it, so they have to be checked through the pixels.
    Record(Call("BitBlt", x, y, nWidth, nHeight, Source(pSrcDC), xSrc, ySrc, RopName(dwRop)));
    return CDC::BitBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, dwRop);
}

BOOL RecordingDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                             int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    // The target size comes before the source DC and the source size after it, in the order of the
    // parameters.
    Record(Call("StretchBlt", x, y, nWidth, nHeight, Source(pSrcDC), xSrc, ySrc, nSrcWidth,
                nSrcHeight, RopName(dwRop)));
    return CDC::StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

BOOL RecordingDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    Record(Call("PatBlt", x, y, nWidth, nHeight, RopName(dwRop)));
    return CDC::PatBlt(x, y, nWidth, nHeight, dwRop);
}

BOOL RecordingDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                                 int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                                 UINT clrTransparent)
{
    // The last argument is a colour and not a raster operation, so it is written as RGB although
    // its type is UINT.
    Record(Call("TransparentBlt", xDest, yDest, nDestWidth, nDestHeight, Source(pSrcDC), xSrc, ySrc,
                nSrcWidth, nSrcHeight, Color(clrTransparent)));
    return CDC::TransparentBlt(xDest, yDest, nDestWidth, nDestHeight, pSrcDC, xSrc, ySrc, nSrcWidth,
                               nSrcHeight, clrTransparent);
}

// --- Printing ---

int RecordingDC::StartDoc(LPDOCINFO lpDocInfo)
{
    // The document's name is the one field logged; a null structure and a null name both give
    // null.
    Record(Call("StartDoc", Text(lpDocInfo ? lpDocInfo->lpszDocName : nullptr, -1)));
    return CDC::StartDoc(lpDocInfo);
}

int RecordingDC::StartPage()
{
    Record(Call("StartPage"));
    return CDC::StartPage();
}

int RecordingDC::EndPage()
{
    // Page and document calls go into the same list as the drawing, so a test can see on which
    // page a line was drawn.
    Record(Call("EndPage"));
    return CDC::EndPage();
}

int RecordingDC::EndDoc()
{
    Record(Call("EndDoc"));
    return CDC::EndDoc();
}

int RecordingDC::AbortDoc()
{
    // A separate name from EndDoc, so the log tells a cancelled job from a finished one.
    Record(Call("AbortDoc"));
    return CDC::AbortDoc();
}

} // namespace testsupport
