// CStringT::Format: the Windows rules for string and character widths, integer sizes, flags,
// width and precision, the "C" locale, and results of any length.
#include "mfc/CString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Formats values into wide and narrow strings and compares the results with the text Windows would
// give. Many checks go through a variadic helper that packs its arguments into a va_list, hands
// them to FormatV and returns the string by value, so that a format and its result fit in one
// expression. The others call Format or AppendFormat on a string object, where narrow formats,
// existing text or very long results matter. Variadic arguments carry no type, so each one must
// match its specifier in size and kind; this is why many are cast. One test changes the process
// locale and puts it back before it compares anything.
CStringW FormatW(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CStringW s;
    s.FormatV(pszFormat, args);
    va_end(args);
    return s;
}

TEST(StringFormatTest, WideFormatTakesWideLowerAndNarrowUpper)
{
    CStringW s;
    // In a wide format plain %s and %c take wide arguments and the capitals take narrow ones. The
    // prefixes l and w force wide and h forces narrow, whatever the width of the format.
    s.Format(L"%s|%S|%ls|%ws|%hs|%c|%C|%lc|%hc", L"wide", "narrow", L"ls", L"ws", "hs", L'w', 'n',
             L'l', 'h');
    EXPECT_EQ(s, L"wide|narrow|ls|ws|hs|w|n|l|h");
    s.Format(L"%s %S %C", L"\u56fe\u50cf", "\xce\xbcm", '\x41');
    EXPECT_EQ(s, L"\u56fe\u50cf \u03bcm A");
}

TEST(StringFormatTest, NarrowFormatTakesNarrowLowerAndWideUpper)
{
    CStringA s;
    // The plain and capital forms swap meaning in a narrow format, while l and h keep theirs. The
    // wide mu from %lc comes out as its two UTF-8 bytes.
    s.Format("%s|%S|%ls|%hs|%c|%C|%lc", "narrow", L"wide", L"ls", "hs", 'n', L'w', L'\u03bc');
    EXPECT_EQ(s, "narrow|wide|ls|hs|n|w|\xce\xbc");
    s.Format("%S", L"\u56fe");
    EXPECT_EQ(s, "\xe5\x9b\xbe");
}

TEST(StringFormatTest, NullStringPrintsNull)
{
    // Precision and width apply to the placeholder as to any text: %.3s cuts "(null)" to "(nu" and
    // %8s pads its 6 characters with two spaces.
    EXPECT_EQ(FormatW(L"[%s][%S][%.3s][%8s]", static_cast<const wchar_t*>(nullptr),
                      static_cast<const char*>(nullptr), static_cast<const wchar_t*>(nullptr),
                      static_cast<const wchar_t*>(nullptr)),
              L"[(null)][(null)][(nu][  (null)]");
}

TEST(StringFormatTest, IntegerSizesFollowWindows)
{
    EXPECT_EQ(FormatW(L"%I64d|%I64u|%lld|%llu|%I64X", INT64_MIN, UINT64_MAX,
                      static_cast<long long>(-5), 12345678901234ULL, 0xABCDEF0123ULL),
              L"-9223372036854775808|18446744073709551615|-5|12345678901234|ABCDEF0123");
    // "l" is a 32-bit long, as on Windows.
    EXPECT_EQ(FormatW(L"%ld|%lu|%lx|%I32d", static_cast<LONG>(-1), static_cast<DWORD>(0xFFFFFFFF),
                      static_cast<DWORD>(0xABCDEF), -7),
              L"-1|4294967295|abcdef|-7");
    // The value is cut to the named size: 70000 - 65536 = 4464 in 16 bits, 300 - 256 = 44 in 8
    // bits, and 0x1ff keeps ff.
    EXPECT_EQ(FormatW(L"%hd|%hu|%hhd|%hhx", 70000, 70000, 300, 0x1ff), L"4464|4464|44|ff");
    EXPECT_EQ(FormatW(L"%d %i %u %o %x %X", -42, 42, 3000000000u, 8, 255, 255),
              L"-42 42 3000000000 10 ff FF");
    // 2 to the power of 40 does not fit in 32 bits, so a size_t read at the wrong width would
    // show.
    EXPECT_EQ(FormatW(L"%Iu|%zu", static_cast<size_t>(1) << 40, static_cast<size_t>(7)),
              L"1099511627776|7");
}

