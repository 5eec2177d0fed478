// The part names of a split movie.
#include "writers/MovieFileNames.h"

#include <gtest/gtest.h>

namespace {

// Checks that SplitPartName puts the bracketed part number before the file name's extension, and
// adds .avi where the base has none.
TEST(SplitPartNameTest, CutsAtTheLastDotOfTheFileName)
{
    struct Case {
        const wchar_t* base;
        int number;
        const wchar_t* part;
    };
    // Dots in folder names, as in v1.2 or a.b, must not be taken as the cut.
    for (const Case& c :
         {Case{L"D:/clip.avi", 1, L"D:/clip(1).avi"}, Case{L"D:/clip.avi", 2, L"D:/clip(2).avi"},
          Case{L"/data/v1.2/clip", 1, L"/data/v1.2/clip(1).avi"},
          Case{L"/data/v1.2/clip.x.avi", 3, L"/data/v1.2/clip.x(3).avi"},
          Case{L"C:\\a.b\\movie", 1, L"C:\\a.b\\movie(1).avi"},
          Case{L"movie", 4, L"movie(4).avi"}}) {
        EXPECT_EQ(writers::SplitPartName(c.base, c.number), c.part);
    }
}

} // namespace
