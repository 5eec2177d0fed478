// The log category of the capture module: one line on standard error, prefixed
// "Pixlynx.capture".
#pragma once

namespace pixlynx::capture {

void CaptureLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace pixlynx::capture
