// Snapshot files of a simulated camera's frames (layout of TestPattern.h).
#pragma once

#include "simcam/TestPattern.h"

#include <string>

namespace outside::simcam {

// A BMP file: 24-bit, or 8-bit with a grey colour table; rows padded to 4 bytes. false when the
// file cannot be written (a partly written file is removed).
bool WriteBmp(const std::wstring& path, const ImageSettings& settings, const uint8_t* frame);
// A baseline JPEG file at quality 1 to 100 (clamped); colour or grey as the frame is.
bool WriteJpeg(const std::wstring& path, const ImageSettings& settings, const uint8_t* frame,
               int quality);

} // namespace outside::simcam
