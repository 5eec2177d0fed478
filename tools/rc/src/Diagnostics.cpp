// Error reports of the resource compiler.
#include "Diagnostics.h"

namespace rc {

// Builds and formats the error entries; each is filed under the script's own name, with another
// file's name put into the message instead.
std::string Diagnostic::Format() const
{
    return file + ":" + std::to_string(line) + ": error: " + message;
}

void Diagnostics::Error(int line, std::string message)
{
    m_errors.push_back({m_file, line, std::move(message)});
}

void Diagnostics::Error(const std::string& file, int line, std::string message)
{
    m_errors.push_back({m_file, line, file + ": " + std::move(message)});
}

} // namespace rc
