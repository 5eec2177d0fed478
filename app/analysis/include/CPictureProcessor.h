// CPictureProcessor: the picture commands of an image canvas (commands 37000 to 37008).
//
// Each image canvas holds one processor, constructed and destroyed with it. Every operation
// works in place on the canvas's picture (borrowed for the call) and returns true when it
// changed the picture, false when it failed or its dialog was cancelled; the canvas relies on
// nothing else. All but Rotate, AdjustLight and AdjustRGB show the wait cursor for their whole
// run; Rotate shows it only while rotating.
// Rotate, AdjustLight and AdjustRGB ask through their dialogs (CRotateDlg, CImageAdjustDlg,
// CRgbAdjustDlg), constructed with no parent; DetectEdges handles 8- and 24-bit pictures only.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CCmdTarget.h"

class CxImage;

class CPictureProcessor : public CCmdTarget {
public:
    CPictureProcessor() = default;

    // 3 x 3 kernel 1 1 1 / 1 8 1 / 1 1 1, divisor 16.
    bool Blur(CxImage* pImage);
    // Unsharp mask, radius 5, amount 0.5, threshold 0.
    bool Sharpen(CxImage* pImage);
    bool Emboss(CxImage* pImage);
    // Left-right mirror.
    bool Mirror(CxImage* pImage);
    // Negative.
    bool Invert(CxImage* pImage);
    // Edge map of the Canny detector.
    bool DetectEdges(CxImage* pImage);
    // Rotation by 90, 180 or 270 degrees chosen in the rotation dialog.
    bool Rotate(CxImage* pImage);
    // Brightness, contrast, saturation and hue in a dialog with preview.
    bool AdjustLight(CxImage* pImage);
    // Red, green and blue shifts in a dialog with preview.
    bool AdjustRGB(CxImage* pImage);
};
