// LOGFONTW to Qt fonts, text measurement and text rendering.
#include "FontEngine.h"

#include "SurfaceImpl.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace platform::gdi {

namespace {

constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kSerif = "DejaVu Serif";
constexpr const char* kMono = "DejaVu Sans Mono";
constexpr const char* kCjk = "WenQuanYi Zen Hei";
constexpr int kDefaultCellHeight = 16;
constexpr int kMaxPixelSize = 8192;

std::mutex& QtFontLock()
{
    static std::mutex lock;
    return lock;
}

struct FaceMapping {
    const wchar_t* face;
    const char* family;
};

// Faces of the Windows families the system names, mapped to installed families.
constexpr FaceMapping kFaces[] = {
    {L"System", kSans},
    {L"MS Sans Serif", kSans},
    {L"MS Shell Dlg", kSans},
    {L"MS Shell Dlg 2", kSans},
    {L"Microsoft Sans Serif", kSans},
    {L"Arial", kSans},
    {L"Tahoma", kSans},
    {L"Verdana", kSans},
    {L"Segoe UI", kSans},
    {L"Helvetica", kSans},
    {L"Times New Roman", kSerif},
    {L"Times", kSerif},
    {L"MS Serif", kSerif},
    {L"Georgia", kSerif},
    {L"Courier New", kMono},
    {L"Courier", kMono},
    {L"Fixedsys", kMono},
    {L"Terminal", kMono},
    {L"Consolas", kMono},
    {L"Lucida Console", kMono},
    {L"\u5b8b\u4f53", kCjk},
    {L"\u65b0\u5b8b\u4f53", kCjk},
    {L"SimSun", kCjk},
    {L"NSimSun", kCjk},
    {L"\u9ed1\u4f53", kCjk},
    {L"SimHei", kCjk},
    {L"\u5fae\u8f6f\u96c5\u9ed1", kCjk},
    {L"Microsoft YaHei", kCjk},
    {L"\u6977\u4f53", kCjk},
    {L"\u6977\u4f53_GB2312", kCjk},
    {L"KaiTi", kCjk},
    {L"\u4eff\u5b8b", kCjk},
    {L"FangSong", kCjk},
    {L"MingLiU", kCjk},
    {L"PMingLiU", kCjk},
};

bool SameFace(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

bool IsCjkCharset(BYTE charSet)
{
    return charSet == GB2312_CHARSET || charSet == CHINESEBIG5_CHARSET ||
           charSet == SHIFTJIS_CHARSET || charSet == HANGUL_CHARSET;
}

const char* GenericFamily(const LOGFONTW& log)
{
    const int family = log.lfPitchAndFamily & 0xF0;
    if (family == FF_ROMAN)
        return kSerif;
    if (family == FF_MODERN || (log.lfPitchAndFamily & 0x03) == FIXED_PITCH)
        return kMono;
    return kSans;
}

std::wstring_view FaceOf(const LOGFONTW& log)
{
    size_t n = 0;
    while (n < LF_FACESIZE && log.lfFaceName[n] != 0)
        ++n;
    return std::wstring_view(log.lfFaceName, n);
}

// What one font has shaped so far, per character: the whole-pixel advance and the glyph runs
// with the baseline at y = 0. Kept across realisations of equal fonts (a DC's font is often
// created anew for every redraw) so a redraw shapes no character again.
struct ShapedChars {
    QHash<char32_t, double> advances; // by code point (a lone surrogate by its own value)
    QHash<QString, QList<QGlyphRun>> glyphRuns;
};

constexpr qsizetype kMaxShapedFonts = 256;
constexpr qsizetype kMaxShapedChars = 8192;

// The shaped characters of font. The caller holds the Qt font lock.
ShapedChars& ShapedCharsOf(const QFont& font)
{
    static QHash<QFont, ShapedChars> shaped;
    // Glyph runs hold the application's font engines: drop them when the application goes.
    static const bool cleanup = [] {
        qAddPostRoutine([] {
            std::lock_guard guard(QtFontLock());
            shaped.clear();
        });
        return true;
    }();
    (void)cleanup;
    if (shaped.size() >= kMaxShapedFonts && !shaped.contains(font))
        shaped.clear();
    ShapedChars& chars = shaped[font];
    if (chars.advances.size() >= kMaxShapedChars)
        chars.advances.clear();
    if (chars.glyphRuns.size() >= kMaxShapedChars)
        chars.glyphRuns.clear();
    return chars;
}

// What a realised font depends on: every LOGFONTW field (the face up to its end), the device
// em or cell size and the device width it is stretched to.
struct RealizedFontKey {
    std::array<LONG, 5> numbers{};
    std::array<BYTE, 8> flags{};
    std::wstring face;
    int device = 0;
    double targetWidth = 0;

    bool operator==(const RealizedFontKey&) const = default;
};

struct RealizedFontKeyHash {
    size_t operator()(const RealizedFontKey& k) const
    {
        size_t h = std::hash<std::wstring>()(k.face);
        auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        for (LONG n : k.numbers)
            mix(static_cast<size_t>(n));
        for (BYTE b : k.flags)
            mix(b);
        mix(static_cast<size_t>(k.device));
        mix(std::hash<double>()(k.targetWidth));
        return h;
    }
};

using RealizedFontCache =
    std::unordered_map<RealizedFontKey, std::shared_ptr<const RealizedFont>, RealizedFontKeyHash>;

constexpr size_t kMaxRealizedFonts = 256;

RealizedFontKey KeyOf(const LOGFONTW& log, int device, double targetWidth)
{
    RealizedFontKey k;
    k.numbers = {log.lfHeight, log.lfWidth, log.lfEscapement, log.lfOrientation, log.lfWeight};
    k.flags = {log.lfItalic,       log.lfUnderline,     log.lfStrikeOut, log.lfCharSet,
               log.lfOutPrecision, log.lfClipPrecision, log.lfQuality,   log.lfPitchAndFamily};
    k.face = std::wstring(FaceOf(log));
    k.device = device;
    k.targetWidth = targetWidth;
    return k;
}

// The fonts realised so far, shared by every Font with equal LOGFONTW records (a DC's font is
// often created anew for every redraw, and realising one measures it several times). The
// caller holds the Qt font lock.
RealizedFontCache& RealizedFonts()
{
    static RealizedFontCache fonts;
    // Realised fonts hold the application's fonts: drop them when the application goes.
    static const bool cleanup = [] {
        qAddPostRoutine([] {
            std::lock_guard guard(QtFontLock());
            fonts.clear();
        });
        return true;
    }();
    (void)cleanup;
    return fonts;
}

std::shared_ptr<const RealizedFont> RealizeUsable(const LOGFONTW& log, int em, int cell,
                                                  double targetWidth);

void Measure(RealizedFont* rf)
{
    QFontMetricsF fm(rf->font);
    rf->ascent = static_cast<int>(std::ceil(fm.ascent() - 0.01));
    rf->descent = static_cast<int>(std::ceil(fm.descent() - 0.01));
    rf->externalLeading = std::max(0, static_cast<int>(std::lround(fm.leading())));
    rf->avgWidth = std::max(1, static_cast<int>(std::lround(fm.averageCharWidth())));
    rf->maxWidth = std::max(1, static_cast<int>(std::lround(fm.maxWidth())));
}

// The em size whose cell (ascent + descent) comes closest to cell without exceeding it.
int EmForCell(RealizedFont* rf, int cell)
{
    rf->font.setPixelSize(100);
    Measure(rf);
    int em = std::max(1, static_cast<int>(std::lround(cell * 100.0 / std::max(1, rf->Height()))));
    for (int i = 0; i < 4; ++i) {
        rf->font.setPixelSize(em);
        Measure(rf);
        if (rf->Height() > cell && em > 1)
            --em;
        else if (rf->Height() < cell - 1)
            ++em;
        else
            break;
    }
    return em;
}

void RealizeNominal(RealizedFont* rf, int em, int cell)
{
    if (cell <= 0)
        cell = std::max(1, em * 5 / 4);
    rf->ascent = (cell * 4 + 2) / 5;
    rf->descent = cell - rf->ascent;
    rf->emHeight = em > 0 ? em : cell * 4 / 5;
    rf->avgWidth = std::max(1, cell * 9 / 20);
    rf->maxWidth = rf->avgWidth * 2;
}

} // namespace

QString ToQString(const wchar_t* text, int count)
{
    if (!text || count <= 0)
        return QString();
    return QString::fromWCharArray(text, count);
}

QStringList FamiliesFor(const LOGFONTW& log)
{
    QStringList families;
    const std::wstring_view face = FaceOf(log);
    const char* mapped = nullptr;
    for (const FaceMapping& m : kFaces) {
        if (SameFace(face, m.face))
            mapped = m.family;
    }
    if (mapped)
        families << QString::fromLatin1(mapped);
    else if (!face.empty())
        families << QString::fromWCharArray(face.data(), static_cast<int>(face.size()));
    if (IsCjkCharset(log.lfCharSet) && !families.contains(QLatin1String(kCjk)))
        families << QString::fromLatin1(kCjk);
    const QString generic = QString::fromLatin1(GenericFamily(log));
    if (!families.contains(generic))
        families << generic;
    if (!families.contains(QLatin1String(kCjk)))
        families << QString::fromLatin1(kCjk);
    return families;
}

QStringList Characters(const QString& text)
{
    QStringList out;
    for (int i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        out << text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    return out;
}

std::vector<double> RealizedFont::CharAdvances(const QString& text) const
{
    std::vector<double> advances;
    advances.reserve(static_cast<size_t>(text.size()));
    std::unique_lock<std::mutex> guard;
    QHash<char32_t, double>* known = nullptr;
    std::optional<QFontMetricsF> fm;
    if (usable) {
        guard = std::unique_lock(QtFontLock());
        known = &ShapedCharsOf(font).advances;
    }
    // The characters as Characters gives them, without making a string of each.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (!known) {
            advances.push_back(static_cast<double>(avgWidth));
        } else {
            auto it = known->find(code);
            if (it == known->end()) {
                if (!fm)
                    fm.emplace(font);
                it = known->insert(code,
                                   std::round(fm->horizontalAdvance(text.mid(i, pair ? 2 : 1))));
            }
            advances.push_back(*it);
        }
        if (pair)
            ++i;
    }
    return advances;
}

