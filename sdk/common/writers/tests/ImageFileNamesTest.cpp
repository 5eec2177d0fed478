// The GigE library's picture names: extensions kept or appended, and the length limit.
#include "writers/ImageFiles.h"

#include "core/StringConv.h"

#include <gtest/gtest.h>

namespace {

using writers::ImageFileType;

// Feeds a table of names and picture types to NameWithImageExtension and compares the complete
// result. Each NameCase becomes one parameterised test, and a separate test probes the length
// limit from both sides.
struct NameCase {
    ImageFileType type;
    const wchar_t* name;
    const wchar_t* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages;
// without it the struct would appear as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << platform::core::WideToUtf8(c.name);
}

class ImageFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ImageFileNameTest, KeepsAnAcceptedEndingOrAppendsTheTypesExtension)
{
    std::wstring result;
    ASSERT_TRUE(writers::NameWithImageExtension(GetParam().name, GetParam().type, &result));
    EXPECT_EQ(result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ImageFileNameTest,
    testing::Values(NameCase{ImageFileType::Bmp, L"/shots/a", L"/shots/a.bmp"},
                    NameCase{ImageFileType::Bmp, L"/shots/a.BMP", L"/shots/a.BMP"},
                    NameCase{ImageFileType::Bmp, L"/shots/a.Bmp", L"/shots/a.Bmp.bmp"},
                    NameCase{ImageFileType::Jpeg, L"a.jpeg", L"a.jpeg"},
                    NameCase{ImageFileType::Jpeg, L"a.JPG", L"a.JPG"},
                    NameCase{ImageFileType::Jpeg, L"a.bmp", L"a.bmp.jpg"},
                    NameCase{ImageFileType::Tiff, L"a.TIFF", L"a.TIFF"},
                    NameCase{ImageFileType::Tiff, L"a.tif", L"a.tif"},
                    NameCase{ImageFileType::Tiff, L"a", L"a.tif"},
                    NameCase{ImageFileType::Png, L"a.PNG", L"a.PNG"},
                    NameCase{ImageFileType::Png, L"", L".png"}));

TEST(ImageFileNameLimitTest, NamesPastTwoHundredFiftyNineCharactersAreRefused)
{
    std::wstring result = L"unchanged";
    // 255 characters plus the four of .png make exactly 259, the longest result accepted.
    EXPECT_TRUE(
        writers::NameWithImageExtension(std::wstring(255, L'a'), ImageFileType::Png, &result));
    EXPECT_EQ(result.size(), 259u);
    result = L"unchanged";
    // 256 + 4 = 260 is refused, and the output string must keep its old value.
    EXPECT_FALSE(
        writers::NameWithImageExtension(std::wstring(256, L'a'), ImageFileType::Png, &result));
    EXPECT_EQ(result, L"unchanged");
    // The limit applies to the finished name: here .bmp is already present and nothing is added,
    // so 255 + 4 = 259 still passes.
    EXPECT_TRUE(writers::NameWithImageExtension(std::wstring(255, L'a') + L".bmp",
                                                ImageFileType::Bmp, &result));
    EXPECT_FALSE(writers::NameWithImageExtension(std::wstring(256, L'a') + L".bmp",
                                                 ImageFileType::Bmp, &result));
}

} // namespace
