// Fuzz-style check of the DXF reader: random bytes and mutations of a sound file, with a fixed
// seed and a time bound. Every file either fails with the defaults and no entity or yields
// entities of the three kinds; nothing is read or written outside the file (the sanitizer build
// checks every access).
#include "CDxfDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

namespace {

// Holds one entity of each kind and all four header names, so a mutation can hit any of these
// reading paths. CR LF ends let an edit also split a line end.
const std::string kSound =
    "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$INSUNITS\r\n70\r\n4\r\n9\r\n$DIMALTF\r\n40\r\n1."
    "0\r\n9\r\n"
    "$EXTMIN\r\n10\r\n0\r\n20\r\n0\r\n9\r\n$EXTMAX\r\n10\r\n100\r\n20\r\n50\r\n0\r\nENDSEC\r\n0\r\n"
    "SECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n62\r\n1\r\n10\r\n0\r\n20\r\n0\r\n11\r\n10\r\n21\r\n5"
    "\r\n"
    "0\r\nCIRCLE\r\n10\r\n5\r\n20\r\n5\r\n40\r\n2\r\n0\r\nARC\r\n10\r\n1\r\n20\r\n1\r\n40\r\n3\r\n5"
    "0\r\n"
    "0\r\n51\r\n90\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";

// Reaching the bound ends the loop without failing. The seed fixes the sequence of cases, but a
// slow machine may run fewer of them.
constexpr auto kTimeBound = std::chrono::seconds(10);
constexpr int kCases = 6000;

std::string Mutate(const std::string& base, std::mt19937& rng)
{
    // Pieces that upset the pairing of codes and values, start or end entities in odd places, or
    // do not fit their number type: 1e309 exceeds a double and 999999999999 a 32-bit integer.
    static const char* const kTokens[] = {"\n",  "\r",           "\r\n",   "0", "LINE",
                                          "ARC", "CIRCLE",       "ENDSEC", "-", "1e309",
                                          "nan", "999999999999", " "};
    std::string s = base;
    const int edits = 1 + static_cast<int>(rng() % 6);
    // An erase or a cut at position 0 can empty the text, and the modulo below must not divide by
    // zero.
    for (int i = 0; i < edits && !s.empty(); ++i) {
        const size_t at = rng() % s.size();
        switch (rng() % 4) {
        case 0:
            s[at] = static_cast<char>(rng() & 0xff);
            break;
        case 1:
            // Removes 1 to 16 bytes; erase stops at the end of the text by itself.
            s.erase(at, 1 + rng() % 16);
            break;
        case 2:
            s.insert(at, kTokens[rng() % std::size(kTokens)]);
            break;
        default:
            s.resize(at);
            break;
        }
    }
    return s;
}

// A fatal assertion only leaves this function, so the caller has to ask HasFatalFailure() before
// it goes on.
void Check(const std::string& bytes, int* pLoaded)
{
    CDxfDocument doc;
    if (!doc.LoadBytes(bytes.data(), bytes.size())) {
        ASSERT_EQ(doc.m_nEntityCount, 0);
        ASSERT_EQ(doc.Entities(), nullptr);
        ASSERT_EQ(doc.m_dDimAltF, 1.0);
        return;
    }
    ++*pLoaded;
    // Success implies at least one entity, as a file without any counts as a failure.
    ASSERT_GT(doc.m_nEntityCount, 0);
    for (int i = 0; i < doc.m_nEntityCount; ++i) {
        const int kind = doc.Entities()[i].kind;
        ASSERT_TRUE(kind == CDxfDocument::kLine || kind == CDxfDocument::kCircle ||
                    kind == CDxfDocument::kArc);
    }
}

TEST(DxfFuzz, RandomAndMutatedFilesLoadOrFailCleanly)
{
    std::mt19937 rng(20261227);
    const auto deadline = std::chrono::steady_clock::now() + kTimeBound;
    int loaded = 0;
    int cases = 0;
    for (; cases < kCases && std::chrono::steady_clock::now() < deadline; ++cases) {
        std::string bytes;
        // One case in eight is pure noise of 0 to 299 bytes; the others stay close to the sound
        // file and so get deeper into the reader.
        if (cases % 8 == 0) {
            bytes.resize(rng() % 300);
            for (char& c : bytes)
                c = static_cast<char>(rng() & 0xff);
        } else {
            bytes = Mutate(kSound, rng);
        }
        Check(bytes, &loaded);
        if (HasFatalFailure())
            FAIL() << "case " << cases << ": " << testing::PrintToString(bytes);
    }
    // Both outcomes must occur, or the run would have tested only one branch of Check().
    EXPECT_GT(loaded, 0) << "some mutations keep the file sound";
    EXPECT_LT(loaded, cases) << "and some break it";
}

} // namespace
