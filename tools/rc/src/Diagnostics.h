// Error reports of the resource compiler: each names the script file and line it is about.
#pragma once

#include <string>
#include <vector>

namespace rc {

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;

    // "file:line: error: message", the form build tools and editors jump to.
    std::string Format() const;
};

// Collects the errors of one compilation. Not thread-safe.
class Diagnostics {
public:
    explicit Diagnostics(std::string file) : m_file(std::move(file)) {}

    void Error(int line, std::string message);
    // An error about another file (an image the script names), reported at the script line.
    void Error(const std::string& file, int line, std::string message);

    bool HasErrors() const { return !m_errors.empty(); }
    const std::vector<Diagnostic>& Errors() const { return m_errors; }
    const std::string& File() const { return m_file; }

private:
    std::string m_file;
    std::vector<Diagnostic> m_errors;
};

} // namespace rc
