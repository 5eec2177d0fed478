// Line splitting, line meanings, look-ups and edits of INI files.
#include "profile/ProfileDocument.h"

#include "core/StringConv.h"
#include "profile/CaseFold.h"

#include <set>

namespace platform::core::profile {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";
// '\r' counts as a blank, so a stray carriage return left in a line's text does not become part of
// a name or value.
constexpr std::wstring_view kBlanks = L" \t\r\v\f";

// The result is a view into text, so the caller's characters must outlive it. Text of nothing but
// blanks gives an empty view.
std::wstring_view Trim(std::wstring_view text)
{
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos)
        return {};
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Only the decoded text is cut. The line's raw bytes keep whatever follows the null, so an
// untouched line is still written back whole.
std::wstring CutAtNul(std::wstring text)
{
    size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

// One line of a UTF-8 file: raw runs to and includes its '\n' when it has one.
ProfileLine Utf8Line(std::string_view raw, bool hasNewline)
{
    ProfileLine line;
    line.raw = raw;
    std::string_view body = raw;
    if (hasNewline) {
        body.remove_suffix(1);
        line.end = LineEnd::Lf;
        // "a=1\r\n" gives the text "a=1" with LineEnd::CrLf. A '\r' without a '\n' after it is not
        // a line end and stays in the text.
        if (!body.empty() && body.back() == '\r') {
            body.remove_suffix(1);
            line.end = LineEnd::CrLf;
        }
    }
    line.text = CutAtNul(Utf8ToWide(body));
    return line;
}

// One line of a UTF-16LE file: raw runs to and includes its LF unit when it has one.
ProfileLine Utf16Line(std::string_view raw, bool hasNewline)
{
    ProfileLine line;
    line.raw = raw;
    std::string_view body = raw;
    if (hasNewline) {
        body.remove_suffix(2);
        line.end = LineEnd::Lf;
        // The length is given because the literal contains a null, at which the view would
        // otherwise stop after one byte.
        if (body.size() >= 2 && body.substr(body.size() - 2) == std::string_view("\r\0", 2)) {
            body.remove_suffix(2);
            line.end = LineEnd::CrLf;
        }
    }
    line.text = CutAtNul(Utf16LeBytesToWide(body));
    return line;
}

// "a=1\nb=2" gives two lines, the second without a line end. A final newline adds no empty line
// after it, and empty input gives no lines.
void SplitUtf8(std::string_view bytes, std::vector<ProfileLine>& lines)
{
    size_t start = 0;
    while (start < bytes.size()) {
        size_t newline = bytes.find('\n', start);
        bool has = newline != std::string_view::npos;
        size_t stop = has ? newline + 1 : bytes.size();
        lines.push_back(Utf8Line(bytes.substr(start, stop - start), has));
        start = stop;
    }
}

// Lines end at an LF code unit; an odd trailing byte stays in the last line's bytes.
void SplitUtf16(std::string_view bytes, std::vector<ProfileLine>& lines)
{
    size_t start = 0;
    // Stepping by whole code units avoids false matches: U+0A00 followed by U+4100 is stored as 00
    // 0A 00 41, where the bytes 0A 00 sit across two units and are no line feed.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\n' && bytes[i + 1] == '\0') {
            lines.push_back(Utf16Line(bytes.substr(start, i + 2 - start), true));
            start = i + 2;
        }
    }
    if (start < bytes.size())
        lines.push_back(Utf16Line(bytes.substr(start), false));
}

// A header without its "]" counts too: it ends the section above it although it starts none that
// can be found.
bool IsHeader(LineKind kind)
{
    return kind == LineKind::Section || kind == LineKind::BrokenSection;
}

// Adds name to names unless a name equal regardless of case is there already.
void AddUnique(std::vector<std::wstring>& names, std::set<std::wstring>& seen,
               std::wstring_view name)
{
    // The set holds folded names while the list keeps the first spelling seen. Empty names are
    // dropped, since in a null-terminated list they would look like its end.
    if (!name.empty() && seen.insert(FoldCase(name)).second)
        names.emplace_back(name);
}

} // namespace

