// UTF-8, UTF-16 and UTF-32 conversions.
#include "core/StringConv.h"

namespace platform::core {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogates and values from 0x110000 up have no valid encoding. A negative wchar_t cast to
// char32_t becomes a huge number and fails the upper bound too.
bool IsScalar(char32_t c)
{
    return c < 0x110000 && (c < 0xD800 || c > 0xDFFF);
}

// Each continuation byte carries six bits and the lead byte the rest: U+20AC takes the third
// branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (!IsScalar(c))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i; rejects overlong forms, surrogates and
// truncated sequences (consuming only the bytes that belong to the bad sequence).
char32_t DecodeUtf8(std::string_view text, size_t& i)
{
    auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t c = 0;
    // Smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, so it is rejected
    // as overlong.
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, min = 0x10000;
    } else {
        // A stray continuation byte or a lead from F8 up. One byte has been consumed, so callers
        // looping on i still move forward.
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // Stops before the byte that breaks the sequence, leaving it to be decoded next: E2 41
        // gives U+FFFD and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return kReplacement;
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return (c < min || !IsScalar(c)) ? kReplacement : c;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (!IsScalar(c))
        c = kReplacement;
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // The remaining 20 bits are split in two tens: U+1F600 leaves 0xF600, whose halves 0x3D
        // and 0x200 give D83D DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

} // namespace

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text)
        AppendUtf8(out, static_cast<char32_t>(w));
    return out;
}

std::wstring Utf8ToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
        out += static_cast<wchar_t>(DecodeUtf8(text, i));
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        // Kept so the consumed bytes themselves can be compared. ED A0 80, an encoded surrogate,
        // also yields U+FFFD from three bytes, so a length check would not reject it.
        const size_t start = i;
        // A real U+FFFD in the text is valid; only a decoding failure returns it for more
        // or fewer than its own three bytes.
        if (DecodeUtf8(text, i) == kReplacement && text.substr(start, i - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::u16string WideToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text)
        AppendUtf16(out, static_cast<char32_t>(w));
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        // A high surrogate counts only with a low one right after it. An unpaired half becomes one
        // U+FFFD and the unit after it is read on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The cast below needs a 32-bit wchar_t to hold it.
            char32_t c =
                0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            out += static_cast<wchar_t>(c);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += static_cast<wchar_t>(kReplacement);
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

// Bytes are written low first by arithmetic, so the result does not depend on the host's byte
// order: U+20AC gives AC 20. No byte-order mark is added.
std::string WideToUtf16LeBytes(std::wstring_view text)
{
    std::u16string units = WideToUtf16(text);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

std::wstring Utf16LeBytesToWide(std::string_view bytes)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Needs a full pair, so an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Without the unsigned cast a byte from 0x80 up could sign-extend and overwrite the high
        // half.
        auto lo = static_cast<unsigned char>(bytes[i]);
        auto hi = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(lo | (hi << 8));
    }
    return Utf16ToWide(units);
}

} // namespace platform::core
