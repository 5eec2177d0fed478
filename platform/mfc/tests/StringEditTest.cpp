// CStringT extraction, search, trimming and replacement at their edges, and value semantics,
// comparisons, buffer access and the conversions between the two widths.
#include "mfc/CString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <functional>
#include <ostream>

namespace {

// One edit: the source text, the operation (which may change the string and returns a number,
// or kNoResult), the text afterwards and the number.
constexpr int kNoResult = INT_MIN;

// One row of the table. The test builds a string from source, applies edit to it and then checks
// both the returned number and the text. The length of expected is measured with wcslen, so an
// expected text cannot hold an embedded null character.
struct EditCase {
    const char* name;
    const wchar_t* source;
    std::function<int(CStringW&)> edit;
    const wchar_t* expected;
    // Edits without a number of their own return kNoResult, which cannot be mistaken for a real
    // answer: the lowest number expected in the table is -1, for a failed search.
    int expectedResult;
};

// GoogleTest prints a parameter with this operator when a case fails. It has to be in the
// namespace of EditCase for argument-dependent lookup to find it.
std::ostream& operator<<(std::ostream& os, const EditCase& c)
{
    return os << c.name;
}

// Makes an edit case that replaces the string by the result of an extraction.
EditCase Extract(const char* name, const wchar_t* source,
                 std::function<CStringW(const CStringW&)> op, const wchar_t* expected)
{
    // The lambda captures op by value because the parameter is gone by the time the case runs: the
    // table is filled during static initialisation and the tests start afterwards.
    return {name, source,
            [op](CStringW& s) {
                // The extraction reads s and returns a separate string before the assignment
                // replaces s, so the shared test body can check the extracted text as if it were
                // an edit in place.
                s = op(s);
                return kNoResult;
            },
            expected, kNoResult};
}

// Makes an edit case for a search, which must leave the string as it was.
EditCase Search(const char* name, const wchar_t* source, std::function<int(const CStringW&)> op,
                int expected)
{
    // Passing source again as the expected text is what checks that a search changes nothing. The
    // number is the index found, or -1.
    return {name, source, [op](CStringW& s) { return op(s); }, source, expected};
}

// Out-of-range arguments are clamped rather than refused. A negative start becomes 0 and the count
// is kept, so Mid(-2, 3) of "abcdef" gives "abc" and Delete(-1, 2) leaves "cdef". In MidHugeCount,
// 2 + INT_MAX would overflow an int, so the count has to be limited without forming that sum. An
// empty search text matches at every position up to the length: 6 is found in "banana", 7 is not.
// Replace and Remove return the number of changes, Insert and Delete the resulting length. Replace
// continues after the inserted text, so "abab" grows only once per match.
const EditCase kEditCases[] = {
    Extract(
        "MidFromStart", L"abcdef", [](auto& s) { return s.Mid(2); }, L"cdef"),
    Extract(
        "MidNegativeStart", L"abcdef", [](auto& s) { return s.Mid(-3); }, L"abcdef"),
    Extract(
        "MidAtEnd", L"abcdef", [](auto& s) { return s.Mid(6); }, L""),
    Extract(
        "MidPastEnd", L"abcdef", [](auto& s) { return s.Mid(10); }, L""),
    Extract(
        "MidCount", L"abcdef", [](auto& s) { return s.Mid(1, 3); }, L"bcd"),
    Extract(
        "MidNegativeStartKeepsCount", L"abcdef", [](auto& s) { return s.Mid(-2, 3); }, L"abc"),
    Extract(
        "MidCountPastEnd", L"abcdef", [](auto& s) { return s.Mid(4, 10); }, L"ef"),
    Extract(
        "MidNegativeCount", L"abcdef", [](auto& s) { return s.Mid(2, -1); }, L""),
    Extract(
        "MidHugeCount", L"abcdef", [](auto& s) { return s.Mid(2, INT_MAX); }, L"cdef"),
    Extract(
        "MidOfEmpty", L"", [](auto& s) { return s.Mid(0, 1); }, L""),
    Extract(
        "LeftZero", L"abcdef", [](auto& s) { return s.Left(0); }, L""),
    Extract(
        "LeftNegative", L"abcdef", [](auto& s) { return s.Left(-1); }, L""),
    Extract(
        "Left", L"abcdef", [](auto& s) { return s.Left(3); }, L"abc"),
    Extract(
        "LeftPastEnd", L"abcdef", [](auto& s) { return s.Left(100); }, L"abcdef"),
    Extract(
        "Right", L"abcdef", [](auto& s) { return s.Right(2); }, L"ef"),
    Extract(
        "RightNegative", L"abcdef", [](auto& s) { return s.Right(-5); }, L""),
    Extract(
        "RightPastEnd", L"abcdef", [](auto& s) { return s.Right(100); }, L"abcdef"),
    Extract(
        "RightOfEmpty", L"", [](auto& s) { return s.Right(3); }, L""),
    Extract(
        "SpanIncluding", L"abcabx", [](auto& s) { return s.SpanIncluding(L"ab"); }, L"ab"),
    Extract(
        "SpanIncludingEmptySet", L"abc", [](auto& s) { return s.SpanIncluding(L""); }, L""),
    Extract(
        "SpanExcluding", L"ab;cd", [](auto& s) { return s.SpanExcluding(L";,"); }, L"ab"),
    Extract(
        "SpanExcludingNone", L"abc", [](auto& s) { return s.SpanExcluding(L";"); }, L"abc"),

    Search(
        "FindChar", L"banana", [](auto& s) { return s.Find(L'a'); }, 1),
    Search(
        "FindCharFromStart", L"banana", [](auto& s) { return s.Find(L'a', 2); }, 3),
    Search(
        "FindCharAtEnd", L"banana", [](auto& s) { return s.Find(L'a', 6); }, -1),
    Search(
        "FindCharNegativeStart", L"banana", [](auto& s) { return s.Find(L'a', -1); }, -1),
    Search(
        "FindCharMissing", L"banana", [](auto& s) { return s.Find(L'z'); }, -1),
    Search(
        "FindSub", L"banana", [](auto& s) { return s.Find(L"an"); }, 1),
    Search(
        "FindSubFromStart", L"banana", [](auto& s) { return s.Find(L"an", 2); }, 3),
    Search(
        "FindSubOverlapsEnd", L"banana", [](auto& s) { return s.Find(L"na", 5); }, -1),
    Search(
        "FindSubLongerThanText", L"ab", [](auto& s) { return s.Find(L"abc"); }, -1),
    Search(
        "FindEmptySub", L"banana", [](auto& s) { return s.Find(L""); }, 0),
    Search(
        "FindEmptySubAtEnd", L"banana", [](auto& s) { return s.Find(L"", 6); }, 6),
    Search(
        "FindEmptySubPastEnd", L"banana", [](auto& s) { return s.Find(L"", 7); }, -1),
    Search(
        "FindInEmpty", L"", [](auto& s) { return s.Find(L"x"); }, -1),
    Search(
        "ReverseFind", L"banana", [](auto& s) { return s.ReverseFind(L'a'); }, 5),
    Search(
        "ReverseFindMissing", L"banana", [](auto& s) { return s.ReverseFind(L'z'); }, -1),
    Search(
        "ReverseFindInEmpty", L"", [](auto& s) { return s.ReverseFind(L'a'); }, -1),
    Search(
        "FindOneOf", L"banana", [](auto& s) { return s.FindOneOf(L"xn"); }, 2),
    Search(
        "FindOneOfEmptySet", L"banana", [](auto& s) { return s.FindOneOf(L""); }, -1),

    {"TrimWhitespace", L"  \t a b \r\n", [](auto& s) { return s.Trim(), kNoResult; }, L"a b",
     kNoResult},
    {"TrimLeftWhitespace", L"  \t a b \r\n", [](auto& s) { return s.TrimLeft(), kNoResult; },
     L"a b \r\n", kNoResult},
    {"TrimRightWhitespace", L"  \t a b \r\n", [](auto& s) { return s.TrimRight(), kNoResult; },
     L"  \t a b", kNoResult},
    {"TrimAllWhitespace", L" \t\v\f ", [](auto& s) { return s.Trim(), kNoResult; }, L"", kNoResult},
    {"TrimEmpty", L"", [](auto& s) { return s.Trim(), kNoResult; }, L"", kNoResult},
    {"TrimChar", L"xxaxbxx", [](auto& s) { return s.Trim(L'x'), kNoResult; }, L"axb", kNoResult},
    {"TrimCharAll", L"xxxx", [](auto& s) { return s.Trim(L'x'), kNoResult; }, L"", kNoResult},
    {"TrimLeftChar", L"xxaxx", [](auto& s) { return s.TrimLeft(L'x'), kNoResult; }, L"axx",
     kNoResult},
    {"TrimRightChar", L"xxaxx", [](auto& s) { return s.TrimRight(L'x'), kNoResult; }, L"xxa",
     kNoResult},
    {"TrimSet", L"xyaYyx", [](auto& s) { return s.Trim(L"xy"), kNoResult; }, L"aY", kNoResult},
    {"TrimSetKeepsInner", L"0.500", [](auto& s) { return s.TrimRight(L"0"), kNoResult; }, L"0.5",
     kNoResult},
    {"TrimSetAll", L"xyyx", [](auto& s) { return s.TrimLeft(L"xy"), kNoResult; }, L"", kNoResult},

    {"ReplaceMultiple", L"aaaa", [](auto& s) { return s.Replace(L"aa", L"b"); }, L"bb", 2},
    {"ReplaceByEmpty", L"abcabc", [](auto& s) { return s.Replace(L"bc", L""); }, L"aa", 2},
    {"ReplaceByNull", L"abcabc", [](auto& s) { return s.Replace(L"bc", nullptr); }, L"aa", 2},
    {"ReplaceEmptyOld", L"abc", [](auto& s) { return s.Replace(L"", L"x"); }, L"abc", 0},
    {"ReplaceMissing", L"abc", [](auto& s) { return s.Replace(L"x", L"y"); }, L"abc", 0},
    {"ReplaceByContaining", L"abab", [](auto& s) { return s.Replace(L"ab", L"abab"); }, L"abababab",
     2},
    {"ReplaceLonger", L"a.b.c", [](auto& s) { return s.Replace(L".", L"::"); }, L"a::b::c", 2},
    {"ReplaceWhole", L"abc", [](auto& s) { return s.Replace(L"abc", L""); }, L"", 1},
    {"ReplaceChar", L"banana", [](auto& s) { return s.Replace(L'a', L'o'); }, L"bonono", 3},
    {"ReplaceCharBySame", L"banana", [](auto& s) { return s.Replace(L'a', L'a'); }, L"banana", 0},
    {"RemoveChar", L"banana", [](auto& s) { return s.Remove(L'a'); }, L"bnn", 3},
    {"RemoveMissing", L"banana", [](auto& s) { return s.Remove(L'z'); }, L"banana", 0},
    {"InsertNegative", L"abc", [](auto& s) { return s.Insert(-5, L"x"); }, L"xabc", 4},
    {"InsertPastEnd", L"abc", [](auto& s) { return s.Insert(100, L'x'); }, L"abcx", 4},
    {"InsertMiddle", L"abc", [](auto& s) { return s.Insert(1, L"--"); }, L"a--bc", 5},
    {"DeletePastEnd", L"abcdef", [](auto& s) { return s.Delete(2, 100); }, L"ab", 2},
    {"DeleteNegativeIndex", L"abcdef", [](auto& s) { return s.Delete(-1, 2); }, L"cdef", 4},
    {"DeleteFromEnd", L"abcdef", [](auto& s) { return s.Delete(10, 1); }, L"abcdef", 6},
    {"DeleteNegativeCount", L"abcdef", [](auto& s) { return s.Delete(1, -3); }, L"abcdef", 6},
};

class StringEditTest : public ::testing::TestWithParam<EditCase> {};

// Runs once for each row of kEditCases. The number is checked first because that call is also what
// performs the edit; the two checks after it look at the string it leaves behind.
TEST_P(StringEditTest, GivesTextAndResult)
{
    const EditCase& c = GetParam();
    CStringW s(c.source);
    EXPECT_EQ(c.edit(s), c.expectedResult);
    EXPECT_STREQ(static_cast<const wchar_t*>(s), c.expected);
    // The text comparison stops at the first null character and cannot see the stored length.
    // Comparing GetLength as well catches an edit that moves the terminator but leaves an old
    // length, or the reverse.
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::wcslen(c.expected)));
}