double RealizedFont::Advance(const QString& text) const
{
    double total = 0;
    for (double a : CharAdvances(text))
        total += a;
    return total;
}

std::shared_ptr<const RealizedFont> RealizeFont(const LOGFONTW& log, double scaleX, double scaleY)
{
    const LONG height = log.lfHeight == 0 ? kDefaultCellHeight : log.lfHeight;
    const int device =
        std::clamp(static_cast<int>(std::lround(std::labs(height) * scaleY)), 1, kMaxPixelSize);
    const int em = height < 0 ? device : 0;
    const int cell = height > 0 ? device : 0;
    const double targetWidth = log.lfWidth != 0 ? std::labs(log.lfWidth) * scaleX : 0.0;
    if (!qGuiApp) {
        auto rf = std::make_shared<RealizedFont>();
        rf->log = log;
        RealizeNominal(rf.get(), em, cell);
        return rf;
    }
    std::lock_guard guard(QtFontLock());
    RealizedFontCache& cache = RealizedFonts();
    const RealizedFontKey key = KeyOf(log, device, targetWidth);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    auto rf = RealizeUsable(log, em, cell, targetWidth);
    if (cache.size() >= kMaxRealizedFonts)
        cache.clear();
    cache.emplace(key, rf);
    return rf;
}

