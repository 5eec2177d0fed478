// Code-page conversion: the length rules and ill-formed input.
#include "win32/error.h"
#include "win32/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks conversion in both directions between multibyte text and wide strings. Conversion to wide
// is table-driven: each ToWideCase holds one call with its expected result, error and text, and a
// single parameterized body runs them all against a buffer filled with a marker character. The
// other direction is one sequential test that reuses a buffer. The expected counts treat a
// character beyond U+FFFF as one wchar_t, so they presume a 32-bit wchar_t.
struct ToWideCase {
    const char* label;
    UINT codePage;
    DWORD flags;
    std::string source;
    int sourceLength; // -1: null-terminated
    int targetSize;
    int result;
    DWORD error;          // when result is 0
    std::wstring written; // when result is not 0 and targetSize is not 0
};

// GoogleTest finds this overload by argument lookup and prints the label in place of the struct's
// raw bytes.
void PrintTo(const ToWideCase& c, std::ostream* os)
{
    *os << c.label;
}

class CodePageToWide : public ::testing::TestWithParam<ToWideCase> {};

TEST_P(CodePageToWide, FollowsTheLengthRules)
{
    const ToWideCase& c = GetParam();
    std::wstring target(16, L'#');
    // Clears any error left by an earlier case, so the error check below sees only this call's.
    SetLastError(ERROR_SUCCESS);
    // A target size of 0 goes with a null target, which makes the call a size query.
    int result = MultiByteToWideChar(c.codePage, c.flags, c.source.c_str(), c.sourceLength,
                                     c.targetSize ? target.data() : nullptr, c.targetSize);
    EXPECT_EQ(result, c.result);
    if (result == 0) {
        EXPECT_EQ(GetLastError(), c.error);
    }
    if (result > 0 && c.targetSize > 0) {
        EXPECT_EQ(target.substr(0, size_t(result)), c.written);
        // The marker behind the last character must survive, which shows that nothing was written
        // past the reported length, not even a terminator.
        EXPECT_EQ(target[size_t(result)], L'#');
    }
}

// The characters take 1, 2, 3 and 4 bytes, 10 in all. A source length of 6 therefore ends right
// after the euro sign and gives 3 characters, and length -1 gives 4 plus the null, 5.
const std::string kMixed = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"; // A ä € 😀

// The label becomes part of the test name, so it must be unique and made of letters and digits.
// Where a hex escape is followed by b, the literal is split, because b would be read as another
// hex digit.
INSTANTIATE_TEST_SUITE_P(
    CodePage, CodePageToWide,
    ::testing::Values(
        ToWideCase{"TerminatedCountsTheNull", CP_UTF8, 0, kMixed, -1, 16, 5, 0,
                   std::wstring(L"A\u00E4\u20AC\U0001F600") + L'\0'},
        ToWideCase{"ExplicitLengthAddsNoNull", CP_ACP, 0, kMixed, 6, 16, 3, 0, L"A\u00E4\u20AC"},
        ToWideCase{"SizeQuery", CP_OEMCP, 0, kMixed, -1, 0, 5, 0, L""},
        ToWideCase{"TooSmall", CP_UTF8, 0, kMixed, -1, 4, 0, ERROR_INSUFFICIENT_BUFFER, L""},
        ToWideCase{"ExactFit", CP_UTF8, 0, kMixed, -1, 5, 5, 0,
                   std::wstring(L"A\u00E4\u20AC\U0001F600") + L'\0'},
        ToWideCase{"IllFormedBecomesReplacement", CP_UTF8, 0,
                   "a\xFF"
                   "b",
                   3, 16, 3, 0, L"a\uFFFDb"},
        ToWideCase{"CutSequenceBecomesReplacement", CP_UTF8, 0, "a\xE2\x82", 3, 16, 2, 0,
                   L"a\uFFFD"},
        ToWideCase{"IllFormedRefused", CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC0\xAF", 3, 16, 0,
                   ERROR_NO_UNICODE_TRANSLATION, L""},
        ToWideCase{"WellFormedAccepted", CP_UTF8, MB_ERR_INVALID_CHARS, kMixed, 10, 16, 4, 0,
                   L"A\u00E4\u20AC\U0001F600"},
        ToWideCase{"ZeroSourceLength", CP_UTF8, 0, "abc", 0, 16, 0, ERROR_INVALID_PARAMETER, L""},
        ToWideCase{"NegativeSourceLength", CP_UTF8, 0, "abc", -2, 16, 0, ERROR_INVALID_PARAMETER,
                   L""},
        ToWideCase{"UnknownCodePage", 1252, 0, "abc", -1, 16, 0, ERROR_INVALID_PARAMETER, L""},
        ToWideCase{"PrecomposedOnAnsi", CP_ACP, MB_PRECOMPOSED, "abc", 3, 16, 3, 0, L"abc"},
        ToWideCase{"PrecomposedOnUtf8", CP_UTF8, MB_PRECOMPOSED, "abc", 3, 16, 0,
                   ERROR_INVALID_FLAGS, L""}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(CodePageToMultiByte, LengthRulesDefaultCharactersAndInvalidValues)
{
    const wchar_t* text = L"A\u00E4\U0001F600";
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    // 1 + 2 + 4 bytes and the null make 8; the size query must report what the real conversion
    // then writes.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 8);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, 16, nullptr, nullptr), 8);
    EXPECT_STREQ(buffer, "A\xC3\xA4\xF0\x9F\x98\x80");
    std::memset(buffer, '#', sizeof(buffer));
    // Two characters, A and ä, take 3 bytes. With an explicit length no null is added, so the
    // marker at index 3 remains.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, buffer, 16, nullptr, nullptr), 3);
    EXPECT_EQ(buffer[3], '#');
    // One byte short of the 8 needed, so the call fails instead of truncating.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, 7, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // The ANSI code page takes a default character but never needs it; UTF-8 refuses one.
    BOOL usedDefault = TRUE;
    // usedDefault starts as TRUE, so finding FALSE proves that the call wrote it.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, 16, "?", &usedDefault), 8);
    EXPECT_EQ(usedDefault, FALSE);
    // The flag pointer alone is enough for UTF-8 to refuse the call, even without a default
    // character.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, 16, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    const wchar_t lone[] = {L'a', wchar_t(0xD800), L'b', 0};
    // The surrogate becomes U+FFFD, which is 3 bytes: 1 + 3 + 1 and the null make 6.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, -1, buffer, 16, nullptr, nullptr), 6);
    EXPECT_STREQ(buffer, "a\xEF\xBF\xBD"
                         "b");
    EXPECT_EQ(
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, buffer, 16, nullptr, nullptr),
        0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, buffer, 16, nullptr, nullptr), 0);
    // Differs from the error checked just before, so a stale value would not pass.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