TEST(StringFormatTest, FlagsWidthAndPrecision)
{
    EXPECT_EQ(
        FormatW(L"[%5d][%-5d][%05d][%+d][% d][%#x][%#o][%.3d]", 42, 42, 42, 42, 42, 255, 8, 7),
        L"[   42][42   ][00042][+42][ 42][0xff][010][007]");
    // A star takes the width from the argument before the value. The negative width -4 means
    // left-justified in 4 columns.
    EXPECT_EQ(FormatW(L"[%*d][%-*d][%*d]", 4, 7, 4, 7, -4, 7), L"[   7][7   ][7   ]");
    // The precision -1 counts as absent, so 0.5 gets the usual six decimals. 2.25 is an exact tie
    // and rounds to the even digit, 2.2. Zero padding goes between the sign and the digits.
    EXPECT_EQ(FormatW(L"[%.*f][%*.*f][%.*f][%08.3f]", 2, 3.14159, 8, 1, 2.25, -1, 0.5, -3.14159),
              L"[3.14][     2.2][0.500000][-003.142]");
    EXPECT_EQ(FormatW(L"[%6s][%-6s][%.2s][%*s][%.*S]", L"ab", L"ab", L"abcdef", 3, L"x", 1, "yz"),
              L"[    ab][ab    ][ab][  x][y]");
    EXPECT_EQ(FormatW(L"[%3c][%-3c]", L'a', L'b'), L"[  a][b  ]");
}

TEST(StringFormatTest, FloatsPointersAndLiterals)
{
    // 2.675 has no exact binary form and is stored slightly below that value, hence 2.67.
    EXPECT_EQ(FormatW(L"%e|%E|%f|%g|%G|%.2f", 12345.678, 12345.678, 0.5, 0.0001, 1e20, 2.675),
              L"1.234568e+04|1.234568E+04|0.500000|0.0001|1E+20|2.67");
    // Pointers print as 16 upper-case hex digits with no 0x prefix.
    EXPECT_EQ(FormatW(L"%p", reinterpret_cast<void*>(0x1234abcd)), L"000000001234ABCD");
    // An unknown specifier and a lone percent sign at the end are copied as they stand.
    EXPECT_EQ(FormatW(L"100%% %y %"), L"100% %y %");
    const float value = 1.5f;
    EXPECT_EQ(FormatW(L"%.2f", static_cast<double>(value)), L"1.50");
}

TEST(StringFormatTest, AppendsAndFormatsOwnText)
{
    CStringW s(L"a");
    s.AppendFormat(L"-%d", 1);
    s.AppendFormat(L"-%s", L"b");
    EXPECT_EQ(s, L"a-1-b");
    // The string's own text as an argument is read before the result replaces it.
    s.Format(L"<%s>", static_cast<const wchar_t*>(s));
    EXPECT_EQ(s, L"<a-1-b>");
}

TEST(StringFormatTest, LongResultsAreNotCut)
{
    const std::wstring longText(100000, L'w');
    CStringW s;
    s.Format(L"%s.", longText.c_str());
    ASSERT_EQ(s.GetLength(), 100001);
    EXPECT_EQ(s.Left(100000), longText.c_str());
    EXPECT_EQ(s.Right(1), L".");
    // One digit in a width of 70000 leaves 69999 spaces, so the padding alone makes the result
    // long.
    s.Format(L"%70000d", 5);
    EXPECT_EQ(s.GetLength(), 70000);
    EXPECT_EQ(s.Right(2), L" 5");
    s.Format(L"%.300f", 1.0);
    // "1." followed by 300 decimals.
    EXPECT_EQ(s.GetLength(), 302);

    CStringA narrow;
    // The temporary strings live until the end of the full expression, so both pointers stay valid
    // during the call.
    narrow.Format("%s%S", std::string(5000, 'n').c_str(), std::wstring(5000, L'w').c_str());
    EXPECT_EQ(narrow.GetLength(), 10000);
}

// Numbers are written with the "C" decimal point while the process locale uses a comma.
TEST(StringFormatTest, DecimalPointIgnoresProcessLocale)
{
    // The name is copied because a later setlocale call may overwrite the returned buffer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed; the comma locale case is skipped";
    char probe[16];
    // Records what the C library prints under this locale. Unless it shows a comma, the results
    // below would prove nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    const std::string localeText = probe;

    CStringW wide;
    wide.Format(L"%.2f|%g|%e", 3.5, 0.25, 1.5);
    CStringA narrow;
    narrow.Format("%.2f", 3.5);
    // Restored before the checks so that later tests in this process run under their former
    // locale.
    std::setlocale(LC_NUMERIC, previous.c_str());

    EXPECT_EQ(localeText, "2,5");
    EXPECT_EQ(wide, L"3.50|0.25|1.500000e+00");
    EXPECT_EQ(narrow, "3.50");
}

} // namespace
