// The busy indicator's colours, place and painting.
#include "ProgressBarPaint.h"

#include "win32/gdi.h"

#include <algorithm>
#include <cwchar>

namespace appcontrols {

namespace {

// Paints a percentage bar shaded like a cylinder and computes where the indicator sits under the
// pointer. The shades come from moving each colour channel separately through StepChannel: a
// channel that would leave 0..255 keeps its value instead of stopping at the limit, so 250 + 20
// stays 250. LightenColor and DarkenColor are the same step with opposite signs. PaintProgressBar
// draws background, edge, bar and text in that order, the later ones over the earlier.
BYTE StepChannel(BYTE value, int n)
{
    const int next = value + n;
    if (n >= 0)
        return next <= 255 ? static_cast<BYTE>(next) : value;
    return value >= -n ? static_cast<BYTE>(next) : value;
}

COLORREF Step(COLORREF color, int n)
{
    return RGB(StepChannel(GetRValue(color), n), StepChannel(GetGValue(color), n),
               StepChannel(GetBValue(color), n));
}

COLORREF LightenTimes(COLORREF color, int times)
{
    for (int i = 0; i < times; ++i)
        color = LightenColor(color, kColorStep);
    return color;
}

void FillRow(HDC hdc, int left, int right, int y, COLORREF color)
{
    const RECT row{left, y, right, y + 1};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &row, brush);
    DeleteObject(brush);
}

} // namespace

COLORREF LightenColor(COLORREF color, int n)
{
    return Step(color, n);
}

COLORREF DarkenColor(COLORREF color, int n)
{
    return Step(color, -n);
}

// Centres the indicator a third of the cursor's width to the right of the pointer, with its top
// one cursor height below; a cursor 32 wide puts the centre at pointer.x + 10.
POINT IndicatorOrigin(POINT pointer, SIZE cursor)
{
    return POINT{pointer.x + cursor.cx / 3 - kIndicatorWidth / 2, pointer.y + cursor.cy};
}

void PaintProgressBar(HDC hdc, const RECT& client, int percent, const ProgressColors& colors)
{
    HBRUSH background = CreateSolidBrush(colors.background);
    FillRect(hdc, &client, background);
    DeleteObject(background);
    RECT edge = client;
    // BF_ADJUST shrinks edge to the area inside the sunken border, so the bar does not paint over
    // it.
    DrawEdge(hdc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    const int clamped = std::clamp(percent, 0, 100);
    const RECT bar{edge.left, edge.top,
                   edge.left + static_cast<LONG>((edge.right - edge.left) * clamped / 100),
                   edge.bottom};
    if (bar.right > bar.left && bar.bottom > bar.top) {
        HBRUSH body = CreateSolidBrush(LightenTimes(colors.bar, 3));
        FillRect(hdc, &bar, body);
        DeleteObject(body);
        // The rows along the top and bottom edges shade the bar like a cylinder.
        const COLORREF top[] = {colors.bar, LightenTimes(colors.bar, 1),
                                LightenTimes(colors.bar, 2)};
        const COLORREF darker = DarkenColor(colors.bar, kColorStep);
        const COLORREF bottom[] = {DarkenColor(darker, kColorStep), darker};
        const int rows = bar.bottom - bar.top;
        // Stopping at rows / 2 keeps the top and bottom shading apart: a bar 4 rows high gets two
        // of each, a bar one row high gets none.
        for (int i = 0; i < 3 && i < rows / 2; ++i)
            FillRow(hdc, bar.left, bar.right, bar.top + i, top[i]);
        for (int i = 0; i < 2 && i < rows / 2; ++i)
            FillRow(hdc, bar.left, bar.right, bar.bottom - 1 - i, bottom[i]);
    }
    wchar_t text[16] = {};
    std::swprintf(text, 16, L"%i%%", clamped);
    HFONT font = CreateFontW(12, 7, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"Verdana");
    HGDIOBJ oldFont = SelectObject(hdc, font);
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(hdc, colors.text);
    RECT textRect = client;
    InflateRect(&textRect, -2, -2);
    DrawTextW(hdc, text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(hdc, oldText);
    SetBkMode(hdc, oldMode);
    // The font has to leave the device context before it can be deleted.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
}

} // namespace appcontrols
