// The data source's debugger messages.
#pragma once

namespace twainsource {

// Written to the standard error stream when the environment variable PIXTWAIN_DEBUG is set,
// dropped otherwise.
void DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace twainsource
