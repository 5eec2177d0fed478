// The capture module's log category.
#include "CaptureLog.h"

#include <cstdarg>
#include <cstdio>

namespace pixlynx::capture {

// Formats into a fixed buffer, which cuts a message at 511 characters, then writes it as one
// prefixed line.
void CaptureLog(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "Pixlynx.capture: %s\n", text);
}

} // namespace pixlynx::capture
