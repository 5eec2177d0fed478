// Encoding and bounds-checked decoding of the registry file's text.
#include "registry/RegistryCodec.h"

#include "core/StringConv.h"
#include "win32/registry.h"

namespace platform::core::registry {

namespace {

// DecodeRegistry compares the whole first line with this, so any change to it makes existing files
// unreadable.
constexpr std::string_view kFormatLine = "scopyra-registry 1";
constexpr std::string_view kEndLine = "end";
constexpr std::string_view kExpandTag = "expand:";
constexpr std::string_view kDwordTag = "dword:";
constexpr std::string_view kBinaryTag = "hex:";
constexpr std::string_view kTypedTag = "hex(";
constexpr char kHexDigits[] = "0123456789abcdef";

// High digit first, so 0x1F becomes "1f". The unsigned parameter keeps both indexes within 0 to
// 15.
void AppendHexByte(std::string& out, unsigned char byte)
{
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// Leading zeros are skipped until a digit is not zero or falls within minDigits. 0x1F gives
// "0000001f" with 8 and "1f" with 1; zero with 1 still gives "0", because the last digit is within
// the minimum.
std::string HexNumber(DWORD value, int minDigits)
{
    std::string digits;
    for (int shift = 28; shift >= 0; shift -= 4) {
        unsigned nibble = (value >> shift) & 0x0F;
        if (nibble != 0 || !digits.empty() || shift < minDigits * 4)
            digits += kHexDigits[nibble];
    }
    return digits;
}

// '%' is escaped because it starts an escape: "50%" becomes "50%25". ']' needs none, since
// ParseKeyLine takes only the last character of the line as the closing bracket.
std::string EscapeKeyName(std::wstring_view name)
{
    std::string out;
    for (char c : WideToUtf8(name)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == '%') {
            out += '%';
            AppendHexByte(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

std::string QuoteText(std::wstring_view text)
{
    std::string out = "\"";
    for (char c : WideToUtf8(text)) {
        // Where char is signed, a UTF-8 byte above 0x7F would be negative and pass the test for
        // control characters below; the cast prevents that.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // The decoder splits the file at line feeds before it looks at quotes, so a raw one
            // would break the value in two.
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            AppendHexByte(out, byte);
        } else {
            out += c;
        }
    }
    return out + '"';
}

void EncodeValue(std::string& out, const RegValue& value)
{
    // A value really named "@" is written in quotes, so it cannot be confused with the default
    // value.
    out += value.name.empty() ? std::string("@") : QuoteText(value.name);
    out += '=';
    if (value.type == REG_SZ) {
        out += QuoteText(value.text);
    } else if (value.type == REG_EXPAND_SZ) {
        out += std::string(kExpandTag) + QuoteText(value.text);
    } else if (value.type == REG_DWORD && value.bytes.size() == 4) {
        // The lowest byte comes first: 1f 00 00 00 becomes 0x0000001f. The last byte is widened
        // before the shift so that it does not run into the sign bit of an int.
        DWORD number = value.bytes[0] | (value.bytes[1] << 8) | (value.bytes[2] << 16) |
                       (static_cast<DWORD>(value.bytes[3]) << 24);
        out += std::string(kDwordTag) + HexNumber(number, 8);
    } else {
        // A REG_DWORD whose data is not four bytes long also lands here and is written with its
        // type number, so its bytes survive unchanged.
        out += value.type == REG_BINARY ? std::string(kBinaryTag)
                                        : std::string(kTypedTag) + HexNumber(value.type, 1) + "):";
        for (size_t i = 0; i < value.bytes.size(); ++i) {
            if (i != 0)
                out += ',';
            AppendHexByte(out, value.bytes[i]);
        }
    }
    out += '\n';
}

void EncodeKey(std::string& out, const RegKey& key, const std::string& path, bool isRoot)
{
    // A root without values gets no line; its subkeys name it in their own paths.
    if (!isRoot || !key.values.empty()) {
        out += '[' + path + "]\n";
        for (const RegValue& value : key.values)
            EncodeValue(out, value);
    }
    // path is already escaped, so only the new name is; escaping the whole path again would turn
    // each "%25" into "%2525".
    for (const auto& entry : key.subkeys)
        EncodeKey(out, *entry.second, path + '\\' + EscapeKeyName(entry.second->name), false);
}

bool HexValue(char c, unsigned& value)
{
    if (c >= '0' && c <= '9')
        value = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
        value = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        value = static_cast<unsigned>(c - 'A' + 10);
    else
        return false;
    return true;
}

// pos moves only when both digits are good. The length is tested first, so nothing is read past
// the end.
bool ParseHexByte(std::string_view text, size_t& pos, unsigned char& byte)
{
    unsigned high = 0;
    unsigned low = 0;
    if (pos + 2 > text.size() || !HexValue(text[pos], high) || !HexValue(text[pos + 1], low))
        return false;
    byte = static_cast<unsigned char>(high << 4 | low);
    pos += 2;
    return true;
}

// Callers pass 8 as maxDigits, which keeps the number within 32 bits. On failure number may hold a
// partial result.
bool ParseHexNumber(std::string_view text, size_t maxDigits, DWORD& number)
{
    if (text.empty() || text.size() > maxDigits)
        return false;
    number = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (!HexValue(c, digit))
            return false;
        number = number << 4 | digit;
    }
    return true;
}

// A quoted text starting at pos; pos ends past the closing quote. The text ends at a NUL.
bool ParseQuoted(std::string_view line, size_t& pos, std::wstring& text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    // Bytes are gathered first and decoded together at the end, because \xHH escapes may supply
    // the single bytes of one multi-byte character.
    std::string bytes;
    for (++pos; pos < line.size();) {
        char c = line[pos++];
        if (c == '"') {
            text = Utf8ToWide(bytes.substr(0, bytes.find('\0')));
            return true;
        }
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // A backslash at the end of the line has no character to escape, so the text is malformed.
        if (pos >= line.size())
            return false;
        char escape = line[pos++];
        unsigned char byte = 0;
        if (escape == '\\' || escape == '"')
            bytes += escape;
        else if (escape == 'n')
            bytes += '\n';
        else if (escape == 'r')
            bytes += '\r';
        else if (escape == 't')
            bytes += '\t';
        else if (escape == 'x' && ParseHexByte(line, pos, byte))
            bytes += static_cast<char>(byte);
        else
            return false;
    }
    return false;
}

bool ParseKeyName(std::string_view escaped, std::wstring& name)
{
    std::string bytes;
    // For "%25" the position steps over '%', two digits are read, and one '%' byte is added. A '%'
    // without two hexadecimal digits rejects the name.
    for (size_t pos = 0; pos < escaped.size();) {
        unsigned char byte = 0;
        if (escaped[pos] != '%') {
            bytes += escaped[pos++];
        } else if (++pos, ParseHexByte(escaped, pos, byte)) {
            bytes += static_cast<char>(byte);
        } else {
            return false;
        }
    }
    name = Utf8ToWide(bytes);
    // The checks run on the decoded name, so "%5c" and "%00" cannot bring in a separator or a NUL.
    // The view is given its length because the NUL would otherwise end it after one character.
    return !name.empty() && name.size() <= kMaxKeyNameLength &&
           name.find_first_of(std::wstring_view(L"\\\0", 2)) == std::wstring::npos;
}

// The key of a "[...]" line, created with the keys above it.
RegKey* ParseKeyLine(std::string_view line, RegTree& tree)
{
    if (line.size() < 2 || line.back() != ']')
        return nullptr;
    std::string_view inner = line.substr(1, line.size() - 2);
    // Without a separator, substr takes the whole text and the line names the root itself.
    size_t slash = inner.find('\\');
    std::optional<Root> root = RootFromName(Utf8ToWide(inner.substr(0, slash)));
    if (!root)
        return nullptr;
    RegKey* key = &tree.RootKey(*root);
    // Each pass cuts off one name and goes down one level. An empty name between two separators
    // fails here, and keys added before a bad name stay in the tree.
    while (slash != std::string_view::npos) {
        inner = inner.substr(slash + 1);
        slash = inner.find('\\');
        std::wstring name;
        if (!ParseKeyName(inner.substr(0, slash), name))
            return nullptr;
        key = &key->AddSubkey(name);
    }
    return key;
}

bool ParseHexList(std::string_view text, std::vector<BYTE>& bytes)
{
    for (size_t pos = 0; pos < text.size();) {
        unsigned char byte = 0;
        if (!ParseHexByte(text, pos, byte))
            return false;
        bytes.push_back(byte);
        // A byte must be followed by the end or by a comma with more after it: "01,ff" passes,
        // "01," and "01ff" do not. An empty list is valid and gives no bytes.
        if (pos < text.size() && (text[pos++] != ',' || pos == text.size()))
            return false;
    }
    return true;
}

bool ParseData(std::string_view data, RegValue& value)
{
    size_t pos = 0;
    if (data.starts_with('"')) {
        value.type = REG_SZ;
        // The closing quote must be the last character, so anything after it makes the line
        // malformed.
        return ParseQuoted(data, pos, value.text) && pos == data.size();
    }
    if (data.starts_with(kExpandTag)) {
        value.type = REG_EXPAND_SZ;
        pos = kExpandTag.size();
        return ParseQuoted(data, pos, value.text) && pos == data.size();
    }
    if (data.starts_with(kDwordTag)) {
        DWORD number = 0;
        value.type = REG_DWORD;
        // ParseHexNumber accepts fewer digits; the length test demands exactly eight, as
        // EncodeValue writes them.
        if (data.size() != kDwordTag.size() + 8 ||
            !ParseHexNumber(data.substr(kDwordTag.size()), 8, number))
            return false;
        value.bytes = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                       static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
        return true;
    }
    if (data.starts_with(kBinaryTag)) {
        value.type = REG_BINARY;
        return ParseHexList(data.substr(kBinaryTag.size()), value.bytes);
    }
    if (data.starts_with(kTypedTag)) {
        // The tests stop at the first failure, so close is used only when it was found. Text types
        // are refused in this form because their data belongs in value.text, not in bytes.
        size_t close = data.find("):");
        return close != std::string_view::npos &&
               ParseHexNumber(data.substr(kTypedTag.size(), close - kTypedTag.size()), 8,
                              value.type) &&
               !IsTextType(value.type) && ParseHexList(data.substr(close + 2), value.bytes);
    }
    return false;
}

bool ParseValueLine(std::string_view line, RegValue& value)
{
    size_t pos = 0;
    if (line.starts_with('@'))
        pos = 1;
    else if (!ParseQuoted(line, pos, value.name))
        return false;
    // The name has been consumed with its quotes by now, so an '=' inside it is not taken for the
    // separator.
    if (pos >= line.size() || line[pos] != '=')
        return false;
    return ParseData(line.substr(pos + 1), value);
}

} // namespace

std::string EncodeRegistry(const RegTree& tree)
{
    std::string out = std::string(kFormatLine) + '\n';
    for (const RegKey& root : tree.roots)
        EncodeKey(out, root, WideToUtf8(root.name), true);
    return out + std::string(kEndLine) + '\n';
}

bool DecodeRegistry(std::string_view text, RegTree& tree)
{
    // An empty file counts as a registry without content, not as one that was cut short, and
    // leaves tree as it is.
    if (text.empty())
        return true;
    RegKey* current = nullptr;
    bool first = true;
    for (size_t start = 0; start < text.size();) {
        size_t newline = text.find('\n', start);
        std::string_view line = text.substr(
            start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The format line is tested before blanks and comments are skipped, so neither may come
        // ahead of it.
        if (first) {
            if (line != kFormatLine)
                return false;
            first = false;
        } else if (line == kEndLine) {
            // For text that is not empty this is the only way to succeed. Whatever follows the end
            // line is not read.
            return true;
        } else if (line.empty() || line.starts_with(';')) {
            continue;
        } else if (line.starts_with('[')) {
            current = ParseKeyLine(line, tree);
            if (current == nullptr)
                return false;
        } else {
            RegValue value;
            // A value belongs to the latest key line above it, so one that comes before any key
            // line is an error.
            if (current == nullptr || !ParseValueLine(line, value))
                return false;
            current->SetValue(value);
        }
    }
    return false;
}

} // namespace platform::core::registry