// The last argument turns the row's name into the test's suffix, as in
// StringEdits/StringEditTest.GivesTextAndResult/MidAtEnd. GoogleTest needs these names to be
// unique and made of letters, digits and underscores, so a new row must follow that.
INSTANTIATE_TEST_SUITE_P(StringEdits, StringEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(StringValueTest, ConstructsFromEveryForm)
{
    // The cast states the width of the null pointer, since a CStringW can be built from wide or
    // narrow text. A null source gives an empty string.
    EXPECT_TRUE(CStringW(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CStringA(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_EQ(CStringW(L'x', 3), L"xxx");
    EXPECT_TRUE(CStringW(L'x', 0).IsEmpty());
    // A negative repeat count is treated like zero.
    EXPECT_TRUE(CStringW(L'x', -2).IsEmpty());
    // With no terminator in the array, the constructor has to rely on the length it is given.
    // Searching for the end of the text would read past the third element.
    const wchar_t unterminated[3] = {L'a', L'b', L'c'};
    EXPECT_EQ(CStringW(unterminated, 2), L"ab");
    EXPECT_TRUE(CStringW(unterminated, 0).IsEmpty());
    // A null pointer wins over the length: nothing is read and the string is empty, although 5
    // characters were announced.
    EXPECT_TRUE(CStringW(static_cast<const wchar_t*>(nullptr), 5).IsEmpty());
}

TEST(StringValueTest, CopiesAreIndependent)
{
    CStringW a(L"abc");
    CStringW b(a);
    // Both strings are changed after the copy, b in place and a by growing, so a buffer still
    // shared between them would show up in one of the two checks.
    b.SetAt(0, L'x');
    a += L"d";
    EXPECT_EQ(a, L"abcd");
    EXPECT_EQ(b, L"xbc");
    // Here the source of the append is the buffer that has to grow. The old text must stay
    // readable until it is copied, or the second half of "abcdabcd" would be wrong.
    a += a;
    EXPECT_EQ(a, L"abcdabcd");
    // The source points into the string's own buffer, 4 characters in. The assignment must cope
    // with this overlap and must not release or overwrite the text before reading it.
    a = static_cast<const wchar_t*>(a) + 4;
    EXPECT_EQ(a, L"abcd");
}

TEST(StringValueTest, ConcatenatesEveryCombination)
{
    const CStringW s(L"mid");
    EXPECT_EQ(s + s, L"midmid");
    EXPECT_EQ(s + L"!", L"mid!");
    EXPECT_EQ(L"<" + s, L"<mid");
    EXPECT_EQ(s + L'#', L"mid#");
    EXPECT_EQ(L'#' + s, L"#mid");
    CStringW t;
    t += L'a';
    // Appending a null pointer adds nothing, so only the letter from the line before remains.
    t += static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(t, L"a");
}

TEST(StringValueTest, ComparesByCodeAndFoldsOnlyAscii)
{
    const CStringW abc(L"abc");
    EXPECT_TRUE(abc == L"abc");
    EXPECT_TRUE(L"abc" == abc);
    EXPECT_TRUE(abc != L"abd");
    EXPECT_TRUE(abc < L"abd");
    EXPECT_TRUE(L"ab" < abc);
    EXPECT_TRUE(abc > CStringW(L"ab"));
    // Compare gives exactly -1, 0 or 1, not just a number with the right sign, so callers may test
    // for equality with these values.
    EXPECT_EQ(abc.Compare(L"abd"), -1);
    EXPECT_EQ(abc.Compare(L"abc"), 0);
    // Null ranks as an empty string, which sorts before "abc".
    EXPECT_EQ(abc.Compare(nullptr), 1);
    EXPECT_EQ(abc.Compare(L"ab"), 1);
    EXPECT_EQ(CStringW(L"ABC").CompareNoCase(L"abc"), 0);
    EXPECT_EQ(CStringW(L"ABC").CompareNoCase(L"abd"), -1);
    // After folding, the first two letters are equal, so the longer string is the greater one.
    EXPECT_EQ(CStringW(L"abc").CompareNoCase(L"AB"), 1);
    // The "C" locale folds no letter outside ASCII.
    EXPECT_NE(CStringW(L"\u00c9").CompareNoCase(L"\u00e9"), 0);
    EXPECT_EQ(CStringW(L"b").Collate(L"a"), 1);
    // 8-bit strings compare bytes as unsigned, so UTF-8 text sorts after ASCII.
    EXPECT_LT(CStringA("z").Compare("\xc2\xb5"), 0);
}

TEST(StringValueTest, ChangesCaseAndOrder)
{
    CStringW s(L"aBc\u03bcm1");
    // Only ASCII letters change. The Greek mu, U+03BC, stays as it is, although Unicode has a
    // capital form for it.
    EXPECT_EQ(s.MakeUpper(), L"ABC\u03bcM1");
    EXPECT_EQ(s.MakeLower(), L"abc\u03bcm1");
    // The three calls work in place, one after the other, so the text reversed here is the
    // lower-case result of the call before.
    EXPECT_EQ(s.MakeReverse(), L"1m\u03bccba");
    CStringW empty;
    EXPECT_TRUE(empty.MakeReverse().IsEmpty());
}

TEST(StringValueTest, BadIndexIsRefused)
{
    CStringW s(L"ab");
    EXPECT_EQ(s.GetAt(1), L'b');
    EXPECT_EQ(s[0], L'a');
    // Index 2 equals the length, the first position that SetAt refuses. In a debug build the macro
    // expects the process to die; with NDEBUG it simply runs the statement, and the string must
    // then survive it.
    EXPECT_DEBUG_DEATH(s.SetAt(2, L'x'), "");
    EXPECT_DEBUG_DEATH(s.SetAt(-1, L'x'), "");
#ifdef NDEBUG
    // In a release build a bad read yields 0 rather than memory outside the text.
    EXPECT_EQ(s.GetAt(2), 0);
    EXPECT_EQ(s[-1], 0);
    // Also confirms that the two refused SetAt calls above wrote nothing.
    EXPECT_EQ(s, L"ab");
#else
    // The death happens in a child process, so the test itself goes on.
    EXPECT_DEATH(s.GetAt(2), "");
#endif
}

TEST(StringBufferTest, WritesThroughBufferAndReleases)
{
    CStringW s(L"abc");
    // Asks for room for 10 characters beside the terminator and keeps the current text at the
    // front.
    wchar_t* p = s.GetBuffer(10);
    EXPECT_STREQ(p, L"abc");
    std::wcscpy(p, L"0123456789");
    // Without an argument the length is found by looking for the terminator. Until this call the
    // stored length does not follow what was written through p.
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"0123456789");
    EXPECT_EQ(s.GetLength(), 10);

    // A larger request may move the text, so the pointer is fetched again instead of being reused.
    p = s.GetBuffer(20);
    std::wcscpy(p, L"ab");
    // An explicit -1 also means "measure the text", giving length 2 in a buffer of 20.
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s, L"ab");

    p = s.GetBuffer(8);
    std::wcscpy(p, L"abcdefgh");
    // An explicit length cuts the text there, although 8 characters were written.
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, L"abc");
}

TEST(StringBufferTest, KeepsTextWhenNothingIsWritten)
{
    CStringW s(L"abc");
    s.GetBuffer(0);
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"abc");
    s.GetBuffer(50);
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"abc");
    // A length past the buffer is cut to it.
    s.GetBuffer(4);
    s.ReleaseBuffer(100);
    // Only 4 characters were asked for, so 100 becomes 4. Nothing wrote the fourth one, which is
    // why the next check looks at the first three alone.
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.Left(3), L"abc");
}

