// Splits a resource script into lines of tokens.
#include "ScriptLexer.h"

#include <cstdint>

namespace rc {

namespace {

// The length of the UTF-8 sequence that starts with lead, 0 when lead cannot start one.
size_t SequenceLength(unsigned char lead)
{
    // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms,
    // and 0xF5 upwards would pass U+10FFFF; all of these fall through to 0.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Decodes the sequence at pos, which must be inside bytes. pos moves on only on success; after a
// failure cp may hold a partial value.
bool DecodeOne(std::string_view bytes, size_t& pos, char32_t& cp)
{
    auto lead = static_cast<unsigned char>(bytes[pos]);
    size_t length = SequenceLength(lead);
    if (length == 0 || pos + length > bytes.size())
        return false;
    static const unsigned char kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // The mask strips the length bits from the lead, then each continuation byte adds six bits. E2
    // 82 AC goes 0x2, 0x82, 0x20AC.
    cp = lead & kLeadMask[length];
    for (size_t i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(bytes[pos + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (next & 0x3F);
    }
    static const char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum for each length rejects overlong forms: E0 80 80 has a valid shape but decodes
    // to 0, below the 0x800 that three bytes must reach. Surrogates are refused as well.
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    pos += length;
    return true;
}

// Counting '\r' as a blank lets files with CRLF line ends work, since lines are split at '\n'
// alone.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Scans one line with m_pos as a byte index. Comparing single bytes with quotes, blanks and '#' is
// sound in UTF-8, because bytes of multi-byte characters are all 0x80 or above. The tokens own
// copies of their text, so they may outlive the source.
class LineLexer {
public:
    LineLexer(std::string_view line, int number, Diagnostics& diagnostics)
        : m_line(line), m_number(number), m_diagnostics(diagnostics)
    {}

    // Appends the line's tokens; false (after reporting) when the line is malformed.
    bool Run(std::vector<Token>& tokens)
    {
        while (m_pos < m_line.size()) {
            char c = m_line[m_pos];
            if (IsBlank(c)) {
                ++m_pos;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                Token token{Token::Kind::Text, {}, {}};
                if (!QuotedText(token.text))
                    return false;
                tokens.push_back(std::move(token));
            } else {
                // A word also ends at a quote, with no blank needed: abc"def" gives the word abc
                // and then the text def.
                size_t start = m_pos;
                while (m_pos < m_line.size() && !IsBlank(m_line[m_pos]) && m_line[m_pos] != '"' &&
                       m_line[m_pos] != '#')
                    ++m_pos;
                tokens.push_back(
                    {Token::Kind::Word, std::string(m_line.substr(start, m_pos - start)), {}});
            }
        }
        return true;
    }

private:
    // Returns false so that a caller can report and give up in one statement; the line is then
    // abandoned at its first fault.
    bool Fail(const std::string& message)
    {
        m_diagnostics.Error(m_number, message);
        return false;
    }

    // Expects m_pos on the opening quote and leaves it just past the closing one. A '#' in here is
    // ordinary text, as the comment test is made only between tokens in Run.
    bool QuotedText(std::u32string& text)
    {
        ++m_pos; // opening quote
        while (m_pos < m_line.size()) {
            char c = m_line[m_pos];
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c == '\\') {
                if (!Escape(text))
                    return false;
                continue;
            }
            char32_t cp = 0;
            if (!DecodeOne(m_line, m_pos, cp))
                return Fail("ill-formed UTF-8 in a text");
            text.push_back(cp);
        }
        return Fail("text not closed by '\"' on its line");
    }

    bool Escape(std::u32string& text)
    {
        if (m_pos + 1 >= m_line.size())
            return Fail("'\\' at the end of a line");
        char c = m_line[m_pos + 1];
        // Steps over the backslash and the letter together, so CodePointEscape starts at the
        // expected '{'.
        m_pos += 2;
        switch (c) {
        case '"':
            text.push_back(U'"');
            return true;
        case '\\':
            text.push_back(U'\\');
            return true;
        case 'n':
            text.push_back(U'\n');
            return true;
        case 't':
            text.push_back(U'\t');
            return true;
        case 'r':
            text.push_back(U'\r');
            return true;
        case 'u':
            return CodePointEscape(text);
        default:
            return Fail(std::string("unknown escape '\\") + c + "'");
        }
    }

    // \u{hex}: one code point, 1 to 6 hex digits, not a surrogate, at most U+10FFFF.
    bool CodePointEscape(std::u32string& text)
    {
        if (m_pos >= m_line.size() || m_line[m_pos] != '{')
            return Fail("'\\u' must be followed by '{hex}'");
        ++m_pos;
        uint32_t value = 0;
        size_t digits = 0;
        // Stopping after seven digits keeps value within 28 bits, so it cannot overflow before the
        // digit count is checked.
        while (m_pos < m_line.size() && HexValue(m_line[m_pos]) >= 0 && digits < 7) {
            value = value * 16 + static_cast<uint32_t>(HexValue(m_line[m_pos]));
            ++m_pos;
            ++digits;
        }
        if (digits == 0 || digits > 6 || m_pos >= m_line.size() || m_line[m_pos] != '}')
            return Fail("'\\u{...}' needs 1 to 6 hex digits and a closing '}'");
        ++m_pos;
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return Fail("'\\u{...}' is not a character");
        text.push_back(static_cast<char32_t>(value));
        return true;
    }

    std::string_view m_line;
    size_t m_pos = 0;
    int m_number;
    Diagnostics& m_diagnostics;
};

} // namespace

// On failure out keeps the code points decoded before the fault.
bool DecodeUtf8(std::string_view bytes, std::u32string& out)
{
    out.clear();
    size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t cp = 0;
        if (!DecodeOne(bytes, pos, cp))
            return false;
        out.push_back(cp);
    }
    return true;
}

std::vector<ScriptLine> TokenizeScript(std::string_view source, Diagnostics& diagnostics)
{
    if (source.substr(0, 3) == "\xEF\xBB\xBF")
        source.remove_prefix(3);
    std::vector<ScriptLine> lines;
    int number = 0;
    size_t start = 0;
    while (start <= source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view line = source.substr(start, end - start);
        ++number;
        std::u32string decoded;
        // The whole line is checked before it is split, so ill-formed bytes in a comment or a bare
        // word are caught as well. The decoded text itself is not used.
        if (!DecodeUtf8(line, decoded)) {
            diagnostics.Error(number, "ill-formed UTF-8");
        } else {
            ScriptLine parsed{number, {}};
            // Lines without tokens are dropped here; the parser relies on this when it takes the
            // first token of a line unchecked.
            if (LineLexer(line, number, diagnostics).Run(parsed.tokens) && !parsed.tokens.empty())
                lines.push_back(std::move(parsed));
        }
        if (end == source.size())
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace rc
