// Measurement files for the tests of the view's opening paths: writing one without a canvas or
// a window (one picture of a single colour, no objects), the files the view has open, and the
// message boxes that report files it could not read.
#pragma once

#include "mfc/CString.h"
#include "win32/gdi_types.h"

#include <cstddef>
#include <string>
#include <vector>

class CLumivueView;

namespace shelltest {

// A measurement file at path holding a w x h 24-bit picture filled with color (BMP type) and
// an empty object list.
void WriteMeasurementFile(const std::wstring& path, int w, int h, COLORREF color);
// The measurement files of the view's open canvases, in opening order.
std::vector<CString> OpenMeasurementFiles(const CLumivueView& view);
// The message boxes shown so far: a file the view cannot read is reported in one.
size_t ShownMessageBoxCount();

} // namespace shelltest
