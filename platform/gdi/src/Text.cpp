// Fonts and the text calls.
#include "Drawing.h"
#include "FontEngine.h"

#include "gdi/Font.h"
#include "win32/error.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

using namespace platform::gdi;

namespace {

// Creates fonts and draws or measures text in a DC. Heights, widths and advances are computed in
// device pixels by the selected font, then divided by the per-axis scales that SelectedFont
// returns, so callers see logical units. CreateFontW and the point-size calls end in
// CreateFontIndirectW, and TextOutW in ExtTextOutW, where the real work is done. Text lengths are
// explicit counts: zero is valid even with a null string, while a positive count needs a pointer.
bool ValidCount(LPCWSTR text, int count)
{
    return count == 0 || (text != nullptr && count > 0);
}

// Rounds to the nearest unit: 30 pixels at scale 1.5 give 20. A scale of zero or less gives 0 and
// avoids the division.
LONG ToLogical(double device, double scale)
{
    return scale > 0 ? static_cast<LONG>(std::lround(device / scale)) : 0;
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* lplf)
{
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTW log = *lplf;
    // Forces an end to the face name in the local copy, as the caller's array may be filled to the
    // last character.
    log.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(RegisterObject(std::make_shared<Font>(log)));
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCWSTR pszFaceName)
{
    LOGFONTW log{};
    log.lfHeight = cHeight;
    log.lfWidth = cWidth;
    log.lfEscapement = cEscapement;
    log.lfOrientation = cOrientation;
    log.lfWeight = cWeight;
    // The flags arrive as DWORDs and are reduced to 0 or 1. A plain cast to BYTE would turn a
    // value such as 0x100 into 0.
    log.lfItalic = static_cast<BYTE>(bItalic != 0);
    log.lfUnderline = static_cast<BYTE>(bUnderline != 0);
    log.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
    log.lfCharSet = static_cast<BYTE>(iCharSet);
    log.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    log.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    log.lfQuality = static_cast<BYTE>(iQuality);
    log.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    // Copies at most LF_FACESIZE - 1 characters. The zeroed structure supplies the terminator, and
    // a null name leaves the face name empty.
    if (pszFaceName)
        std::wcsncpy(log.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&log);
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return GDI_ERROR;
    // Stores the new flags unchecked and returns the previous ones, so a caller can restore them.
    return std::exchange(dc->State().textAlign, align);
}

UINT GetTextAlign(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().textAlign : GDI_ERROR;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                 const INT* lpDx)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // The count must fit in an int because the text helpers take one. Both rectangle options are
    // refused without a rectangle, before anything is drawn.
    if (c > 0x7FFFFFFF || !ValidCount(lpString, static_cast<int>(c)) ||
        ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !lprect)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcState& s = dc->State();
    // The background is filled before the text so that it ends up underneath.
    if ((options & ETO_OPAQUE) && lprect)
        FillLogicalRect(*dc, *lprect, RgbFromColorref(s.bkColor));
    double scaleX = 1, scaleY = 1;
    auto font = SelectedFont(*dc, &scaleX, &scaleY);
    // With TA_UPDATECP the text starts at the DC's current position, and x and y are ignored.
    const bool updateCp = (s.textAlign & TA_UPDATECP) != 0;
    const POINT logical = updateCp ? s.position : POINT{x, y};
    TextPaint paint;
    paint.reference = dc->ToDevice(logical.x, logical.y);
    paint.align = s.textAlign;
    paint.angle = TextAngle(*dc, font->log);
    paint.opaque = s.bkMode == OPAQUE;
    paint.textRgb = RgbFromColorref(s.textColor);
    paint.bkRgb = RgbFromColorref(s.bkColor);
    // Declared outside the block below because paint keeps a pointer to it until PaintText has
    // run.
    RECT clipBox{};
    if ((options & ETO_CLIPPED) && lprect) {
        clipBox = DeviceBox(*dc, *lprect, false);
        paint.clipBox = &clipBox;
    }
    // The caller's spacing is in logical units and must hold c entries. At scale 1.5 a step of 10
    // becomes 15 pixels.
    if (lpDx) {
        for (UINT i = 0; i < c; ++i)
            paint.advances.push_back(lpDx[i] * scaleX);
    }
    double advance = 0;
    const bool drawn =
        PaintText(*dc, *font, ToQString(lpString, static_cast<int>(c)), paint, &advance);
    if (updateCp) {
        const LONG step = ToLogical(advance, scaleX);
        // TA_CENTER contains the TA_RIGHT bit, so masking with it tells the two apart.
        // Right-aligned text ends at the position, so the position moves left by the text's width.
        s.position.x += (s.textAlign & TA_CENTER) == TA_RIGHT ? -step : step;
    }
    if (!drawn)
        SetLastError(ERROR_NOT_SUPPORTED);
    return drawn ? TRUE : FALSE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c)
{
    // Checked while c is still signed, before the cast to UINT would turn -1 into a huge count.
    if (c < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (!psizl || !ValidCount(lpString, c)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    double scaleX = 1, scaleY = 1;
    auto font = SelectedFont(*dc, &scaleX, &scaleY);
    // Width and height use separate scales, since the mapping may stretch the axes differently.
    psizl->cx = ToLogical(font->Advance(ToQString(lpString, c)), scaleX);
    psizl->cy = ToLogical(font->Height(), scaleY);
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (!lptm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    double scaleX = 1, scaleY = 1;
    auto font = SelectedFont(*dc, &scaleX, &scaleY);
    const LOGFONTW& log = font->log;
    TEXTMETRICW tm{};
    tm.tmAscent = ToLogical(font->ascent, scaleY);
    tm.tmDescent = ToLogical(font->descent, scaleY);
    // Adds the rounded parts, so that height equals ascent plus descent exactly. For 11.4 and 3.4
    // pixels at scale 1 that is 11 + 3 = 14, where rounding the sum would give 15.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Clamped at zero for fonts whose em height exceeds ascent plus descent.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - ToLogical(font->emHeight, scaleY));
    tm.tmExternalLeading = ToLogical(font->externalLeading, scaleY);
    tm.tmAveCharWidth = ToLogical(font->avgWidth, scaleX);
    tm.tmMaxCharWidth = ToLogical(font->maxWidth, scaleX);
    // A weight of zero means no preference, and is reported as normal.
    tm.tmWeight = log.lfWeight <= 0 ? FW_NORMAL : log.lfWeight;
    tm.tmDigitizedAspectX = dc->Metrics().dpiX;
    tm.tmDigitizedAspectY = dc->Metrics().dpiY;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = log.lfItalic;
    tm.tmUnderlined = log.lfUnderline;
    tm.tmStruckOut = log.lfStrikeOut;
    // The modern family counts as fixed pitch even when the pitch bits do not say so.
    const bool fixed =
        (log.lfPitchAndFamily & 0x03) == FIXED_PITCH || (log.lfPitchAndFamily & 0xF0) == FF_MODERN;
    // TMPF_FIXED_PITCH works against its name: the bit is set for variable-pitch fonts, so a fixed
    // font leaves it clear.
    tm.tmPitchAndFamily = static_cast<BYTE>((log.lfPitchAndFamily & 0xF0) | TMPF_TRUETYPE |
                                            TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = log.lfCharSet;
    *lptm = tm;
    return TRUE;
}

int GetTextFaceW(HDC hdc, int c, LPWSTR lpName)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    // The name comes from the LOGFONT the font was created with.
    const LOGFONTW& log = dc->State().font->Log();
    const int length = static_cast<int>(wcsnlen(log.lfFaceName, LF_FACESIZE));
    // A null buffer asks for the size needed, terminator included.
    if (!lpName)
        return length + 1;
    if (c <= 0)
        return 0;
    // Leaves room for the terminator, which the result counts too. For "Arial", a buffer of 4
    // receives "Ari" and returns 4, and a buffer of 32 returns 6.
    const int n = std::min(length, c - 1);
    std::wmemcpy(lpName, log.lfFaceName, static_cast<size_t>(n));
    lpName[n] = 0;
    return n + 1;
}

namespace platform::gdi {

HFONT CreatePointFontIndirect(const LOGFONTW* logFont, HDC hdc)
{
    if (!logFont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTW log = *logFont;
    // Without a DC, a temporary one supplies the resolution and mapping, and it is deleted again
    // below.
    HDC dc = hdc ? hdc : CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    // Tenths of a point to device pixels, then to the DC's logical units.
    const double pixels = log.lfHeight * static_cast<double>(GetDeviceCaps(dc, LOGPIXELSY)) / 720;
    // For a height of 120, which is 12 points, at 96 dpi this is 120 * 96 / 720 = 16 pixels. Two
    // points are converted and subtracted so that the DC's origin cancels out and a pure length
    // remains.
    POINT pt[2] = {{0, 0}, {0, static_cast<LONG>(std::lround(pixels))}};
    DPtoLP(dc, pt, 2);
    // A negative lfHeight asks for character height and not cell height, which is what a point
    // size measures.
    log.lfHeight = -std::labs(pt[1].y - pt[0].y);
    if (!hdc)
        DeleteDC(dc);
    return CreateFontIndirectW(&log);
}

HFONT CreatePointFont(int pointSize, LPCWSTR faceName, HDC hdc)
{
    LOGFONTW log{};
    // The size is in tenths of a point, and CreatePointFontIndirect replaces it with the logical
    // height.
    log.lfHeight = pointSize;
    log.lfCharSet = DEFAULT_CHARSET;
    if (faceName)
        std::wcsncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&log, hdc);
}

} // namespace platform::gdi