TEST(StringBufferTest, SetLengthGivesExactBuffer)
{
    CStringA s;
    // The length is 3 at once, before any character is written, and the terminator already stands
    // at index 3.
    char* p = s.GetBufferSetLength(3);
    EXPECT_EQ(s.GetLength(), 3);
    p[0] = 'x';
    p[1] = 'y';
    p[2] = 'z';
    EXPECT_EQ(p[3], '\0');
    s.ReleaseBuffer();
    EXPECT_EQ(s, "xyz");
    char* shortened = s.GetBufferSetLength(1);
    // Getting the same pointer back shows that locking does not move the text.
    EXPECT_EQ(s.LockBuffer(), shortened);
    s.UnlockBuffer();
    EXPECT_EQ(s, "x");
}

TEST(StringConversionTest, RoundTripsChineseAndMicro)
{
    // Five Chinese characters of three bytes each, a space, a two-byte mu and an "m": 19 bytes
    // that become 8 wide characters.
    const char* utf8 = "\xe5\x9b\xbe\xe5\x83\x8f\xe5\xb7\xb2\xe4\xbf\x9d\xe5\xad\x98 \xce\xbcm";
    const wchar_t* wide = L"\u56fe\u50cf\u5df2\u4fdd\u5b58 \u03bcm";
    const CStringW fromNarrow(utf8);
    EXPECT_EQ(fromNarrow, wide);
    const CStringA fromWide(wide);
    EXPECT_EQ(fromWide, utf8);
    EXPECT_EQ(CStringA(fromNarrow), utf8);
    EXPECT_EQ(CStringW(fromWide), wide);
    // The count is in source bytes, not characters. Three bytes cover the two-byte mu and the "m",
    // and the last mu is left out.
    EXPECT_EQ(CStringW("\xce\xbcm\xce\xbc", 3), L"\u03bcm");

    CStringW assigned;
    assigned = "\xce\xbcm";
    EXPECT_EQ(assigned, L"\u03bcm");
    CStringA narrow;
    narrow = L"\u03bcm";
    // The length of a narrow string counts bytes: two for the mu and one for the "m".
    EXPECT_EQ(narrow.GetLength(), 3);
}

TEST(StringConversionTest, IllFormedBytesBecomeReplacementCharacter)
{
    // The byte 0xff never occurs in UTF-8. It becomes one U+FFFD while its neighbours are kept.
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(CStringW("a\xff"
                       "b"),
              L"a\ufffd"
              L"b");
    // These are the first two bytes of a three-byte sequence. The cut-off sequence gives one
    // replacement character, not one per byte.
    EXPECT_EQ(CStringW("\xe5\x9b"), L"\ufffd");
}

} // namespace
