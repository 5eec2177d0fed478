// What the measuring ruler and its dialog need of the program's active view: the size of what
// it shows, the tool bar's current calibration position, and a repaint. The view installs
// itself as the source while it lives; tests install their own.
// Thread context: bound to the user-interface thread.
#pragma once

#include "win32/gdi_types.h"

namespace measure {

class IActiveFrame {
public:
    virtual ~IActiveFrame() = default;
    // nFlag 0: the picture's size (the camera's resolution while it previews); nFlag 1: the
    // displayed size (zoomed picture, video size while previewing). 0 x 0 when there is none.
    virtual SIZE GetActiveFrameSize(int nFlag) = 0;
    // The calibration combo box's current position (0 "Default").
    virtual int GetCalibrationPosition() = 0;
    virtual void InvalidateActiveView() = 0;
};

// Installs the source (nullptr removes it) and returns the previous one.
IActiveFrame* SetActiveFrame(IActiveFrame* pFrame);
IActiveFrame* GetActiveFrame();

} // namespace measure

// The active view's size for nFlag (see IActiveFrame); 0 x 0 without a source.
SIZE GetActiveFrameSize(int nFlag);
