// The device context: drawing state, selected objects, coordinate spaces, clipping and the
// surface it paints into. Bound to one thread at a time.
#pragma once

#include "GdiObject.h"
#include "Objects.h"
#include "Raster.h"
#include "Region.h"
#include "gdi/Surface.h"
#include "win32/gdi_dc.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::gdi {

class PrintJob;

// An affine map: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy (the XFORM convention).
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    static Affine FromXform(const XFORM& x);
    XFORM ToXform() const;
    void Map(double x, double y, double* ox, double* oy) const
    {
        *ox = x * m11 + y * m21 + dx;
        *oy = x * m12 + y * m22 + dy;
    }
    // This map followed by next.
    Affine Then(const Affine& next) const;
    bool Inverse(Affine* out) const;
    bool AxisAligned() const { return m12 == 0 && m21 == 0; }
    bool IsIdentity() const;
};

// What GetDeviceCaps reports.
struct DeviceMetrics {
    int technology = DT_RASDISPLAY;
    int width = 1920; // HORZRES
    int height = 1080;
    int dpiX = 96;
    int dpiY = 96;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int bitsPixel = 32;
};
DeviceMetrics ScreenMetrics();
int DeviceCaps(const DeviceMetrics& m, int index);

enum class DcType { Memory, Surface, Display, Printer };

struct DcState {
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Palette> palette;
    std::shared_ptr<Bitmap> bitmap; // memory DCs
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int graphicsMode = GM_COMPATIBLE;
    int mapMode = MM_TEXT;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    XFORM world{1, 0, 0, 1, 0, 0};
    POINT brushOrg{0, 0};
    POINT position{0, 0};       // logical
    std::optional<Region> clip; // device coordinates
};

class DeviceContext : public GdiObject {
public:
    DeviceContext(DcType type, const DeviceMetrics& metrics);
    ~DeviceContext() override;

    DcType Type() const { return m_type; }
    DcState& State() { return m_state; }
    const DcState& State() const { return m_state; }
    const DeviceMetrics& Metrics() const { return m_metrics; }
    void SetMetrics(const DeviceMetrics& metrics) { m_metrics = metrics; }

    int Save();
    bool Restore(int level);

    // The surface drawing reaches, or nullptr (display DCs, printers outside a page).
    std::shared_ptr<Surface> Target() const;
    void SetFixedTarget(std::shared_ptr<Surface> surface) { m_fixedTarget = std::move(surface); }
    // Selects a bitmap into a memory DC; returns the previous one, nullptr when it is
    // selected into another DC.
    std::shared_ptr<Bitmap> SelectBitmap(const std::shared_ptr<Bitmap>& bitmap);

    void SetSystemClip(std::optional<Region> clip);
    void SetClip(std::optional<Region> clip);
    // The system clip combined with the clip region; nullptr when drawing is limited by the
    // surface alone.
    const Region* ActiveClip() const;
    // The device rectangle raster output is limited to: the surface, cut by the clip.
    RECT RasterClip() const;

    // Coordinate spaces.
    Affine PageToDevice() const;
    Affine LogicalToDevice() const;
    POINT ToDevice(double x, double y) const;
    // The device length of one logical unit (the square root of the map's determinant).
    double LinearScale() const;
    void ApplyMapModeExtents(int mode);
    void FitIsotropic();

    // Paints spans with a colour through the ROP2 mode, or (PaintPattern) through a ternary
    // ROP with the colour as pattern and no source; clipped; marks the surface dirty.
    void PaintSpans(const SpanList& spans, uint32_t rgb, int rop2);
    void PaintPattern(const SpanList& spans, uint32_t rgb, unsigned rop3);

    // Print job of a printer DC; nullptr for other DCs.
    PrintJob* Job() const { return m_job.get(); }
    void SetJob(std::unique_ptr<PrintJob> job);

private:
    template <class Op>
    void Paint(const SpanList& spans, Op op, bool copy, uint32_t copyRgb);
    void ReleaseIfUnused(const std::shared_ptr<Bitmap>& bitmap);
    void InvalidateClip()
    {
        m_clipCache.reset();
        m_clipCacheValid = false;
    }

    DcType m_type;
    DeviceMetrics m_metrics;
    DcState m_state;
    std::vector<DcState> m_saved;
    std::shared_ptr<Surface> m_fixedTarget;
    std::optional<Region> m_systemClip;
    mutable std::optional<Region> m_clipCache;
    mutable bool m_clipCacheValid = false;
    std::unique_ptr<PrintJob> m_job;
};

// The DC a handle names (any kind); nullptr and ERROR_INVALID_HANDLE otherwise.
std::shared_ptr<DeviceContext> LookupDC(HDC hdc);

// Device coordinates are kept within this magnitude, as the rasteriser's integer arithmetic
// expects.
constexpr double kMaxDeviceCoordinate = 1 << 27;

} // namespace platform::gdi
