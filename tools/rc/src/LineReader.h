// Reading the tokens of one script line in order. A fault throws LineError, which the parser
// catches at the line, reports with the line's number and then goes on with the next line.
#pragma once

#include "ScriptLexer.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rc {

struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses a decimal number (with an optional '-') or a 0x hexadecimal one; false for anything
// else or a value outside [min, max].
bool ParseInteger(const std::string& word, int64_t min, int64_t max, int64_t& value);

class LineReader {
public:
    explicit LineReader(const ScriptLine& line) : m_line(line) {}

    int Number() const { return m_line.number; }
    bool AtEnd() const { return m_pos >= m_line.tokens.size(); }
    const Token* Peek() const { return AtEnd() ? nullptr : &m_line.tokens[m_pos]; }
    bool PeekWord(const char* word) const;

    // Each reads the next token as what it names, or throws LineError.
    std::string Word(const char* what);
    std::u32string Text(const char* what);
    void Keyword(const char* keyword);
    int64_t Integer(const char* what, int64_t min, int64_t max);
    uint16_t Ordinal(const char* what); // 1 .. 65535
    // Throws unless every token has been read.
    void End();

    [[noreturn]] static void Fail(const std::string& message) { throw LineError(message); }

private:
    const Token& Next(const char* what);

    const ScriptLine& m_line;
    size_t m_pos = 0;
};

// The UTF-8 form of a text, for file paths and messages.
std::string ToUtf8(const std::u32string& text);

} // namespace rc