// The order of the tests decides: ";a=1" is a comment and "[a=b]" a section, although both contain
// "=". Text that matches none of the tests keeps the kind that a new LineMeaning starts with.
LineMeaning ParseLine(std::wstring_view text)
{
    LineMeaning meaning;
    std::wstring_view line = Trim(text);
    if (line.empty()) {
        meaning.kind = LineKind::Blank;
    } else if (line.front() == L';') {
        meaning.kind = LineKind::Comment;
    } else if (line.front() == L'[') {
        // The first "]" ends the name and the rest of the line is ignored. For "[ ab ]" close is
        // 5, so the four characters " ab " are taken and trimmed to "ab".
        size_t close = line.find(L']');
        if (close == std::wstring_view::npos) {
            meaning.kind = LineKind::BrokenSection;
        } else {
            meaning.kind = LineKind::Section;
            meaning.name = Trim(line.substr(1, close - 1));
        }
    } else if (size_t equals = line.find(L'='); equals != std::wstring_view::npos) {
        // The first "=" splits the line, so "a = b=c" has the name "a" and the value "b=c". "=x"
        // is still an entry, with an empty name.
        meaning.kind = LineKind::Entry;
        meaning.name = Trim(line.substr(0, equals));
        meaning.value = Trim(line.substr(equals + 1));
    }
    return meaning;
}

std::wstring_view Unquote(std::wstring_view value)
{
    // The size test keeps a lone quote from matching itself as both ends. One pair is removed at
    // most, and a value with differing ends stays as it is.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == L'"' || value.front() == L'\''))
        return value.substr(1, value.size() - 2);
    return value;
}

// The byte order mark decides the encoding and is not part of the first line; ToBytes puts it
// back. Without a mark the bytes are split as UTF-8.
ProfileDocument ProfileDocument::FromBytes(std::string_view bytes)
{
    ProfileDocument doc;
    if (bytes.starts_with(kUtf16Bom)) {
        doc.m_encoding = TextEncoding::Utf16Le;
        SplitUtf16(bytes.substr(kUtf16Bom.size()), doc.m_lines);
    } else if (bytes.starts_with(kUtf8Bom)) {
        doc.m_encoding = TextEncoding::Utf8WithBom;
        SplitUtf8(bytes.substr(kUtf8Bom.size()), doc.m_lines);
    } else {
        SplitUtf8(bytes, doc.m_lines);
    }
    return doc;
}

std::string ProfileDocument::ToBytes() const
{
    std::string bytes;
    if (m_encoding == TextEncoding::Utf16Le)
        bytes = kUtf16Bom;
    else if (m_encoding == TextEncoding::Utf8WithBom)
        bytes = kUtf8Bom;
    // Written from raw rather than text, so lines that no edit touched keep their exact bytes.
    // EditProfile relies on this when it compares the result with what it read to decide whether
    // to write.
    for (const ProfileLine& line : m_lines)
        bytes += line.raw;
    return bytes;
}

// Gives one range per header with this name, in file order, with end exclusive. For the lines
// "[a]", "x=1", "[b]", "[A]" a search for "a" gives 0 to 2 and 3 to 4. The ranges are indexes into
// m_lines, so inserting or erasing lines makes those further down stale.
std::vector<ProfileDocument::SectionRange>
ProfileDocument::FindSections(std::wstring_view section) const
{
    std::vector<SectionRange> ranges;
    bool open = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        LineMeaning meaning = ParseLine(m_lines[i].text);
        if (!IsHeader(meaning.kind))
            continue;
        // Any header, even a broken one, closes the range that is still open.
        if (open)
            ranges.back().end = i;
        open = meaning.kind == LineKind::Section && EqualsNoCase(meaning.name, section);
        // The end is set to the end of the file for now and corrected if another header follows.
        if (open)
            ranges.push_back({i, m_lines.size()});
    }
    return ranges;
}

