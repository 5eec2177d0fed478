// The test chart of the simulated cameras.
#include "usbsim/TestChart.h"

#include <algorithm>

namespace usbsim {
namespace {

// A horizontal strip of the chart: top and bottom are fractions of the height, cells the number of
// equal fields across the width.
struct Band {
    double top;
    double bottom;
    int cells;
};

// Reflectance and RowKind have no case for this band, so it shows plain background for the moving
// mark to cross.
constexpr Band kMarkBand{0.00, 0.12, 1};
constexpr Band kGreyBand{0.15, 0.40, 8};
constexpr Band kColourBand{0.45, 0.70, 6};
constexpr Band kLineBand{0.75, 0.95, 4};
constexpr double kLineBright = 0.90;
constexpr double kLineDark = 0.05;

// Which channels of colour patch i are strong: red, green, blue, cyan, magenta, yellow.
constexpr std::array<std::array<bool, 3>, 6> kPatchStrong = {{
    {true, false, false},
    {false, true, false},
    {false, false, true},
    {false, true, true},
    {true, false, true},
    {true, true, false},
}};

// Right and bottom are exclusive, so touching areas share no pixel.
bool Inside(const ChartArea& area, int x, int y)
{
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

} // namespace

// Sizes below one become one, because the width and height are used as divisors.
TestChart::TestChart(int sensorWidth, int sensorHeight)
    : m_width(std::max(sensorWidth, 1)), m_height(std::max(sensorHeight, 1))
{}

ChartArea TestChart::Cell(int index, int count, double top, double bottom) const
{
    // Multiplying before dividing makes each cell end where the next begins, even when the width
    // does not divide evenly. In a width of 1600, cell 2 of 8 spans 400 to 600; the margin of a
    // twentieth leaves 410 to 590.
    const int left = index * m_width / count;
    const int right = (index + 1) * m_width / count;
    const int y0 = static_cast<int>(top * m_height);
    const int y1 = static_cast<int>(bottom * m_height);
    const int marginX = (right - left) / 20;
    const int marginY = (y1 - y0) / 20;
    return {left + marginX, y0 + marginY, right - marginX, y1 - marginY};
}

ChartArea TestChart::GreyStep(int index) const
{
    return Cell(index, kGreyBand.cells, kGreyBand.top, kGreyBand.bottom);
}

ChartArea TestChart::ColourPatch(int index) const
{
    return Cell(index, kColourBand.cells, kColourBand.top, kColourBand.bottom);
}

ChartArea TestChart::MarkBand() const
{
    return {0, 0, m_width, static_cast<int>(kMarkBand.bottom * m_height)};
}

// Expects x within the chart, which Reflectance has checked; otherwise the group would fall
// outside the band.
double TestChart::LinesAt(int x, int y) const
{
    const int group = x * kLineBand.cells / m_width;
    const ChartArea area = Cell(group, kLineBand.cells, kLineBand.top, kLineBand.bottom);
    if (!Inside(area, x, y)) {
        return kBackground;
    }
    // The stripes widen from group to group, with periods of 2, 4, 8 and 16 pixels. Group 2 has
    // four bright columns, then four dark ones.
    const int period = 2 << group;
    return (x - area.left) % period < period / 2 ? kLineBright : kLineDark;
}

double TestChart::Reflectance(int x, int y, Channel channel) const
{
    // A window reaching past the sensor's edge sees background there.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return kBackground;
    }
    const double v = static_cast<double>(y) / m_height;
    if (v >= kGreyBand.top && v < kGreyBand.bottom) {
        // As x is below the width, the step stays below the number of cells and is a valid index.
        const int step = x * kGreyBand.cells / m_width;
        return Inside(GreyStep(step), x, y) ? kGreySteps[static_cast<size_t>(step)] : kBackground;
    }
    if (v >= kColourBand.top && v < kColourBand.bottom) {
        const int patch = x * kColourBand.cells / m_width;
        if (!Inside(ColourPatch(patch), x, y)) {
            return kBackground;
        }
        // Channel indexes the table directly, so its values must follow the order red, green,
        // blue.
        return kPatchStrong[static_cast<size_t>(patch)][channel] ? kPatchHigh : kPatchLow;
    }
    if (v >= kLineBand.top && v < kLineBand.bottom) {
        return LinesAt(x, y);
    }
    return kBackground;
}

// Gives RenderChart its key for copying rows. Rows of one kind must look the same, so chart
// content that varies from row to row inside a band needs kinds of its own.
int TestChart::RowKind(int y) const
{
    const Band* bands[] = {&kGreyBand, &kColourBand, &kLineBand};
    for (int kind = 1; kind <= 3; ++kind) {
        const Band& band = *bands[kind - 1];
        // The first cell stands for the whole band, as a cell's top and bottom do not depend on
        // its index. Margin rows count as background, kind 0.
        const ChartArea cell = Cell(0, band.cells, band.top, band.bottom);
        if (y >= cell.top && y < cell.bottom) {
            return kind;
        }
    }
    return 0;
}

double TestChart::Luminance(int x, int y) const
{
    // The weights add up to 1, so greys keep their value. The yellow patch gives 0.89 of the high
    // level plus 0.11 of the low one.
    return 0.30 * Reflectance(x, y, kRed) + 0.59 * Reflectance(x, y, kGreen) +
           0.11 * Reflectance(x, y, kBlue);
}

} // namespace usbsim
