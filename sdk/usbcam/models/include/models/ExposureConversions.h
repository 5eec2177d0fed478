// ExposureConversions: exposure time (microseconds) to sensor lines and back, and the frame
// time, for the model classes with their own line timing. Rounding adds 0.5 and truncates.
// Where the camera's formula would go below zero (a window tinier than the line overhead, zero
// lines), the result floors at 0 instead of wrapping.
#pragma once

namespace pixlynx::models {

// 36-series: 27 MHz pixel clock, line length = horizontal blanking + width.
// 2 when time x 27 is at most lineLength - 255, else (time x 27 - lineLength + 255) /
// lineLength, within 2..32767.
int Series36ExposureFromTime(int microseconds, int lineLength);
// (lineLength x (lines + 1) - 255) / 27, at least 0.
int Series36ExposureToTime(int lines, int lineLength);
// (Series36ExposureToTime(lines) + lineLength x frameLines / 27) / 1000, within 0..65535:
// frameLines is vertical blanking + height.
int Series36FrameTimeMs(int lines, int lineLength, int frameLines);

// 500P: 48 MHz, line length = width + 888.
// (time x 48 + 1222) / (width + 888), within 1..65535.
int Qm500pExposureFromTime(int microseconds, int width);
// (lines x (width + 888) - 1222) / 48, at least 0.
int Qm500pExposureToTime(int lines, int width);

// 16-bit sensor camera: 24 MHz, line length = width + 708.
// time x 24 / (width + 708), within 1..65535.
int NewChipExposureFromTime(int microseconds, int width);
// (width + 708) x lines / 24, at least 0.
int NewChipExposureToTime(int lines, int width);

// 900 camera, in integer division (no rounding): a line of L = 7006 at the full sensor width,
// 4890 at any other, in ninths of a microsecond, with a start of 2842.
// 1 when 9 x time is at most 2842, else (9 x time - 2842) / L within 1..65535.
int Qm900ExposureFromTime(int microseconds, bool fullWidth);
// (lines x L + 2842) / 9.
int Qm900ExposureToTime(int lines, bool fullWidth);

// CCD 140 camera: a fixed line time of 1790 / 32 microseconds, whatever the window.
// time x 32 / 1790, within 1..65535.
int Ccd140ExposureFromTime(int microseconds);
// lines x 1790 / 32, at least 0.
int Ccd140ExposureToTime(int lines);

} // namespace pixlynx::models