std::optional<std::wstring> ProfileDocument::FindValue(std::wstring_view section,
                                                       std::wstring_view key) const
{
    for (const SectionRange& range : FindSections(section)) {
        for (size_t i = range.header + 1; i < range.end; ++i) {
            LineMeaning meaning = ParseLine(m_lines[i].text);
            // The first match in file order wins, across repeated sections too. A key with nothing
            // after "=" gives an empty string, not nullopt.
            if (meaning.kind == LineKind::Entry && EqualsNoCase(meaning.name, key))
                return std::wstring(Unquote(meaning.value));
        }
    }
    return std::nullopt;
}

std::vector<std::wstring> ProfileDocument::SectionNames() const
{
    std::vector<std::wstring> names;
    std::set<std::wstring> seen;
    for (const ProfileLine& line : m_lines) {
        LineMeaning meaning = ParseLine(line.text);
        if (meaning.kind == LineKind::Section)
            AddUnique(names, seen, meaning.name);
    }
    return names;
}

// Sections that repeat the same name are merged into one list, and a key found in several of them
// is listed once.
std::vector<std::wstring> ProfileDocument::KeyNames(std::wstring_view section) const
{
    std::vector<std::wstring> names;
    std::set<std::wstring> seen;
    for (const SectionRange& range : FindSections(section)) {
        for (size_t i = range.header + 1; i < range.end; ++i) {
            LineMeaning meaning = ParseLine(m_lines[i].text);
            if (meaning.kind == LineKind::Entry)
                AddUnique(names, seen, meaning.name);
        }
    }
    return names;
}

std::vector<std::wstring> ProfileDocument::SectionEntries(std::wstring_view section) const
{
    std::vector<std::wstring> entries;
    for (const SectionRange& range : FindSections(section)) {
        for (size_t i = range.header + 1; i < range.end; ++i) {
            LineMeaning meaning = ParseLine(m_lines[i].text);
            // Unlike FindValue this keeps the quotes, and unlike KeyNames it keeps duplicates.
            // Blanks around "=" are lost: "a = 1" is returned as "a=1".
            if (meaning.kind == LineKind::Entry)
                entries.push_back(std::wstring(meaning.name) + L"=" + std::wstring(meaning.value));
        }
    }
    return entries;
}

// Builds text and raw together so that they agree: text leaves out the line end, raw includes it
// in the document's own encoding.
ProfileLine ProfileDocument::MakeLine(std::wstring_view text, LineEnd end) const
{
    ProfileLine line;
    line.text = text;
    line.end = end;
    std::wstring full(text);
    if (end == LineEnd::CrLf)
        full += L"\r\n";
    else if (end == LineEnd::Lf)
        full += L"\n";
    line.raw = m_encoding == TextEncoding::Utf16Le ? WideToUtf16LeBytes(full) : WideToUtf8(full);
    return line;
}

// Gives the line a line end before another line goes after it.
void ProfileDocument::EnsureLineEnd(size_t index)
{
    ProfileLine& line = m_lines[index];
    // Only the last line of a file can lack a line end, because splitting ends every other line at
    // a newline.
    if (line.end != LineEnd::None)
        return;
    if (m_encoding == TextEncoding::Utf16Le) {
        // A file of odd length ends in a byte that is half a code unit and no part of the
        // line's text; padding it would add a character to the last value, so it goes.
        if (line.raw.size() % 2 != 0)
            line.raw.pop_back();
        // The explicit length keeps the nulls in the literal. A raw line of 7 bytes is cut to 6
        // and grows to 10.
        line.raw += std::string_view("\r\0\n\0", 4);
    } else {
        line.raw += "\r\n";
    }
    line.end = LineEnd::CrLf;
}

// at may equal the number of lines, which appends. In an empty document at is 0 and there is no
// line before it to end.
void ProfileDocument::InsertLines(size_t at, const std::vector<std::wstring>& texts)
{
    if (at > 0)
        EnsureLineEnd(at - 1);
    std::vector<ProfileLine> fresh;
    // New lines end in CRLF whatever the rest of the file uses.
    for (const std::wstring& text : texts)
        fresh.push_back(MakeLine(text, LineEnd::CrLf));
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), fresh.begin(), fresh.end());
}

