// The data source's debugger messages.
#include "SourceDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace twainsource {

void DebugOutput(const char* format, ...)
{
    // Presence alone counts, so PIXTWAIN_DEBUG=0 also turns the messages on; the variable is
    // looked up at each call.
    if (std::getenv("PIXTWAIN_DEBUG") == nullptr) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

} // namespace twainsource
