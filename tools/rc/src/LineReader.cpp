// Reading the tokens of one script line in order.
#include "LineReader.h"

namespace rc {

// Hands out the tokens of one line in order as words, texts and numbers. Next is the one step that
// moves m_pos, and the typed readers build on it, so callers must ask for the parts in the order
// they are written and call End to refuse leftovers. A mismatch goes to Fail with a message saying
// what was expected. ParseInteger needs no reader and returns false instead, which lets callers
// word their own error; its value is meaningful only when it returns true.
bool ParseInteger(const std::string& word, int64_t min, int64_t max, int64_t& value)
{
    size_t pos = 0;
    bool negative = false;
    if (pos < word.size() && word[pos] == '-') {
        negative = true;
        ++pos;
    }
    int base = 10;
    if (word.compare(pos, 2, "0x") == 0 || word.compare(pos, 2, "0X") == 0) {
        base = 16;
        pos += 2;
    }
    // Refuses "", "-" and "0x", which have no digits.
    if (pos >= word.size() || word.size() - pos > 16)
        return false;
    int64_t result = 0;
    for (; pos < word.size(); ++pos) {
        char c = word[pos];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        result = result * base + digit;
        // Tested after each digit, so the next step multiplies at most 2^40 by 16. That is 2^44,
        // far from overflowing, however long the word.
        if (result > (int64_t{1} << 40))
            return false;
    }
    value = negative ? -result : result;
    return value >= min && value <= max;
}

// A quoted text never matches, even if it spells the keyword, and neither does the end of the
// line.
bool LineReader::PeekWord(const char* word) const
{
    const Token* token = Peek();
    return token && token->kind == Token::Kind::Word && token->word == word;
}

const Token& LineReader::Next(const char* what)
{
    if (AtEnd())
        Fail(std::string("missing ") + what);
    return m_line.tokens[m_pos++];
}

std::string LineReader::Word(const char* what)
{
    const Token& token = Next(what);
    if (token.kind != Token::Kind::Word)
        Fail(std::string("expected ") + what + ", found a quoted text");
    return token.word;
}

std::u32string LineReader::Text(const char* what)
{
    const Token& token = Next(what);
    if (token.kind != Token::Kind::Text)
        Fail(std::string("expected ") + what + " in double quotes, found '" + token.word + "'");
    return token.text;
}

void LineReader::Keyword(const char* keyword)
{
    std::string word = Word((std::string("'") + keyword + "'").c_str());
    if (word != keyword)
        Fail(std::string("expected '") + keyword + "', found '" + word + "'");
}

// The allowed range is part of the message, so callers need not explain their limits.
int64_t LineReader::Integer(const char* what, int64_t min, int64_t max)
{
    std::string word = Word(what);
    int64_t value = 0;
    if (!ParseInteger(word, min, max, value))
        Fail("bad " + std::string(what) + " '" + word + "' (expected a number from " +
             std::to_string(min) + " to " + std::to_string(max) + ")");
    return value;
}

uint16_t LineReader::Ordinal(const char* what)
{
    return static_cast<uint16_t>(Integer(what, 1, 65535));
}

void LineReader::End()
{
    if (AtEnd())
        return;
    const Token& token = m_line.tokens[m_pos];
    Fail(token.kind == Token::Kind::Word ? "unexpected '" + token.word + "'"
                                         : std::string("unexpected quoted text"));
}

// Each character takes one to four bytes by its size. U+20AC falls in the three-byte range and
// becomes E2 82 AC.
std::string ToUtf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace rc