void ProfileDocument::SetValue(std::wstring_view section, std::wstring_view key,
                               std::wstring_view value)
{
    std::vector<SectionRange> ranges = FindSections(section);
    for (const SectionRange& range : ranges) {
        for (size_t i = range.header + 1; i < range.end; ++i) {
            LineMeaning meaning = ParseLine(m_lines[i].text);
            if (meaning.kind != LineKind::Entry || !EqualsNoCase(meaning.name, key))
                continue;
            // The key keeps the spelling it has in the file. The comparison is with the whole
            // line, so setting 1 leaves "a=1" untouched but rewrites "a = 1" as "a=1".
            std::wstring text = std::wstring(meaning.name) + L"=" + std::wstring(value);
            if (text != m_lines[i].text)
                m_lines[i] = MakeLine(text, m_lines[i].end);
            // Later duplicates stay as they are; FindValue stops at this same first entry, so it
            // reads back the new value.
            return;
        }
    }
    std::wstring entry = std::wstring(key) + L"=" + std::wstring(value);
    // A missing section is created at the end of the file, header and entry together.
    if (ranges.empty()) {
        InsertLines(m_lines.size(), {L"[" + std::wstring(section) + L"]", entry});
        return;
    }
    // A new key goes after the last entry of the section, ahead of any comment or blank lines
    // that lead into the next section.
    size_t at = ranges.front().header + 1;
    // With repeated sections the key goes into the first one. If that has no entries, at stays
    // directly below the header.
    for (size_t i = at; i < ranges.front().end; ++i) {
        if (ParseLine(m_lines[i].text).kind == LineKind::Entry)
            at = i + 1;
    }
    InsertLines(at, {entry});
}

// Removes every entry with this key in all sections of that name; if only the first went,
// FindValue would then find the next duplicate.
void ProfileDocument::DeleteKey(std::wstring_view section, std::wstring_view key)
{
    std::vector<SectionRange> ranges = FindSections(section);
    // Working from the last range to the first keeps the indexes of the ranges still to come valid
    // while lines are erased.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        // The test runs before the decrement, so with header 2 and end 5 the loop visits 4 and 3
        // and never reaches the header.
        for (size_t i = range->end; i-- > range->header + 1;) {
            LineMeaning meaning = ParseLine(m_lines[i].text);
            if (meaning.kind == LineKind::Entry && EqualsNoCase(meaning.name, key))
                m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Each range goes from its header up to the next header, so comments and blank lines in between
// are removed as well. The order is last to first for the same reason as in DeleteKey.
void ProfileDocument::DeleteSection(std::wstring_view section)
{
    std::vector<SectionRange> ranges = FindSections(section);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
}

// An empty entries list leaves the section with its header and no entries; it does not delete it.
void ProfileDocument::ReplaceSection(std::wstring_view section,
                                     const std::vector<std::wstring>& entries)
{
    std::vector<SectionRange> ranges = FindSections(section);
    if (ranges.empty()) {
        std::vector<std::wstring> texts{L"[" + std::wstring(section) + L"]"};
        texts.insert(texts.end(), entries.begin(), entries.end());
        InsertLines(m_lines.size(), texts);
        return;
    }
    // Merges repeated sections into the first by erasing the others from the back: with three
    // ranges r is 2, then 1. The first range lies ahead of them, so its indexes stay valid.
    for (size_t r = ranges.size(); r-- > 1;)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(ranges[r].header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(ranges[r].end));
    // The body goes, except the blank lines that separate it from the next section.
    size_t first = ranges.front().header + 1;
    size_t last = first;
    for (size_t i = first; i < ranges.front().end; ++i) {
        if (ParseLine(m_lines[i].text).kind != LineKind::Blank)
            last = i + 1;
    }
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(first),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(last));
    // first is the index after the header, so InsertLines also gives the header a line end if it
    // was the unterminated last line of the file.
    InsertLines(first, entries);
}

} // namespace platform::core::profile
