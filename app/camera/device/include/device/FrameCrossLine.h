// CFrameCrossLine: the single red crossline that the USB, CCD and UVC camera objects burn into
// the frames their backend is about to draw, and the geometry of those frames.
//
// The user-interface thread publishes the line (on, centred, column, row counted from the
// bottom of the frame), the frame's size and pixel depth and how many frame rows and columns
// one screen pixel of the fitted video drops; the backend's frame thread burns the line with
// Burn. Frames are bottom-up rows without gaps: 24-bit pixels (blue, green, red) or one grey
// byte per pixel in 8-bit frames. The line never leaves width x height pixels, whatever was
// published.
// A backend whose frame thread runs without a lock of its own may still deliver a frame of the
// old size after the call that changed the size returned. Such a size change goes through
// BeginResize and EndResize: frames are drawn within both sizes until the second frame that
// starts after EndResize, which the backend renders with the new size (it takes the size of a
// frame only after the previous frame's callback returned).
// Thread context: thread-safe; Burn allocates nothing.
#pragma once

#include "win32/types.h"

#include <atomic>
#include <mutex>

namespace camera {

class CFrameCrossLine {
public:
    void Publish(int bOn, int bCentered, int nColumn, int nRowFromTop);
    // The size of the frames from now on (a backend that delivers no frame of the old size
    // once the change returned).
    void SetFrameSize(int nWidth, int nHeight);
    // Before the backend is asked for nWidth x nHeight: frames are drawn within both sizes.
    void BeginResize(int nWidth, int nHeight);
    // After it: the size the backend delivers now, in force from the second frame on.
    void EndResize(int nWidth, int nHeight);
    void SetBitsPerPixel(int nBits); // 8 or 24
    // Rows and columns the line is wide: a fitted video drops frame rows and columns, and a
    // line as wide as the drop step keeps at least one of them on the screen.
    void SetLineWidth(int nColumns, int nRows);

    // The size frames are drawn within now.
    int FrameWidth() const;
    int FrameHeight() const;
    int BitsPerPixel() const { return m_bits; }

    // The size of the frame the backend delivers now; called once for every frame, before
    // anything is drawn into it.
    void NextFrameSize(int* pWidth, int* pHeight);
    // Burns the line into a frame of that size and depth (8, 16 or 24 bits; 16-bit pixels are
    // two bytes); nothing when it is off.
    void Burn(BYTE* pFrame, int nWidth, int nHeight, int nBits) const;

private:
    std::atomic<int> m_on{0};
    std::atomic<int> m_centered{0};
    std::atomic<int> m_column{0};
    std::atomic<int> m_row{0};
    // The frame size; a pending size takes over at the frame numbered m_switchAt.
    struct Geometry {
        int width = 0;
        int height = 0;
        int pendingWidth = 0;
        int pendingHeight = 0;
        bool pending = false;
        unsigned switchAt = 0;
    };
    mutable std::mutex m_geometryLock; // guards m_geometry
    Geometry m_geometry;
    std::atomic<unsigned> m_framesStarted{0};
    std::atomic<int> m_bits{24};
    std::atomic<int> m_columns{1};
    std::atomic<int> m_rows{1};
};

} // namespace camera