namespace {

// A font realised from a LOGFONTW at a device em size (em) or cell height (cell), stretched
// to targetWidth device pixels when that is not 0. The caller holds the Qt font lock.
std::shared_ptr<const RealizedFont> RealizeUsable(const LOGFONTW& log, int em, int cell,
                                                  double targetWidth)
{
    auto rf = std::make_shared<RealizedFont>();
    rf->log = log;
    rf->antialias = log.lfQuality == ANTIALIASED_QUALITY || log.lfQuality == CLEARTYPE_QUALITY;
    rf->usable = true;
    QFont& f = rf->font;
    f.setFamilies(FamiliesFor(log));
    const int weight = log.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(log.lfWeight, 100, 900);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(log.lfItalic != 0);
    f.setUnderline(log.lfUnderline != 0);
    f.setStrikeOut(log.lfStrikeOut != 0);
    f.setKerning(false);
    f.setStyleStrategy(rf->antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    rf->emHeight = em > 0 ? em : EmForCell(rf.get(), cell);
    f.setPixelSize(rf->emHeight);
    Measure(rf.get());
    if (targetWidth != 0) {
        const int stretch = static_cast<int>(std::lround(100.0 * targetWidth / rf->avgWidth));
        f.setStretch(std::clamp(stretch, 1, 4000));
        Measure(rf.get());
    }
    return rf;
}

} // namespace

Font::~Font() = default;

std::shared_ptr<const RealizedFont> Font::Realize(double scaleX, double scaleY) const
{
    const LONG height = m_log.lfHeight == 0 ? kDefaultCellHeight : m_log.lfHeight;
    const auto key =
        std::make_pair(static_cast<int>(std::lround(std::labs(height) * scaleY)),
                       static_cast<int>(std::lround(std::labs(m_log.lfWidth) * scaleX)));
    {
        std::lock_guard guard(m_cacheLock);
        auto it = m_cache.find(key);
        if (it != m_cache.end() && (it->second->usable || !qGuiApp))
            return it->second;
    }
    auto rf = RealizeFont(m_log, scaleX, scaleY);
    std::lock_guard guard(m_cacheLock);
    m_cache[key] = rf;
    return rf;
}

std::shared_ptr<const RealizedFont> SelectedFont(const DeviceContext& dc, double* scaleX,
                                                 double* scaleY)
{
    const Affine map = dc.LogicalToDevice();
    const double sx = std::hypot(map.m11, map.m12);
    const double sy = std::hypot(map.m21, map.m22);
    if (scaleX)
        *scaleX = sx;
    if (scaleY)
        *scaleY = sy;
    return dc.State().font->Realize(sx, sy);
}

double TextAngle(const DeviceContext& dc, const LOGFONTW& log)
{
    double angle = log.lfEscapement / 10.0 * std::numbers::pi / 180.0;
    if (dc.State().graphicsMode == GM_ADVANCED) {
        const Affine map = dc.LogicalToDevice();
        angle += std::atan2(-map.m12, map.m11);
    }
    return angle;
}

namespace {

struct TextBox {
    double left;
    double top;
    double width;
    double height;
};

TextBox CellBox(const RealizedFont& font, UINT align, double advance)
{
    TextBox box{0, 0, advance, static_cast<double>(font.Height())};
    if ((align & TA_CENTER) == TA_CENTER)
        box.left = -advance / 2;
    else if (align & TA_RIGHT)
        box.left = -advance;
    if ((align & TA_BASELINE) == TA_BASELINE)
        box.top = -font.ascent;
    else if (align & TA_BOTTOM)
        box.top = -font.Height();
    return box;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{0, 0, 0, 0};
    return r;
}

// The device pixels the text may touch: its cell turned and moved to the reference point,
// widened for glyphs that overhang their advance.
RECT PaintBounds(const QTransform& toDevice, const TextBox& box, const RealizedFont& font)
{
    const double margin = font.Height() / 2.0 + 2;
    QRectF cell(box.left - margin, box.top - 2, box.width + 2 * margin, box.height + 4);
    QRectF mapped = toDevice.mapRect(cell);
    return RECT{static_cast<LONG>(std::floor(mapped.left())),
                static_cast<LONG>(std::floor(mapped.top())),
                static_cast<LONG>(std::ceil(mapped.right())),
                static_cast<LONG>(std::ceil(mapped.bottom()))};
}

// Whether the glyphs may come from the font's glyph run cache: only for unrotated text
// whose font draws no lines through or under the glyphs, as those are drawn per call.
bool UseGlyphCache(const RealizedFont& font, const TextPaint& paint)
{
    const char* everyChar = std::getenv("LUMIVUE_GDI_SHAPE_EVERY_CHAR");
    if (everyChar && std::string_view(everyChar) == "1")
        return false;
    return paint.angle == 0 && !font.font.underline() && !font.font.strikeOut();
}

// The glyph runs of one character as drawText would lay them out, moved so the baseline
// is at y = 0. The caller holds the Qt font lock.
const QList<QGlyphRun>& CachedGlyphRuns(const RealizedFont& font, const QString& character)
{
    QHash<QString, QList<QGlyphRun>>& known = ShapedCharsOf(font.font).glyphRuns;
    auto it = known.find(character);
    if (it != known.end())
        return *it;
    QTextLayout layout(character, font.font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    const double ascent = line.isValid() ? line.ascent() : 0;
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& pos : positions)
            pos.ry() -= ascent;
        run.setPositions(positions);
    }
    return *known.insert(character, runs);
}

// Consecutive glyph runs of one raw font and the same flags, drawn as one run: each glyph at
// the position it would have in its own run, in the same order, with one call.
class GlyphBatch {
public:
    void Add(QPainter& p, const QGlyphRun& run, QPointF at)
    {
        if (!m_indexes.isEmpty() && (run.rawFont() != m_font || run.flags() != m_flags))
            Flush(p);
        if (m_indexes.isEmpty()) {
            m_font = run.rawFont();
            m_flags = run.flags();
        }
        m_indexes += run.glyphIndexes();
        for (const QPointF& pos : run.positions())
            m_positions.append(pos + at);
    }
    void Flush(QPainter& p)
    {
        if (m_indexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setFlags(m_flags);
        run.setGlyphIndexes(m_indexes);
        run.setPositions(m_positions);
        p.drawGlyphRun(QPointF(0, 0), run);
        m_indexes.clear();
        m_positions.clear();
    }

private:
    QRawFont m_font;
    QGlyphRun::GlyphRunFlags m_flags;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

// Paints the cell background and the glyphs into a transparent image covering area (the
// visible part of the text's bounds).
QImage RenderLayer(const RealizedFont& font, const QString& text, const TextPaint& paint,
                   const std::vector<double>& advances, const QTransform& toDevice,
                   const TextBox& box, const RECT& area)
{
    QImage layer(area.right - area.left, area.bottom - area.top,
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing, font.antialias);
    p.setRenderHint(QPainter::TextAntialiasing, font.antialias);
    p.translate(-area.left, -area.top);
    p.setTransform(toDevice, true);
    if (paint.opaque)
        p.fillRect(QRectF(box.left, box.top, box.width, box.height),
                   QColor::fromRgb(0xFF000000u | paint.bkRgb));
    p.setFont(font.font);
    p.setPen(QColor::fromRgb(0xFF000000u | paint.textRgb));
    const double baseline = box.top + font.ascent;
    double x = box.left;
    const bool cached = UseGlyphCache(font, paint);
    const QStringList chars = Characters(text);
    GlyphBatch batch;
    for (int i = 0; i < chars.size(); ++i) {
        if (cached) {
            for (const QGlyphRun& run : CachedGlyphRuns(font, chars[i]))
                batch.Add(p, run, QPointF(x, baseline));
        } else {
            p.drawText(QPointF(x, baseline), chars[i]);
        }
        if (static_cast<size_t>(i) < advances.size())
            x += advances[static_cast<size_t>(i)];
    }
    batch.Flush(p);
    p.end();
    return layer;
}

// The layer's pixel s over destination pixel d: premultiplied source over, per channel.
uint32_t Over(QRgb s, uint32_t d)
{
    const int a = qAlpha(s);
    if (a == 255)
        return s & 0xFFFFFFu;
    auto blend = [&](int shift) {
        const int sc = static_cast<int>((s >> shift) & 0xFF);
        const int dc8 = static_cast<int>((d >> shift) & 0xFF);
        return static_cast<uint32_t>(std::min(255, sc + dc8 * (255 - a) / 255)) << shift;
    };
    return blend(16) | blend(8) | blend(0);
}

// One pixel at a time, through the clip's point test: the reference for CompositeRun, kept for
// LUMIVUE_SCALAR_PIXELS=1.
void CompositePixels(PixelBuffer& px, const QRgb* line, int lineLeft, int y, int x0, int x1,
                     const Region* clip, ChangedBox* box)
{
    for (int x = x0; x < x1; ++x) {
        const QRgb s = line[x - lineLeft];
        if (qAlpha(s) == 0 || (clip && !clip->Contains(x, y)))
            continue;
        px.Put(x, y, Over(s, qAlpha(s) < 255 ? px.Get(x, y) : 0));
        box->Add(y, x, x + 1);
    }
}

// [x0, x1) of row y, inside the clip already; line holds the layer's row from device x
// lineLeft on. 32-bit pixels are written in place.
void CompositeRun(PixelBuffer& px, const QRgb* line, int lineLeft, int y, int x0, int x1,
                  ChangedBox* box)
{
    if (px.bitCount != 32) {
        CompositePixels(px, line, lineLeft, y, x0, x1, nullptr, box);
        return;
    }
    auto* row = reinterpret_cast<uint32_t*>(px.Row(y));
    int first = INT32_MAX, last = INT32_MIN;
    const __m128i clear = _mm_setzero_si128();
    for (int x = x0; x < x1; ++x) {
        // Most of a text's layer is clear: four clear pixels are passed over at once.
        while (x1 - x >= 4) {
            const __m128i four =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + (x - lineLeft)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, clear)) != 0xFFFF)
                break;
            x += 4;
        }
        if (x >= x1)
            break;
        const QRgb s = line[x - lineLeft];
        if (qAlpha(s) == 0)
            continue;
        row[x] = px.fourthByte | Over(s, row[x] & 0xFFFFFFu);
        first = std::min(first, x);
        last = x;
    }
    if (first <= last)
        box->Add(y, first, last + 1);
}

