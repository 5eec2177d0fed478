// Shared steps of the drawing calls: pens in device terms, strokes, and rectangle fills.
#pragma once

#include "DeviceContext.h"
#include "Raster.h"

#include <vector>

namespace platform::gdi {

// The selected pen as the rasteriser needs it.
struct PenSetup {
    bool null = false;
    int width = 1;                     // device pixels
    const DashPattern* dash = nullptr; // width-1 pens only
    bool insideFrame = false;
    uint32_t rgb = 0;
};
PenSetup PenFor(const DeviceContext& dc);

// Strokes a polyline of device points (closed joins the last point to the first).
void StrokeDevicePolyline(DeviceContext& dc, const PenSetup& pen, const std::vector<POINT>& pts,
                          bool closed);

// The device box [left, right) x [top, bottom) of a logical rectangle under an axis-aligned
// map, normalised; inclusive adds the right and bottom edges.
RECT DeviceBox(const DeviceContext& dc, const RECT& logical, bool inclusive);
// Device points of the rectangle's corners, for maps that rotate or shear.
std::vector<POINT> DeviceCorners(const DeviceContext& dc, const RECT& logical);

// Fills a logical rectangle with a colour, ignoring the ROP2 mode (as FillRect).
void FillLogicalRect(DeviceContext& dc, const RECT& logical, uint32_t rgb);

} // namespace platform::gdi
