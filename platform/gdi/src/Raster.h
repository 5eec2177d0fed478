// The rasteriser: turns lines, polygons and ellipses in device coordinates into spans of
// pixels, by the pixel rules stated in win32/gdi_draw.h. Every function emits only pixels
// inside clip (a device rectangle), so off-screen parts of huge shapes cost nothing.
#pragma once

#include "Region.h"
#include "win32/gdi_types.h"

#include <cstdint>
#include <vector>

namespace platform::gdi {

// The pixels x0 <= x < x1 of row y.
struct Span {
    int y;
    int x0;
    int x1;
};
using SpanList = std::vector<Span>;

// Collects intervals that may overlap and gives their union, sorted by row and x.
class CoverageBuilder {
public:
    void Add(int y, int x0, int x1);
    SpanList Finish();

private:
    SpanList m_spans;
};

// On/off pattern of a dashed width-1 pen, one entry per pixel of its period.
struct DashPattern {
    int period;
    bool on[24];
};
// nullptr for styles drawn solid.
const DashPattern* DashPatternFor(int penStyle);

// A width-1 line from a to b, b itself left out. Pixel i of the line (i = 0 at a) goes to on,
// or to off when dash is given and is off at dashOffset + i (off may be nullptr). Returns the
// number of pixels of the whole line, clipped or not.
int RasterizeThinLine(POINT a, POINT b, const RECT& clip, const DashPattern* dash, int dashOffset,
                      SpanList* on, SpanList* off);

// The pixels within radius of the segment from a to b (a disc when a == b).
void RasterizeWideSegment(double ax, double ay, double bx, double by, double radius,
                          const RECT& clip, CoverageBuilder* out);

// The interior of a polygon (implicitly closed), mode ALTERNATE or WINDING, rows
// [top, bottom): rows[i] are the intervals of row top + i.
std::vector<Intervals> PolygonRows(const POINT* points, size_t count, int mode, int top,
                                   int bottom);
// The same as spans inside clip.
void FillPolygon(const POINT* points, size_t count, int mode, const RECT& clip, SpanList* out);

// Ellipses inscribed in a box of pixels [left, right) x [top, bottom).
struct EllipseArc {
    bool whole = true;
    double startAngle = 0; // radians, counter-clockwise on the screen from the +x axis
    double endAngle = 0;
    bool clockwise = false;
};
void EllipseFill(const RECT& box, const RECT& clip, SpanList* out);
// The one-pixel outline and the covered pixels inside it.
void EllipseOutline(const RECT& box, const RECT& clip, const EllipseArc& arc, SpanList* out);
void EllipseInterior(const RECT& box, const RECT& clip, SpanList* out);
// A ring between two boxes: the pixels of outer's ellipse not in inner's.
void EllipseRing(const RECT& outer, const RECT& inner, const RECT& clip, const EllipseArc& arc,
                 SpanList* out);

// Rectangles: the box's pixels, and a frame between two boxes.
void RectFill(const RECT& box, const RECT& clip, SpanList* out);
void RectRing(const RECT& outer, const RECT& inner, const RECT& clip, SpanList* out);

// The box of a shape's outline for a pen of width w (>= 1) around a one-pixel outline at
// the border pixels of box, and the box inside that outline.
RECT OutlineOuterBox(const RECT& box, int width, bool insideFrame);
RECT OutlineInnerBox(const RECT& box, int width, bool insideFrame);

} // namespace platform::gdi
