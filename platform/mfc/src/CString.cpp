// The non-template helpers of CStringT: the Windows-rule printf engine and the conversions
// between the two string widths.
#include "mfc/CString.h"

#include "core/StringConv.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <locale.h>

namespace platform::mfc {

namespace {

// The "C" locale, created once; numbers are written in it whatever the process locale is.
locale_t CLocale()
{
    // A function-local static is initialised once even when several threads arrive together. The
    // locale is not freed, so the handle stays valid for later calls.
    static const locale_t kLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return kLocale;
}

// Switches the calling thread to the "C" locale for its lifetime.
class ScopedCLocale {
public:
    // uselocale acts on the calling thread alone and returns the locale it replaces, which the
    // destructor puts back even when an exception leaves the scope.
    ScopedCLocale() : m_previous(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(m_previous); }
    // A copy would restore the previous locale a second time, perhaps while another scope is
    // active.
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_previous;
};

// One C library conversion into a string as long as it needs.
template <typename Arg>
std::string CFormat(const std::string& format, Arg arg)
{
    // Under a process locale with a decimal comma, 1.5 would otherwise come out as "1,5".
    ScopedCLocale cLocale;
    char small[64];
    const int n = std::snprintf(small, sizeof small, format.c_str(), arg);
    if (n < 0)
        return std::string();
    // snprintf returns the full length without the terminator. 63 characters still fit in the 64
    // bytes; from 64 on the text has to be written again into a larger string.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n), '\0');
    // The extra 1 is the terminator slot a std::string keeps behind its last character, so the n
    // characters arrive complete.
    std::snprintf(text.data(), text.size() + 1, format.c_str(), arg);
    return text;
}

// The argument list, passed by reference so that every conversion consumes from the same list.
struct ArgList {
    // Where va_list is an array type, a plain parameter would decay to a pointer. Inside a struct
    // it can be passed by reference in the same way everywhere.
    va_list ap;
};

// Names what is read from the argument list, not the prefix written: "l" maps to Int32 and "ll" to
// Int64. Default leaves the choice to the conversion letter.
enum class ArgSize { Default, Char, Short, Int32, Int64, LongDouble, Wide };

// One parsed conversion: flags, width, precision (-1 when absent), size and letter.
struct Conversion {
    bool bLeft = false;
    bool bZero = false;
    // The flags are kept as text for the C library, which pads numbers itself; bLeft and bZero
    // serve AppendPadded, which pads text and pointers.
    std::string flags;
    int nWidth = 0;
    // Absent and 0 differ: "%s" prints the whole string, "%.0s" prints nothing.
    int nPrecision = -1;
    ArgSize size = ArgSize::Default;
    char letter = 0;
};

template <typename CharT>
bool IsDigit(CharT ch)
{
    return ch >= '0' && ch <= '9';
}

// Reads a decimal number, saturating instead of overflowing.
template <typename CharT>
int ParseNumber(const CharT*& p)
{
    // The limit (INT_MAX - 9) / 10 is 214748363, the largest value that can take one more digit of
    // 9 without overflow. Anything larger becomes INT_MAX and stays there. Without digits the
    // result is 0.
    int n = 0;
    for (; IsDigit(*p); ++p)
        n = n > (INT_MAX - 9) / 10 ? INT_MAX : n * 10 + static_cast<int>(*p - '0');
    return n;
}

// Takes flags in any order and number. A leading 0 is used up here, so "%05d" is the zero flag
// followed by a width of 5.
template <typename CharT>
void ParseFlags(const CharT*& p, Conversion& cv)
{
    for (;; ++p) {
        const CharT ch = *p;
        if (ch != '-' && ch != '+' && ch != ' ' && ch != '#' && ch != '0')
            return;
        cv.bLeft = cv.bLeft || ch == '-';
        cv.bZero = cv.bZero || ch == '0';
        cv.flags += static_cast<char>(ch);
    }
}

template <typename CharT>
void ParseWidthAndPrecision(const CharT*& p, Conversion& cv, ArgList& args)
{
    if (*p == '*') {
        ++p;
        // A star takes its number from the list before the value itself is read, the order in
        // which printf callers pass them.
        const int n = va_arg(args.ap, int);
        // A negative width from a star means left alignment with the positive width: -8 acts like
        // "-8" in the format.
        if (n < 0) {
            cv.bLeft = true;
            cv.flags += '-';
        }
        // INT_MIN has no positive counterpart in an int, so it is replaced by INT_MAX instead of
        // being negated.
        cv.nWidth = n == INT_MIN ? INT_MAX : (n < 0 ? -n : n);
    } else {
        cv.nWidth = ParseNumber(p);
    }
    if (*p != '.')
        return;
    ++p;
    if (*p == '*') {
        ++p;
        const int n = va_arg(args.ap, int);
        // A negative precision from a star counts as not given; a lone "." without digits gives 0
        // through ParseNumber.
        cv.nPrecision = n < 0 ? -1 : n;
    } else {
        cv.nPrecision = ParseNumber(p);
    }
}

// Stops at the first difference, and the format's terminator is one, so it does not read past the
// end of the format.
template <typename CharT>
bool StartsWith(const CharT* p, const char* text)
{
    for (; *text != 0; ++p, ++text) {
        if (*p != static_cast<CharT>(*text))
            return false;
    }
    return true;
}

// Windows sizes: "l" is a 32-bit long; "I64" and "ll" 64 bits; "I", "z", "t", "j" pointer-sized.
template <typename CharT>
void ParseSize(const CharT*& p, Conversion& cv)
{
    struct Prefix {
        const char* text;
        ArgSize size;
    };
    // The first match wins, so longer prefixes stand before their own beginnings: with "l" ahead
    // of "ll", "%lld" would read 32 bits and then take the second "l" for the letter.
    static const Prefix kPrefixes[] = {
        {"I64", ArgSize::Int64}, {"I32", ArgSize::Int32},    {"ll", ArgSize::Int64},
        {"hh", ArgSize::Char},   {"h", ArgSize::Short},      {"l", ArgSize::Int32},
        {"w", ArgSize::Wide},    {"L", ArgSize::LongDouble}, {"I", ArgSize::Int64},
        {"z", ArgSize::Int64},   {"t", ArgSize::Int64},      {"j", ArgSize::Int64},
    };
    for (const Prefix& prefix : kPrefixes) {
        if (StartsWith(p, prefix.text)) {
            p += std::char_traits<char>::length(prefix.text);
            cv.size = prefix.size;
            return;
        }
    }
}

// The conversion for the C library: flags, width, precision, the length given, the letter.
std::string NumberFormat(const Conversion& cv, const char* length)
{
    // Builds a new format instead of copying the old one, so Windows prefixes do not reach the C
    // library. "%-8I64x" becomes "%-8llx".
    std::string text(1, '%');
    text += cv.flags;
    // A width of 0 is left out because the C library would read the digit as the zero flag.
    if (cv.nWidth > 0)
        text += std::to_string(cv.nWidth);
    if (cv.nPrecision >= 0) {
        text += '.';
        text += std::to_string(cv.nPrecision);
    }
    text += length;
    text += cv.letter;
    return text;
}

std::string FormatSigned(const Conversion& cv, ArgList& args)
{
    long long value = 0;
    switch (cv.size) {
    case ArgSize::Char:
        // Arguments narrower than int are passed as int, so an int is read and then cut down: 300
        // under "%hhd" prints 44.
        value = static_cast<signed char>(va_arg(args.ap, int));
        break;
    case ArgSize::Short:
        value = static_cast<short>(va_arg(args.ap, int));
        break;
    case ArgSize::Int64:
        value = va_arg(args.ap, long long);
        break;
    // Also covers "l", which means a 32-bit long here even where the platform's own long has 64
    // bits.
    default:
        value = va_arg(args.ap, int);
        break;
    }
    // The value has been widened to long long whatever its source size, so the length is "ll" in
    // each case.
    return CFormat(NumberFormat(cv, "ll"), value);
}

std::string FormatUnsigned(const Conversion& cv, ArgList& args)
{
    unsigned long long value = 0;
    switch (cv.size) {
    case ArgSize::Char:
        value = static_cast<unsigned char>(va_arg(args.ap, unsigned int));
        break;
    case ArgSize::Short:
        value = static_cast<unsigned short>(va_arg(args.ap, unsigned int));
        break;
    case ArgSize::Int64:
        value = va_arg(args.ap, unsigned long long);
        break;
    default:
        // Reading as unsigned keeps the widening free of sign bits: -1 under "%x" prints ffffffff,
        // not sixteen digits.
        value = va_arg(args.ap, unsigned int);
        break;
    }
    return CFormat(NumberFormat(cv, "ll"), value);
}

// A float argument arrives as a double, and "l" makes no difference; "L" alone reads a long
// double, which has to match what the caller passed.
std::string FormatFloat(const Conversion& cv, ArgList& args)
{
    if (cv.size == ArgSize::LongDouble)
        return CFormat(NumberFormat(cv, "L"), va_arg(args.ap, long double));
    return CFormat(NumberFormat(cv, ""), va_arg(args.ap, double));
}

// Pointers print as all their hex digits in upper case.
std::string FormatPointer(ArgList& args)
{
    const auto value = reinterpret_cast<uintptr_t>(va_arg(args.ap, void*));
    // Two digits per byte: with 8-byte pointers 0x1234 prints as 0000000000001234. The precision
    // in the format plays no part.
    return CFormat("%0" + std::to_string(sizeof(void*) * 2) + "llX",
                   static_cast<unsigned long long>(value));
}

template <typename CharT>
void AppendAscii(std::basic_string<CharT>& out, const std::string& text)
{
    for (const char ch : text)
        out += static_cast<CharT>(static_cast<unsigned char>(ch));
}

// The width counts units of CharT, so a two-byte UTF-8 letter counts as 2. Longer text is not cut.
// Left alignment wins over the zero flag; otherwise "%05s" with "ab" gives "000ab".
template <typename CharT>
void AppendPadded(std::basic_string<CharT>& out, const std::basic_string<CharT>& text,
                  const Conversion& cv)
{
    const size_t width = static_cast<size_t>(cv.nWidth);
    const size_t pad = width > text.size() ? width - text.size() : 0;
    if (cv.bLeft) {
        out += text;
        out.append(pad, static_cast<CharT>(' '));
        return;
    }
    out.append(pad, static_cast<CharT>(cv.bZero ? '0' : ' '));
    out += text;
}

// Text of the other width converted to CharT.
std::wstring ToTarget(const wchar_t*, const char* psz, size_t n)
{
    // The unnamed first parameter is a tag: callers pass a typed null pointer whose type picks the
    // overload for the target width.
    return AnsiToWide(psz, n);
}
std::string ToTarget(const char*, const wchar_t* psz, size_t n)
{
    return WideToAnsi(psz, n);
}
template <typename CharT>
std::basic_string<CharT> ToTarget(const CharT*, const CharT* psz, size_t n)
{
    return std::basic_string<CharT>(psz, n);
}

// Cuts a result to nPrecision units; UTF-8 text is cut before a partial sequence.
template <typename CharT>
void CutToPrecision(std::basic_string<CharT>& text, int nPrecision)
{
    if (nPrecision < 0 || static_cast<size_t>(nPrecision) >= text.size())
        return;
    size_t n = static_cast<size_t>(nPrecision);
    if constexpr (std::is_same_v<CharT, char>) {
        // A byte of the form 10xxxxxx continues a sequence. While the first byte to be dropped is
        // one, the cut moves left: "é" is C3 A9, so a precision of 1 leaves nothing rather than a
        // lone C3.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    text.resize(n);
}

// Length of a source string, reading no further than nPrecision units when one is given.
template <typename SrcT>
size_t BoundedLength(const SrcT* psz, int nPrecision)
{
    size_t n = 0;
    // The limit is tested before the unit is read, so "%.4s" works on a four-character buffer
    // without a terminator.
    while ((nPrecision < 0 || n < static_cast<size_t>(nPrecision)) && psz[n] != 0)
        ++n;
    return n;
}

template <typename CharT, typename SrcT>
std::basic_string<CharT> StringText(const SrcT* psz, int nPrecision)
{
    // A null string prints as "(null)" and obeys the precision like other text: "%.3s" gives
    // "(nu".
    static const SrcT kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (psz == nullptr)
        psz = kNull;
    std::basic_string<CharT> text =
        ToTarget(static_cast<const CharT*>(nullptr), psz, BoundedLength(psz, nPrecision));
    // Needed after the bounded read as well, because conversion can lengthen the text: one wide
    // "é" becomes two bytes.
    CutToPrecision(text, nPrecision);
    return text;
}

// Whether a %s/%c conversion takes a wide argument: "l"/"w" always, "h" never, otherwise the
// lower-case letter takes the format's own width and the upper-case letter the other one.
template <typename CharT>
bool TakesWide(const Conversion& cv)
{
    // ParseSize stores "l" as Int32, so this is where "%ls" and "%lc" become wide.
    if (cv.size == ArgSize::Wide || cv.size == ArgSize::Int32)
        return true;
    if (cv.size == ArgSize::Short)
        return false;
    const bool bOwnWidth = cv.letter == 's' || cv.letter == 'c';
    // Both sides are yes-or-no values: in a wide format "%s" is wide and "%S" narrow, in a narrow
    // format it is the other way round.
    return bOwnWidth == std::is_same_v<CharT, wchar_t>;
}

template <typename CharT>
std::basic_string<CharT> FormatText(const Conversion& cv, ArgList& args)
{
    const bool bWide = TakesWide<CharT>(cv);
    if (cv.letter == 's' || cv.letter == 'S') {
        if (bWide)
            return StringText<CharT>(va_arg(args.ap, const wchar_t*), cv.nPrecision);
        return StringText<CharT>(va_arg(args.ap, const char*), cv.nPrecision);
    }
    if (bWide) {
        // Variable arguments are promoted, so a wide character is read as wint_t and a narrow one
        // below as int.
        const wchar_t ch = static_cast<wchar_t>(va_arg(args.ap, wint_t));
        return ToTarget(static_cast<const CharT*>(nullptr), &ch, 1);
    }
    const char ch = static_cast<char>(va_arg(args.ap, int));
    return ToTarget(static_cast<const CharT*>(nullptr), &ch, 1);
}

// Writes one parsed conversion; returns false for a letter that is not a conversion.
template <typename CharT>
bool AppendConversion(std::basic_string<CharT>& out, const Conversion& cv, ArgList& args)
{
    switch (cv.letter) {
    case 'd':
    case 'i':
        // The C library has already applied the width through NumberFormat, so numbers are
        // appended without further padding.
        AppendAscii(out, FormatSigned(cv, args));
        return true;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        AppendAscii(out, FormatUnsigned(cv, args));
        return true;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        AppendAscii(out, FormatFloat(cv, args));
        return true;
    case 'p': {
        std::basic_string<CharT> text;
        AppendAscii(text, FormatPointer(args));
        Conversion padding = cv;
        // The digits already carry their leading zeros; a wider field is filled with spaces even
        // when the zero flag is given.
        padding.bZero = false;
        AppendPadded(out, text, padding);
        return true;
    }
    case 's':
    case 'S':
    case 'c':
    case 'C':
        AppendPadded(out, FormatText<CharT>(cv, args), cv);
        return true;
    case 'n':
        // Writing the count through a pointer is refused; the argument is consumed.
        (void)va_arg(args.ap, void*);
        return true;
    default:
        // No value has been taken from the list at this point, so the arguments of later
        // conversions stay in step.
        return false;
    }
}

// Copies plain text and handles one conversion at a time. Flags, width, precision and size must be
// parsed in that order, each parser leaving p at the first unit it does not know.
template <typename CharT>
std::basic_string<CharT> FormatImpl(const CharT* pszFormat, ArgList& args)
{
    std::basic_string<CharT> out;
    const CharT* p = pszFormat;
    while (*p != 0) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const CharT* start = p++;
        if (*p == '%') {
            out += *p++;
            continue;
        }
        Conversion cv;
        ParseFlags(p, cv);
        ParseWidthAndPrecision(p, cv, args);
        ParseSize(p, cv);
        // Units outside ASCII become 0 before the narrowing. Otherwise U+0164 would shrink to 0x64
        // and pass for the letter "d".
        cv.letter = (*p > 0 && *p < 0x80) ? static_cast<char>(*p) : '\0';
        if (*p != 0 && AppendConversion(out, cv, args)) {
            ++p;
            continue;
        }
        // Not a conversion: the text stands as written.
        out.append(start, static_cast<size_t>(p - start));
        // In "%5y" the "%5" has just been copied and "y" follows here. After a lone "%" at the
        // end, p is already at the terminator and must not move on.
        if (*p != 0)
            out += *p++;
    }
    return out;
}

template <typename CharT>
std::basic_string<CharT> FormatEntry(const CharT* pszFormat, va_list args)
{
    ArgList list;
    // Works on a copy, so the caller's list is not advanced. The caller still has to end its own.
    va_copy(list.ap, args);
    std::basic_string<CharT> text = FormatImpl(pszFormat, list);
    va_end(list.ap);
    return text;
}

} // namespace

std::wstring FormatV(const wchar_t* pszFormat, va_list args)
{
    return FormatEntry(pszFormat, args);
}

std::string FormatV(const char* pszFormat, va_list args)
{
    return FormatEntry(pszFormat, args);
}

std::wstring AnsiToWide(const char* psz, size_t nLength)
{
    // Null gives an empty string whatever nLength says. Otherwise nLength counts bytes and the
    // text is taken as UTF-8.
    if (psz == nullptr)
        return std::wstring();
    return platform::core::Utf8ToWide(std::string_view(psz, nLength));
}

std::string WideToAnsi(const wchar_t* psz, size_t nLength)
{
    if (psz == nullptr)
        return std::string();
    return platform::core::WideToUtf8(std::wstring_view(psz, nLength));
}

bool IsCSpace(wchar_t ch)
{
    // The range from tab to carriage return covers tab, line feed, vertical tab, form feed and
    // carriage return. Wider spaces such as U+00A0 do not count.
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

wchar_t ToCUpper(wchar_t ch)
{
    // Changes the 26 ASCII letters alone, so the result does not depend on a locale and "é" stays
    // as it is.
    return ch >= 'a' && ch <= 'z' ? static_cast<wchar_t>(ch - 'a' + 'A') : ch;
}

wchar_t ToCLower(wchar_t ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<wchar_t>(ch - 'A' + 'a') : ch;
}

} // namespace platform::mfc
