// Where the live video lies in its window: fitted into the client area keeping the frame's
// aspect and centred, or at the frame's own size, centred when the window is larger. Shared by
// the camera objects whose backend draws the video.
// Pure arithmetic; reentrant.
#pragma once

namespace camera {

struct VideoPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The placement of a nFrameW x nFrameH frame in a nClientW x nClientH client area. A frame or
// client area without size gives the frame's size at (0, 0).
VideoPlacement FitVideo(int nClientW, int nClientH, int nFrameW, int nFrameH, bool bFit);

// The largest number of frame pixels one screen pixel skips when nFrame pixels are shown on
// nShown: 1 when the video is not shrunk.
int ShrinkStep(int nFrame, int nShown);

} // namespace camera
