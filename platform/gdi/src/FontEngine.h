// Realising LOGFONTW records as Qt fonts at device sizes, and measuring and rendering text
// with them. Every use of Qt's font machinery goes through these functions, which serialise
// it with one lock, so DCs on different threads can draw text.
#pragma once

#include "DeviceContext.h"
#include "win32/gdi_text.h"

#include <QFont>
#include <QString>

#include <memory>
#include <vector>

namespace platform::gdi {

// A font at one device size. Metrics are in device pixels.
struct RealizedFont {
    LOGFONTW log{};
    QFont font;
    bool usable = false; // false without a QGuiApplication: nominal metrics, no glyphs
    bool antialias = false;
    int ascent = 0;
    int descent = 0;
    int emHeight = 0;
    int externalLeading = 0;
    int avgWidth = 0;
    int maxWidth = 0;

    int Height() const { return ascent + descent; }
    // The whole-pixel advance of every character (code point) of the text; the advance of a
    // text is their sum, as in GDI (no kerning, no fractional positions).
    std::vector<double> CharAdvances(const QString& text) const;
    double Advance(const QString& text) const;
};

// The characters (code points) of a text, one string each.
QStringList Characters(const QString& text);

std::shared_ptr<const RealizedFont> RealizeFont(const LOGFONTW& log, double scaleX, double scaleY);

// The installed families a face name maps to, in fallback order.
QStringList FamiliesFor(const LOGFONTW& log);

QString ToQString(const wchar_t* text, int count);

// Paints text in device space: the reference point, the text alignment (TA_*), the angle in
// radians (counter-clockwise), an optional device clip box, per-character advances in device
// pixels (or empty). The background of the text cell is filled when opaque.
struct TextPaint {
    POINT reference{0, 0};
    UINT align = TA_LEFT | TA_TOP;
    double angle = 0;
    const RECT* clipBox = nullptr;
    std::vector<double> advances;
    bool opaque = false;
    uint32_t textRgb = 0;
    uint32_t bkRgb = 0xFFFFFF;
};
// Returns the advance of the text in device pixels; false when the font cannot draw.
// Unrotated text without underline or strike-out draws each character's cached glyph runs;
// LUMIVUE_GDI_SHAPE_EVERY_CHAR=1 shapes every character on every call instead (the same
// pixels, kept for comparison).
bool PaintText(DeviceContext& dc, const RealizedFont& font, const QString& text,
               const TextPaint& paint, double* advance);

// The font selected into dc, realised at its scale, and the scale itself.
std::shared_ptr<const RealizedFont> SelectedFont(const DeviceContext& dc, double* scaleX = nullptr,
                                                 double* scaleY = nullptr);
// The text angle of dc's font: its escapement, plus the world rotation in GM_ADVANCED.
double TextAngle(const DeviceContext& dc, const LOGFONTW& log);

} // namespace platform::gdi
