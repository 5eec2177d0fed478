// The video rectangle of the camera objects whose backend draws the video.
#include "device/VideoFit.h"

#include <algorithm>

namespace camera {

// Places a w x h video in a W x H area. Fitting keeps the aspect ratio and fills the limiting
// side: a 1280 x 1024 video in 1000 x 600 becomes 750 x 600 at x 125, and in 500 x 600 it becomes
// 500 x 400 at y 100. Otherwise the size is kept, and a video larger than the area starts at 0.
VideoPlacement FitVideo(int W, int H, int w, int h, bool bFit)
{
    VideoPlacement placement;
    placement.width = w;
    placement.height = h;
    if (bFit) {
        if (w <= 0 || h <= 0 || H <= 0)
            return placement;
        const double r = static_cast<double>(w) / h;
        if (static_cast<double>(W) / H >= r) {
            placement.width = static_cast<int>(H * r);
            placement.height = H;
        } else {
            placement.width = W;
            placement.height = static_cast<int>(W / r);
        }
        placement.x = std::max(0, (W - placement.width) / 2);
        placement.y = std::max(0, (H - placement.height) / 2);
        return placement;
    }
    placement.x = std::max(0, (W - w) / 2);
    placement.y = std::max(0, (H - h) / 2);
    return placement;
}

int ShrinkStep(int nFrame, int nShown)
{
    if (nShown <= 0 || nFrame <= nShown)
        return 1;
    // Rounds up so that the reduced frame fits: 1600 into 800 needs step 2, but 1601 needs 3.
    return (nFrame + nShown - 1) / nShown;
}

} // namespace camera
