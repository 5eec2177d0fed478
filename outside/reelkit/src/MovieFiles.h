// The movie files of a folder and the pictures the player saves there.
#pragma once

#include "vfw/AviReader.h"

#include "win32/time.h"

#include <string>
#include <vector>

namespace reelkit {

// The folder with one trailing '/' (empty stays empty).
std::wstring WithSeparator(const std::wstring& folder);

// The ".avi" files (any case) of the folder, newest first, as full paths; the same time
// orders by name.
std::vector<std::wstring> MoviesNewestFirst(const std::wstring& folder);

// Writes the picture as a 24-bit BMP into the folder under "Capture_" and the local time
// ("%4d%02d%02d%02d%02d%02d%04d", milliseconds last) with ".bmp"; when that name is taken,
// "_2", "_3"... go before the extension. No file is ever replaced. The path written, or empty
// when nothing could be written.
std::wstring SaveCapturedFrame(const std::wstring& folder, const SYSTEMTIME& time,
                               const platform::vfw::AviPicture& picture);

} // namespace reelkit