void Composite(DeviceContext& dc, const QImage& layer, const RECT& area)
{
    auto surface = dc.Target();
    if (!surface)
        return;
    const bool scalar = ScalarPixelsForced();
    SurfaceLock lock(*surface);
    PixelBuffer& px = lock.Pixels();
    const RECT limit = Intersect(area, RECT{0, 0, px.width, px.height});
    const Region* clip = dc.ActiveClip();
    ChangedBox box;
    for (int y = limit.top; y < limit.bottom; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y - area.top));
        const int lineLeft = area.left;
        if (scalar) {
            CompositePixels(px, line, lineLeft, y, limit.left, limit.right, clip, &box);
        } else if (!clip) {
            CompositeRun(px, line, lineLeft, y, limit.left, limit.right, &box);
        } else if (const Region::Band* band = clip->BandAt(y)) {
            for (const Interval& iv : band->spans) {
                const int x0 = std::max<int>(iv.x0, limit.left);
                const int x1 = std::min<int>(iv.x1, limit.right);
                if (x0 < x1)
                    CompositeRun(px, line, lineLeft, y, x0, x1, &box);
            }
        }
    }
    if (!box.Empty())
        lock.MarkDirty(box.left, box.top, box.right, box.bottom);
}

} // namespace

bool PaintText(DeviceContext& dc, const RealizedFont& font, const QString& text,
               const TextPaint& paint, double* advance)
{
    const std::vector<double> advances =
        paint.advances.empty() ? font.CharAdvances(text) : paint.advances;
    double total = 0;
    for (double a : advances)
        total += a;
    *advance = total;
    if (!font.usable)
        return false;
    if (text.isEmpty() && !paint.opaque)
        return true;
    const TextBox box = CellBox(font, paint.align, total);
    QTransform toDevice;
    toDevice.translate(paint.reference.x, paint.reference.y);
    toDevice.rotateRadians(-paint.angle);
    const RECT bounds = PaintBounds(toDevice, box, font);
    RECT area = Intersect(bounds, dc.RasterClip());
    if (paint.clipBox)
        area = Intersect(area, *paint.clipBox);
    if (area.right <= area.left)
        return true;
    QImage layer;
    {
        std::lock_guard guard(QtFontLock());
        layer = RenderLayer(font, text, paint, advances, toDevice, box, area);
    }
    Composite(dc, layer, area);
    return true;
}

} // namespace platform::gdi
