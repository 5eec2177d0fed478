// The drawing objects a handle can name: pens, brushes, fonts, bitmaps, palettes, regions;
// and the stock objects.
#pragma once

#include "GdiObject.h"
#include "PixelBuffer.h"
#include "Region.h"
#include "win32/gdi_bitmap.h"
#include "win32/gdi_text.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::gdi {

class Surface;
struct RealizedFont;

// Immutable after creation.
class Pen : public GdiObject {
public:
    explicit Pen(const LOGPEN& log) : GdiObject(ObjectKind::Pen), m_log(log) {}
    const LOGPEN& Log() const { return m_log; }
    int Style() const { return static_cast<int>(m_log.lopnStyle & PS_STYLE_MASK); }
    int Width() const { return m_log.lopnWidth.x; }
    bool IsNull() const { return Style() == PS_NULL; }
    uint32_t Rgb() const { return RgbFromColorref(m_log.lopnColor); }

private:
    LOGPEN m_log;
};

// Immutable after creation. Hatched brushes paint solid in their colour, pattern brushes in the
// colour of their bitmap's top-left pixel.
class Brush : public GdiObject {
public:
    explicit Brush(const LOGBRUSH& log) : GdiObject(ObjectKind::Brush), m_log(log) {}
    const LOGBRUSH& Log() const { return m_log; }
    bool IsNull() const { return m_log.lbStyle == BS_NULL; }
    uint32_t Rgb() const { return RgbFromColorref(m_log.lbColor); }

private:
    LOGBRUSH m_log;
};

// The LOGFONTW is immutable; realisations at the device heights asked for are cached.
// Thread-safe.
class Font : public GdiObject {
public:
    explicit Font(const LOGFONTW& log) : GdiObject(ObjectKind::Font), m_log(log) {}
    ~Font() override;
    const LOGFONTW& Log() const { return m_log; }
    // The font realised for devices whose logical-to-device scales are scaleX and scaleY.
    std::shared_ptr<const RealizedFont> Realize(double scaleX, double scaleY) const;

private:
    LOGFONTW m_log;
    mutable std::mutex m_cacheLock;
    mutable std::map<std::pair<int, int>, std::shared_ptr<const RealizedFont>> m_cache;
};

// A bitmap owns its surface. A DIB section's surface is the DIB memory itself.
class Bitmap : public GdiObject {
public:
    Bitmap(std::shared_ptr<Surface> surface, int bitsPixel)
        : GdiObject(ObjectKind::Bitmap), m_surface(std::move(surface)), m_bitsPixel(bitsPixel)
    {}
    const std::shared_ptr<Surface>& GetSurface() const { return m_surface; }
    int Width() const;
    int Height() const;
    int BitsPixel() const { return m_bitsPixel; }
    bool IsDibSection() const { return m_dibBits != nullptr; }
    const BITMAPINFOHEADER& DibHeader() const { return m_dibHeader; }
    void* DibBits() const { return m_dibBits; }
    void SetDib(const BITMAPINFOHEADER& header, void* bits)
    {
        m_dibHeader = header;
        m_dibBits = bits;
    }
    SIZE Dimension() const { return m_dimension; }
    void SetDimension(SIZE size) { m_dimension = size; }

    // The DC the bitmap is selected into (nullptr when none); a bitmap is selected into one
    // DC at a time.
    bool TrySelect(const void* dc);
    void Deselect(const void* dc);
    bool IsSelected() const { return m_selectedIn.load() != nullptr; }

private:
    std::shared_ptr<Surface> m_surface;
    int m_bitsPixel;
    BITMAPINFOHEADER m_dibHeader{};
    void* m_dibBits = nullptr;
    SIZE m_dimension{0, 0};
    std::atomic<const void*> m_selectedIn{nullptr};
};

class Palette : public GdiObject {
public:
    explicit Palette(std::vector<PALETTEENTRY> entries)
        : GdiObject(ObjectKind::Palette), m_entries(std::move(entries))
    {}
    const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }

private:
    std::vector<PALETTEENTRY> m_entries;
};

// A region object is bound to one thread at a time, like a DC.
class RegionObject : public GdiObject {
public:
    explicit RegionObject(Region region)
        : GdiObject(ObjectKind::Region), m_region(std::move(region))
    {}
    Region& Get() { return m_region; }

private:
    Region m_region;
};

// Stock objects, made on first use.
std::shared_ptr<GdiObject> StockObject(int index);
std::shared_ptr<Pen> DefaultPen();
std::shared_ptr<Brush> DefaultBrush();
std::shared_ptr<Font> DefaultFont();
std::shared_ptr<Palette> DefaultPalette();
// The 1 x 1 monochrome bitmap a new memory DC holds.
std::shared_ptr<Bitmap> DefaultBitmap();
// The brush of a system colour index (0..30), or nullptr.
std::shared_ptr<Brush> SysColorBrush(int index);

// The brush a FillRect-style call names: a brush handle or a system colour index plus one.
std::shared_ptr<Brush> BrushFromHandle(HBRUSH hbr);

} // namespace platform::gdi
