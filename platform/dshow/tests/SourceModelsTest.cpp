// Which simulated sources a list or a settings file plugs in.
#include "DshowTestSupport.h"

#include "testsupport/TempDir.h"

namespace {

using platform::dshow::kDefaultVendorSet;
using platform::dshow::ParseSourceList;
using platform::dshow::SourceModel;

// The same GUID that the set= key is given below. The text here has no braces, while the key
// requires them.
constexpr GUID kFifthSet = platform::core::GuidFromText("1F8D9500-AB21-48FE-BEAB-519EBAED4B67");

// SIZE has no comparison operator, so the members are compared one by one. The order matters, and
// the check of the lengths keeps the index into b in range.
bool SameSizes(const std::vector<SIZE>& a, const std::vector<std::pair<int, int>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].cx != b[i].first || a[i].cy != b[i].second)
            return false;
    return true;
}

TEST(SourceModelsTest, AnEntryWithoutKeysTakesTheDefaults)
{
    const std::vector<SourceModel> sources = ParseSourceList(L"name=First;;fps=12");
    ASSERT_EQ(sources.size(), 2u) << "empty entries are skipped";
    EXPECT_EQ(sources[0].name, L"First");
    // A source without a name is numbered by its place among the sources kept. This is the third
    // entry of the text, but the empty one doesn't count, so it becomes 2.
    EXPECT_EQ(sources[1].name, L"Video Source 2");
    EXPECT_EQ(sources[1].fps, 12);
    EXPECT_EQ(sources[0].fps, 30);
    EXPECT_TRUE(SameSizes(sources[0].sizes, {{640, 480}, {1280, 960}, {320, 240}}));
    EXPECT_TRUE(sources[0].answersVendorSet);
    EXPECT_EQ(sources[0].vendorSet, kDefaultVendorSet);
}

// Blanks around keys, values and separators are dropped, while the one inside "Bench cam" stays.
// The x between width and height may be a capital, and 240 is still a valid rate.
TEST(SourceModelsTest, KeysSetSizesRateAndVendorSet)
{
    const std::vector<SourceModel> sources =
        ParseSourceList(L" name = Bench cam , sizes=1920x1080 | 16X16, fps=240, "
                        L"set={1F8D9500-AB21-48FE-BEAB-519EBAED4B67}; set=none");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].name, L"Bench cam");
    EXPECT_TRUE(SameSizes(sources[0].sizes, {{1920, 1080}, {16, 16}}));
    EXPECT_EQ(sources[0].fps, 240);
    EXPECT_EQ(sources[0].vendorSet, kFifthSet);
    EXPECT_FALSE(sources[1].answersVendorSet);
}

// Many entries sit just past a limit: a rate of 0 or 241, a width of 15, a height of 8193,
// seventeen sizes. Others break the form, such as a GUID without braces, an unknown key or an
// empty size between two bars.
TEST(SourceModelsTest, MalformedEntriesAreLeftOut)
{
    const wchar_t* const malformed[] = {
        L"fps=0",
        L"fps=241",
        L"fps=12x",
        L"sizes=15x480",
        L"sizes=640x8193",
        L"sizes=640",
        L"sizes=640x480||320x240",
        L"set=1F8D9500-AB21-48FE-BEAB-519EBAED4B67",
        L"set={1F8D9500-AB21-48FE-BEAB-519EBAED4B6Z}",
        L"colour=red",
        L"name",
        L"name=",
        L"sizes=16x16|16x16|16x16|16x16|16x16|16x16|16x16|16x16|16x16|16x16|16x16|16x16|"
        L"16x16|16x16|16x16|16x16|16x16",
    };
    for (const wchar_t* entry : malformed) {
        // The bad entry stands between two good ones, which shows that it is dropped alone and
        // parsing goes on after it.
        const std::wstring list = std::wstring(L"name=before;") + entry + L";name=after";
        const std::vector<SourceModel> sources = ParseSourceList(list);
        ASSERT_EQ(sources.size(), 2u) << entry;
        EXPECT_EQ(sources[1].name, L"after") << entry;
    }
    // A name may have up to 255 characters; with 256 the whole entry is left out and the name
    // isn't cut.
    EXPECT_EQ(ParseSourceList(L"name=" + std::wstring(255, L'n')).size(), 1u);
    EXPECT_TRUE(ParseSourceList(L"name=" + std::wstring(256, L'n')).empty());
}

TEST(SourceModelsTest, AtMostSixteenSourcesArePlugged)
{
    std::wstring list;
    for (int i = 0; i < 20; ++i)
        list += L"name=S" + std::to_wstring(i) + L";";
    const std::vector<SourceModel> sources = ParseSourceList(list);
    // Of S0 to S19 the first sixteen are kept, so the last one is S15.
    ASSERT_EQ(sources.size(), 16u);
    EXPECT_EQ(sources.back().name, L"S15");
}

TEST(SourceModelsTest, TheSettingsFileHasOneSectionPerSource)
{
    testsupport::TempDir folder;
    const std::wstring file =
        folder.WriteFile("DShowCameras.ini", "[Camera1]\nname=Left\nsizes=800x600\n"
                                             "[Camera2]\nfps=500\n"
                                             "[Camera4]\nset=none\nfps=5\n");
    // A bad or absent section doesn't end the reading: [Camera4] is still found. It becomes "Video
    // Source 2", since the default name counts the sources kept and not the section numbers.
    const std::vector<SourceModel> sources = platform::dshow::ReadSourcesFile(file);
    ASSERT_EQ(sources.size(), 2u) << "[Camera2] does not parse; [Camera3] is missing";
    EXPECT_EQ(sources[0].name, L"Left");
    EXPECT_TRUE(SameSizes(sources[0].sizes, {{800, 600}}));
    EXPECT_EQ(sources[1].fps, 5);
    EXPECT_FALSE(sources[1].answersVendorSet);
    EXPECT_EQ(sources[1].name, L"Video Source 2");
}

TEST(SourceModelsTest, TheVariableComesBeforeTheFileAndCanPlugNone)
{
    {
        dshowtest::ScopedSources none("");
        EXPECT_TRUE(platform::dshow::PluggedSources().empty());
    }
    // The inner scope has ended the first setting by now, so this one doesn't overlap it.
    dshowtest::ScopedSources two("name=A;name=B");
    const auto sources = platform::dshow::PluggedSources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1].name, L"B");
}

} // namespace
