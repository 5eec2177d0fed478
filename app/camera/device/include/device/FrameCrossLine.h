// CFrameCrossLine: the single red crossline that the USB, CCD and UVC camera objects burn into
// the frames their backend is about to draw, and the geometry of those frames.
//
// The user-interface thread publishes the line (on, centred, column, row counted from the
// bottom of the frame), the frame's size and pixel depth and how many frame rows and columns
// one screen pixel of the fitted video drops; the backend's frame thread burns the line with
// Burn. Frames are bottom-up rows without gaps: 24-bit pixels (blue, green, red) or one grey
// byte per pixel in 8-bit frames. The line never leaves width x height pixels, whatever was
// published.
// Thread context: thread-safe; Burn allocates nothing.
#pragma once

#include "win32/types.h"

#include <atomic>

namespace camera {

class CFrameCrossLine {
public:
    void Publish(int bOn, int bCentered, int nColumn, int nRowFromTop);
    void SetFrameSize(int nWidth, int nHeight);
    void SetBitsPerPixel(int nBits); // 8 or 24
    // Rows and columns the line is wide: a fitted video drops frame rows and columns, and a
    // line as wide as the drop step keeps at least one of them on the screen.
    void SetLineWidth(int nColumns, int nRows);

    int FrameWidth() const { return m_width; }
    int FrameHeight() const { return m_height; }
    int BitsPerPixel() const { return m_bits; }

    // Burns the line into a frame of the published geometry; nothing when it is off.
    void Burn(BYTE* pFrame) const;
    // Burns it into a frame of the given geometry (a backend that reports its frames' size).
    void Burn(BYTE* pFrame, int nWidth, int nHeight, int nBits) const;

private:
    std::atomic<int> m_on{0};
    std::atomic<int> m_centered{0};
    std::atomic<int> m_column{0};
    std::atomic<int> m_row{0};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::atomic<int> m_bits{24};
    std::atomic<int> m_columns{1};
    std::atomic<int> m_rows{1};
};

} // namespace camera
