// Archive strings: the byte images of both forms at every length-prefix boundary, loading
// either form into either string type, and corrupt or truncated input.
#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace archive_test;

struct LengthCase {
    int nLength;
    Bytes prefix; // the length prefix, without the wide marker
};

// A length below 255 takes one byte. From 255 on, FF is followed by a WORD, and from 65534 on by
// the WORD FFFF and a DWORD: 65534 itself would be the WORD FFFE, which after FF is the wide
// marker. 70000 is 0x00011170, so its last four bytes are 70 11 01 00.
const LengthCase kLengthCases[] = {
    {0, {0x00}},
    {254, {0xFE}},
    {255, {0xFF, 0xFF, 0x00}},
    {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
};

const Bytes kWideMarker = {0xFF, 0xFE, 0xFF};

// Printable ASCII text of the given length, the same in both forms.
CStringA AsciiText(int nLength)
{
    CStringA text;
    for (int i = 0; i < nLength; ++i)
        text += static_cast<char>('A' + i % 26);
    return text;
}

// The zero high byte is right only for ASCII, which is what AsciiText makes.
Bytes Utf16Le(const CStringA& ascii)
{
    Bytes bytes;
    for (int i = 0; i < ascii.GetLength(); ++i) {
        bytes.push_back(static_cast<unsigned char>(ascii[i]));
        bytes.push_back(0);
    }
    return bytes;
}

Bytes Raw(const CStringA& text)
{
    return Bytes(text.GetString(), text.GetString() + text.GetLength());
}

class ArchiveStringImage : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ArchiveStringImage, EightBitFormIsPrefixThenBytes)
{
    const LengthCase& c = GetParam();
    const CStringA text = AsciiText(c.nLength);
    const Bytes image = Store([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(image, c.prefix + Raw(text));

    // The old contents make the length 0 case prove that loading an empty string clears its
    // target.
    CStringA asA("old");
    CStringW asW(L"old");
    Load(image, [&](CArchive& ar) { ar >> asA; });
    Load(image, [&](CArchive& ar) { ar >> asW; });
    EXPECT_TRUE(asA == text);
    EXPECT_TRUE(asW == CStringW(text));
}

TEST_P(ArchiveStringImage, WideFormIsMarkerPrefixThenUtf16)
{
    const LengthCase& c = GetParam();
    const CStringA ascii = AsciiText(c.nLength);
    const CStringW text(ascii);
    const Bytes image = Store([&](CArchive& ar) { ar << text; });
    // The prefix counts UTF-16 units, not bytes: length 254 keeps the prefix FE but is followed by
    // 508 bytes.
    EXPECT_EQ(image, kWideMarker + c.prefix + Utf16Le(ascii));

    CStringA asA;
    CStringW asW;
    Load(image, [&](CArchive& ar) { ar >> asW; });
    Load(image, [&](CArchive& ar) { ar >> asA; });
    EXPECT_TRUE(asW == text);
    EXPECT_TRUE(asA == ascii);
}

INSTANTIATE_TEST_SUITE_P(LengthPrefixes, ArchiveStringImage, ::testing::ValuesIn(kLengthCases),
                         [](const ::testing::TestParamInfo<LengthCase>& param) {
                             // The length becomes part of the test's name, so two cases of the
                             // same length would clash.
                             return "Length" + std::to_string(param.param.nLength);
                         });

TEST(ArchiveString, LiteralsTakeTheFormOfTheirWidth)
{
    const Bytes image = Store([](CArchive& ar) { ar << L"ab" << "c"; });
    EXPECT_EQ(image, (Bytes{0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 'b', 0x00, 0x01, 'c'}));
}

TEST(ArchiveString, NonAsciiTextConvertsBetweenTheForms)
{
    // Astral characters count two UTF-16 units in the stored length.
    const CStringW wide(L"\x03bcm \x6d4b\U0001F600");
    const Bytes image = Store([&](CArchive& ar) { ar << wide; });
    // Five characters, but length 6: U+1F600 is the pair D83D DE00, stored as 3D D8 00 DE. In
    // UTF-8 the same text takes 2 + 1 + 1 + 3 + 4 = 11 bytes.
    const Bytes expected = {0xFF, 0xFE, 0xFF, 0x06, 0xBC, 0x03, 0x6D, 0x00,
                            0x20, 0x00, 0x4B, 0x6D, 0x3D, 0xD8, 0x00, 0xDE};
    EXPECT_EQ(image, expected);
    CStringA utf8;
    Load(image, [&](CArchive& ar) { ar >> utf8; });
    EXPECT_TRUE(utf8 == "\xce\xbcm \xe6\xb5\x8b\xf0\x9f\x98\x80");
    CStringW back;
    Load(image, [&](CArchive& ar) { ar >> back; });
    EXPECT_TRUE(back == wide);

    // A lone surrogate in a wide archive becomes U+FFFD.
    CStringW decoded;
    const Bytes loneSurrogate = {0xFF, 0xFE, 0xFF, 0x02, 0x00, 0xD8, 'a', 0x00};
    Load(loneSurrogate, [&](CArchive& ar) { ar >> decoded; });
    // The literal is split because a hex escape takes in as many hex digits as follow it, and a is
    // one.
    EXPECT_TRUE(decoded == L"\xfffd"
                           L"a");
}

// 8-bit text read as wide text: UTF-8 when it is valid UTF-8, else the Chinese code page
// (GB18030) in which older files stored their labels.
TEST(ArchiveString, EightBitTextIsUtf8OrTheChineseCodePage)
{
    struct Case {
        Bytes text;
        const wchar_t* expected;
        const char* what;
    };
    // The second row is valid UTF-8 that itself decodes to U+FFFD, so finding that character in a
    // result does not prove that the text was not UTF-8. In the last two rows one U+FFFD stands
    // for the bad byte and the good characters around it are kept.
    const Case cases[] = {
        {{0xCE, 0xBC, 'm'}, L"\x03bcm", "valid UTF-8"},
        {{0xEF, 0xBF, 0xBD}, L"\xfffd", "a real replacement character in UTF-8"},
        {{0xB2, 0xE2, 0xC1, 0xBF, 0xB1, 0xEA, 0xB1, 0xBE},
         L"\x6d4b\x91cf\x6807\x672c",
         "a label in the Chinese code page"},
        {{'a', 0xB1, 0xEA, '1'},
         L"a\x6807"
         L"1",
         "Chinese between ASCII"},
        {{0x81, 0x30, 0x81, 0x30}, L"\x0080", "a four-byte sequence"},
        {{0xB2, 0xE2, 0xFF, 'x'}, L"\x6d4b\xfffdx", "a byte that starts no character"},
        {{'x', 0xB2}, L"x\xfffd", "a sequence cut at the end"},
    };
    for (const Case& c : cases) {
        // A single prefix byte is enough only for texts under 255 bytes.
        Bytes image = {static_cast<BYTE>(c.text.size())};
        image.insert(image.end(), c.text.begin(), c.text.end());
        CStringW decoded;
        Load(image, [&](CArchive& ar) { ar >> decoded; });
        EXPECT_TRUE(decoded == c.expected) << c.what;
    }
}

TEST(ArchiveString, EveryCutOfARecordRaisesEndOfFile)
{
    const Bytes record = Store([](CArchive& ar) {
        ar << 3 << CStringW(L"\x03bcm") << 2.5f << CStringA("abc") << 1.0 << static_cast<WORD>(9);
    });
    // The record is 30 bytes: 4, then 8 for marker, prefix and two units, 4, then 4 for prefix and
    // abc, 8 and 2. The cuts run from 0 to 29 and so also fall inside the marker and the values;
    // the full record is left out because it loads without an exception.
    for (size_t nCut = 0; nCut < record.size(); ++nCut) {
        const Bytes truncated(record.begin(), record.begin() + nCut);
        const int cause = ArchiveCause([&] {
            Load(truncated, [](CArchive& ar) {
                int i;
                CStringW w;
                float f;
                CStringA a;
                double d;
                WORD word;
                ar >> i >> w >> f >> a >> d >> word;
            });
        });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << nCut;
    }
}

TEST(ArchiveString, LengthsBeyondTheDataAreRefused)
{
    struct Case {
        const char* name;
        Bytes image;
        int cause;
    };
    // The claimed lengths are, in order, 0xFFFFFFFE bytes, 0x7FFFFFFE units, 0x1000 units, 3 bytes
    // with two present, and 0xFFFFFFFF, which is refused as a bad index and not as missing data.
    // Doubling 0x7FFFFFFE units gives 0xFFFFFFFC bytes, past the signed 32-bit range.
    const Case cases[] = {
        {"8-bit DWORD length",
         {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'},
         CArchiveException::endOfFile},
        {"wide DWORD length",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'a', 0},
         CArchiveException::endOfFile},
        {"wide WORD length",
         {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x10, 'a', 0},
         CArchiveException::endOfFile},
        {"one byte short", {0x03, 'a', 'b'}, CArchiveException::endOfFile},
        {"reserved DWORD length",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},
         CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        for (bool bWide : {false, true}) {
            const int cause = ArchiveCause([&] {
                Load(c.image, [&](CArchive& ar) {
                    if (bWide) {
                        CStringW text;
                        ar >> text;
                    } else {
                        CStringA text;
                        ar >> text;
                    }
                });
            });
            EXPECT_EQ(cause, c.cause) << c.name << (bWide ? " into CStringW" : " into CStringA");
        }
    }
}

// A file that cannot tell its length, like a pipe: the archive then reads a string in
// chunks and stops where the data ends.
class CStreamFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    ULONGLONG GetLength() const override { AfxThrowNotSupportedException(); }
};

TEST(ArchiveString, HugeLengthFromAFileOfUnknownLengthEndsWithTheData)
{
    // Marker, FF, FFFF and the DWORD 0x10000000: the string claims 268435456 units, or 512 MiB,
    // while only 100000 bytes follow.
    Bytes image = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10};
    image.resize(image.size() + 100000, 'a');
    CStreamFile file(image.data(), static_cast<UINT>(image.size()));
    const int cause = ArchiveCause([&] {
        CArchive ar(&file, CArchive::load);
        CStringW text;
        ar >> text;
    });
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    // The position is 100010, the ten header bytes and the text, so the load failed only after
    // reaching the real end.
    EXPECT_EQ(file.GetPosition(), image.size());
    // The vector owns the bytes, so the pointer Detach returns is not freed here, unlike in Load,
    // whose block comes from malloc.
    file.Detach();
}

} // namespace
