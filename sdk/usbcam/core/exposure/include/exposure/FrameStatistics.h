// The measurements of the exposure and white-balance steps: windows on a frame and the means
// taken over them.
//
// Conventions: a window is half-open (columns x0 to x1 - 1, rows y0 to y1 - 1) in the frame's
// memory layout: raw frames count rows from the first sensor row, RGB frames from the first row
// in memory (the bottom row of the picture). Bayer sites are named by absolute parity: (even
// column, even row) is the red site. Every window is clipped to its frame before it is read, and
// a mean over no samples is 0.
#pragma once

#include "win32/types.h"

namespace pixlynx::exposure {

struct Window {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

inline constexpr int kCentreWidth = 640;
inline constexpr int kCentreHeight = 480;

Window WholeFrame(int width, int height);
// The centre 640 x 480 (or centreWidth x centreHeight) of the frame, clipped to it.
Window CentreWindow(int width, int height);
Window CentreWindow(int width, int height, int centreWidth, int centreHeight);
// The part of window inside a width x height frame (empty when none is).
Window ClipToFrame(const Window& window, int width, int height);

// The mean of the 8-bit samples of a frame whose rows are stride bytes long.
int MeanOfSamples(const BYTE* frame, int stride, int height, const Window& window);

// Brightness in tenths of a Bayer frame: with A, B and C the means of the samples at (even
// column, even row), (odd column, even row) and (even column, odd row) over the window's whole
// 2 x 2 cells, (C + 2A) x 3 + B; a flat frame of value v gives 10 v. 0 without a whole cell.
int BrightnessTenths(const BYTE* raw, int stride, int height, const Window& window);

// The means of the three channels of a 24-bit BGR frame over a window (in pixels).
struct ChannelMeans {
    int red = 0;
    int green = 0;
    int blue = 0;
};
ChannelMeans MeansOfBgr(const BYTE* rgb, int width, int height, const Window& window);

// The means per Bayer site kind: red (even, even), blue (odd, odd), green (the two mixed
// sites), each with the number of samples it was taken over. A column shift of 1 reads the
// phase whose cells start with green: red at even rows and odd columns, blue at odd rows and
// even columns. A row shift of 1 reads the rows the other way round: with it and no column
// shift, the green-blue phase (red at odd rows and even columns, blue at even rows and odd
// columns).
struct SiteMeans {
    double red = 0;
    double green = 0;
    double blue = 0;
    long long redCount = 0;
    long long greenCount = 0;
    long long blueCount = 0;
};
SiteMeans MeansOfBayerSites(const BYTE* raw, int stride, int height, const Window& window,
                            int columnShift = 0, int rowShift = 0);
// The unrounded means of the three channels of a 24-bit BGR frame over a window (in pixels),
// each counted over the window's pixels.
SiteMeans MeansOfBgrPixels(const BYTE* rgb, int width, int height, const Window& window);

// Adds 100 (wrapping) to every byte of columns x0 to x1 - 1 of rows y0 to y1 - 1 (bytes per
// pixel 1 or 3): the visible mark of a measured frame. Clipped to the frame.
void AddMark(BYTE* frame, int width, int height, int bytesPerPixel, const Window& window);

} // namespace pixlynx::exposure
