// 8-bit text in the Chinese system code page, through the C library's converter.
#include "core/StringConv.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace platform::core {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Converts text from GB18030, each undecodable byte (or cut sequence at the end) giving one
// U+FFFD; every byte gives one when the C library lacks the converter.
std::wstring Gb18030ToWide(std::string_view text)
{
    const iconv_t cd = iconv_open("UTF-32LE", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::wstring(text.size(), kReplacement);
    std::wstring out;
    out.reserve(text.size());
    std::string input(text);
    char* in = input.data();
    size_t inLeft = input.size();
    char32_t chunk[256];
    while (inLeft > 0) {
        char* outAt = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof(chunk);
        const size_t result = iconv(cd, &in, &inLeft, &outAt, &outLeft);
        const size_t nDone = (sizeof(chunk) - outLeft) / sizeof(char32_t);
        for (size_t k = 0; k < nDone; ++k)
            out += static_cast<wchar_t>(chunk[k]);
        if (result != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: this byte starts no character.
        out += kReplacement;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::wstring EightBitTextToWide(std::string_view text)
{
    if (IsValidUtf8(text))
        return Utf8ToWide(text);
    return Gb18030ToWide(text);
}

} // namespace platform::core
