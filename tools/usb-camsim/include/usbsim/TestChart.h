// The scene in front of every simulated USB camera: a fixed test chart that fills the sensor.
//
// Bands from the top, in fractions of the sensor height (h) and width (w):
//   0.00-0.12 h  the mark band: background, where each frame's moving sequence mark is drawn
//   0.15-0.40 h  eight grey steps side by side, reflectance kGreySteps, darkest on the left
//   0.45-0.70 h  six colour patches: red, green, blue, cyan, magenta, yellow
//   0.75-0.95 h  fine lines: four groups of vertical lines with periods of 2, 4, 8 and 16 pixels
//   elsewhere    the neutral background, reflectance kBackground
// Every patch leaves a margin of a twentieth of its size around it. The colours are
// complementary pairs of two reflectances, so the whole chart is neutral: each channel averages
// the same, and a white balance over the whole picture evens the grey steps out.
// Reentrant.
#pragma once

#include "usbsim/SensorModel.h"

#include <array>

namespace usbsim {

inline constexpr double kBackground = 0.30;
inline constexpr std::array<double, 8> kGreySteps = {0.05, 0.10, 0.18, 0.28,
                                                     0.40, 0.55, 0.72, 0.90};
inline constexpr double kPatchHigh = 0.70; // the strong channels of a colour patch
inline constexpr double kPatchLow = 0.15;  // the weak ones
inline constexpr double kMarkReflectance = 0.95;

// A rectangle of the chart in sensor pixels (right and bottom exclusive).
struct ChartArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class TestChart {
public:
    TestChart(int sensorWidth, int sensorHeight);

    // The reflectance of a sensor pixel in a channel; pixels outside the sensor see the
    // background.
    double Reflectance(int x, int y, Channel channel) const;
    // The luminance reflectance a monochrome sensor sees.
    double Luminance(int x, int y) const;
    // The kind of sensor row y: rows of one kind have the same reflectance at every column (0:
    // a row of background only, 1 to 3: the inner rows of the grey, colour and line bands).
    int RowKind(int y) const;

    // The inner area of grey step i (0 to 7) and colour patch i (0 to 5), without the margins.
    ChartArea GreyStep(int index) const;
    ChartArea ColourPatch(int index) const;
    // The mark band.
    ChartArea MarkBand() const;

private:
    ChartArea Cell(int index, int count, double top, double bottom) const;
    double LinesAt(int x, int y) const;

    int m_width;
    int m_height;
};

} // namespace usbsim
