// The parsed form of one INI file: its lines as they stand, with the look-ups and edits of the
// private-profile functions. Edits touch only the lines they change, so every other line keeps
// its bytes (comments, order, blanks, line ends, bytes that are not valid text).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core::profile {

enum class TextEncoding { Utf8, Utf8WithBom, Utf16Le };
enum class LineEnd { None, Lf, CrLf };

struct ProfileLine {
    std::string raw;   // the line's bytes in the file, line end included
    std::wstring text; // decoded, without the line end, cut at the first NUL
    LineEnd end = LineEnd::None;
};

// What a line means. Names and values are trimmed; values keep their quotes.
enum class LineKind { Blank, Comment, Section, BrokenSection, Entry, Other };
struct LineMeaning {
    LineKind kind = LineKind::Other;
    std::wstring_view name;
    std::wstring_view value;
};
LineMeaning ParseLine(std::wstring_view text);

// A value as read: the enclosing pair of double or single quotes removed.
std::wstring_view Unquote(std::wstring_view value);

class ProfileDocument {
public:
    // Never fails: bytes that are not valid text are kept and decode to U+FFFD.
    static ProfileDocument FromBytes(std::string_view bytes);
    std::string ToBytes() const;

    // The first value of the key in the first section of that name that holds it, unquoted.
    std::optional<std::wstring> FindValue(std::wstring_view section, std::wstring_view key) const;
    // Non-empty names, each once (first spelling), in file order.
    std::vector<std::wstring> SectionNames() const;
    std::vector<std::wstring> KeyNames(std::wstring_view section) const;
    // The entries of the sections of that name as "key=value", in file order.
    std::vector<std::wstring> SectionEntries(std::wstring_view section) const;

    // Edits. A caller sees whether anything changed by comparing ToBytes() with the input.
    void SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    void DeleteKey(std::wstring_view section, std::wstring_view key);
    void DeleteSection(std::wstring_view section);
    void ReplaceSection(std::wstring_view section, const std::vector<std::wstring>& entries);

private:
    struct SectionRange {
        size_t header; // index of the "[name]" line
        size_t end;    // one past the section's last line
    };
    std::vector<SectionRange> FindSections(std::wstring_view section) const;
    ProfileLine MakeLine(std::wstring_view text, LineEnd end) const;
    void EnsureLineEnd(size_t index);
    void InsertLines(size_t at, const std::vector<std::wstring>& texts);

    TextEncoding m_encoding = TextEncoding::Utf8;
    std::vector<ProfileLine> m_lines;
};

} // namespace platform::core::profile
