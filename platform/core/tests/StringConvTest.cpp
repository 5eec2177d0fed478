// UTF-8 / UTF-16 / wide conversions, including the texts the system stores.
#include "core/StringConv.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::core;

TEST(StringConv, RoundTripsChineseMicroAndAstralText)
{
    const std::wstring text = L"\x6d4b\x91cf \x03bcm \U0001F600 abc";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf16ToWide(WideToUtf16(text)), text);
    EXPECT_EQ(Utf16LeBytesToWide(WideToUtf16LeBytes(text)), text);
    EXPECT_EQ(WideToUtf8(L"\x03bcm"), "\xce\xbcm");
    EXPECT_EQ(WideToUtf16(L"\U0001F600"), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(WideToUtf16LeBytes(L"A\x6d4b"), std::string("A\0\x4b\x6d", 4));
}

TEST(StringConv, IllFormedInputBecomesReplacementCharacters)
{
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"\xff", L"\xfffd"},         // not a lead byte
        {"\xc3", L"\xfffd"},         // truncated two-byte sequence
        {"\xe6\xb5", L"\xfffd"},     // truncated three-byte sequence
        {"\xc0\xaf", L"\xfffd"},     // overlong slash
        {"\xed\xa0\x80", L"\xfffd"}, // encoded surrogate
        {"a\xe6\xb5z", L"a\xfffdz"}, // resynchronises on the next byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
        EXPECT_FALSE(IsValidUtf8(c.utf8)) << c.utf8;
    }
    for (const char* valid : {"", "abc", "\xce\xbcm", "\xef\xbf\xbd", "\xf0\x9f\x98\x80"})
        EXPECT_TRUE(IsValidUtf8(valid)) << valid;
    EXPECT_EQ(Utf16ToWide(std::u16string{0xD800, u'x'}), L"\xfffdx");
    EXPECT_EQ(Utf16ToWide(std::u16string{0xDC00}), L"\xfffd");
    EXPECT_EQ(Utf16LeBytesToWide(std::string("A\0B", 3)), L"A"); // odd trailing byte ignored
}

} // namespace
