// The camera's crossline list: growing, entries, persistence in "Config.ini", and the copy that
// a backend thread reads while the user-interface thread changes the list.
#include "TestCameraDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace cameratest {
namespace {

// Tests the crossline list through the camera's own methods, with a fresh settings folder and
// camera for each case. The tests cover growth and its limit, writing inside and outside the list,
// a round trip through "Config.ini", and reading from a second thread. Loading is mostly done by a
// second camera, which starts with an empty list and so shows only what the file supplied. The
// threaded test reads published copies only, never the live entries.
class CrossLineListTest : public ::testing::Test {
protected:
    ScopedAppFolder m_folder;
    TestCameraDevice m_camera;
};

// Compares member by member, Reserved included, so a new entry with a single stray value is
// noticed.
bool IsZero(const CrossLineInfo& line)
{
    return line.Index == 0 && line.IsDraw == 0 && line.IsCenter == 0 && line.OffX == 0 &&
           line.OffY == 0 && line.R == 0 && line.G == 0 && line.B == 0 && line.Reserved == 0 &&
           line.Rotate == 0;
}

TEST_F(CrossLineListTest, GrowsWithZeroEntriesAndNeverShrinks)
{
    EXPECT_EQ(m_camera.SetCrossLineCount(0), 1);
    EXPECT_EQ(m_camera.GetCrossLineCount(), 0);
    EXPECT_EQ(m_camera.SetCrossLineCount(5), 1);
    // Kept across the later growth to show that a caller's pointer is not invalidated by it.
    CrossLineInfo* pFirst = m_camera.GetCrossLine(0);
    // A smaller count is accepted with 1 but has no effect.
    EXPECT_EQ(m_camera.SetCrossLineCount(2), 1);
    EXPECT_EQ(m_camera.GetCrossLineCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(IsZero(*m_camera.GetCrossLine(i))) << i;
    // Asks for 50 more than allowed; the call still returns 1, and only the count shows the cut.
    EXPECT_EQ(m_camera.SetCrossLineCount(kMaxCrossLines + 50), 1);
    EXPECT_EQ(m_camera.GetCrossLineCount(), kMaxCrossLines) << "the list holds at most 100";
    EXPECT_EQ(m_camera.GetCrossLine(0), pFirst) << "entries stay where they are as it grows";
}

TEST_F(CrossLineListTest, SetsWholeEntriesInsideTheListOnly)
{
    m_camera.SetCrossLineCount(2);
    // The numbers differ from each other, so swapped arguments or colour bytes would show up.
    EXPECT_EQ(m_camera.SetCrossLine(1, 7, 1, 0, 100, 50, RGB(10, 20, 30), 45), 1);
    const CrossLineInfo line = *m_camera.GetCrossLine(1);
    EXPECT_EQ(line.Index, 7);
    EXPECT_EQ(line.IsDraw, 1);
    EXPECT_EQ(line.OffX, 100);
    EXPECT_EQ(line.OffY, 50);
    EXPECT_EQ(line.R, 10);
    EXPECT_EQ(line.G, 20);
    EXPECT_EQ(line.B, 30);
    EXPECT_EQ(line.Rotate, 45);
    EXPECT_TRUE(IsZero(*m_camera.GetCrossLine(0)));

    // Covers a negative index, the first one past the end of two entries, and one far outside.
    for (int nIndex : {-1, 2, 1000}) {
        EXPECT_EQ(m_camera.SetCrossLine(nIndex, 1, 1, 1, 1, 1, RGB(1, 1, 1), 1), 0) << nIndex;
        EXPECT_EQ(m_camera.GetCrossLine(nIndex), nullptr) << nIndex;
    }
    // A refused write must not grow the list either.
    EXPECT_EQ(m_camera.GetCrossLineCount(), 2);
}

TEST_F(CrossLineListTest, SavesEveryEntryAndLoadsMissingSectionsAsZero)
{
    m_camera.SetCrossLineCount(3);
    m_camera.SetCrossLine(0, 0, 1, 1, 11, 12, RGB(255, 0, 128), 30);
    // Entry 1 is left untouched between two filled ones; its section must be written all the same.
    m_camera.SetCrossLine(2, 2, 1, 0, 21, 22, RGB(1, 2, 3), 90);
    m_camera.SaveCrossLines();
    const std::string ini = m_folder.Dir().ReadFile("Config.ini");
    EXPECT_NE(ini.find("[CROSSLINE]"), std::string::npos);
    EXPECT_NE(ini.find("Total=3"), std::string::npos);
    for (const char* section : {"[CROSSLINEINFO_0]", "[CROSSLINEINFO_1]", "[CROSSLINEINFO_2]"})
        EXPECT_NE(ini.find(section), std::string::npos) << section;
    // Three entries end at section 2, so a section 3 would mean that the loop ran too far.
    EXPECT_EQ(ini.find("[CROSSLINEINFO_3]"), std::string::npos);

    // A second camera reads the same "Config.ini", so the values can only have come from the file.
    TestCameraDevice loaded;
    loaded.LoadCrossLines();
    ASSERT_EQ(loaded.GetCrossLineCount(), 3);
    const CrossLineInfo line = *loaded.GetCrossLine(0);
    EXPECT_EQ(line.IsCenter, 1);
    EXPECT_EQ(line.OffY, 12);
    EXPECT_EQ(line.R, 255);
    EXPECT_EQ(line.B, 128);
    EXPECT_EQ(line.Rotate, 30);
    EXPECT_EQ(loaded.GetCrossLine(2)->Rotate, 90);

    // Only the first section present: the other two entries come back all zero.
    m_folder.Dir().WriteFile("Config.ini", "[CROSSLINE]\nTotal=3\n[CROSSLINEINFO_0]\nIsDraw=1\n"
                                           "R=300\n");
    TestCameraDevice partial;
    partial.LoadCrossLines();
    ASSERT_EQ(partial.GetCrossLineCount(), 3);
    EXPECT_EQ(partial.GetCrossLine(0)->IsDraw, 1);
    // 300 does not fit into a byte; 300 & 0xFF leaves 44.
    EXPECT_EQ(partial.GetCrossLine(0)->R, 300 & 0xFF) << "a colour is kept in one byte";
    EXPECT_TRUE(IsZero(*partial.GetCrossLine(1)));
    EXPECT_TRUE(IsZero(*partial.GetCrossLine(2)));
}

TEST_F(CrossLineListTest, AnOversizedTotalInTheFileLoadsAtMostTheLimit)
{
    m_folder.Dir().WriteFile("Config.ini", "[CROSSLINE]\nTotal=2000000000\n");
    m_camera.LoadCrossLines();
    EXPECT_EQ(m_camera.GetCrossLineCount(), kMaxCrossLines);
    m_folder.Dir().WriteFile("Config.ini", "[CROSSLINE]\nTotal=-4\n");
    // A new camera is needed: m_camera already holds the full list, which never shrinks, so a
    // negative total could not be seen there.
    TestCameraDevice negative;
    negative.LoadCrossLines();
    EXPECT_EQ(negative.GetCrossLineCount(), 0);
}

// A backend thread reads the list while the user-interface thread grows it and rewrites its
// entries. Every entry is written whole with Index = OffX = OffY = Rotate, so a torn or
// half-grown read would break that relation or shrink the list.
TEST_F(CrossLineListTest, ABackendThreadSeesOnlyWholeListsWhileTheListChanges)
{
    // Atomics, because the two threads share these variables without another lock.
    std::atomic<bool> bDone{false};
    std::atomic<int> nTorn{0};
    std::atomic<long> nReads{0};
    std::thread reader([&] {
        size_t nLastSize = 0;
        while (!bDone.load()) {
            const auto pLines = m_camera.CrossLineSnapshot();
            // The list only grows, so a copy smaller than the one before would be an older or
            // unfinished one.
            if (pLines->size() < nLastSize)
                ++nTorn;
            nLastSize = pLines->size();
            for (const CrossLineInfo& line : *pLines) {
                // Entries that were added but not yet written are all zero, which satisfies the
                // relation too.
                if (line.OffX != line.Index || line.OffY != line.Index || line.Rotate != line.Index)
                    ++nTorn;
            }
            ++nReads;
        }
    });
    for (int nRound = 0; nRound < 2000; ++nRound) {
        // Grows by one entry every 20 rounds: rounds 0 to 19 use 1 entry, and rounds 1980 to 1999
        // use 100.
        m_camera.SetCrossLineCount(nRound / 20 + 1);
        // Cycles through the entries that exist at this moment, so the write is always inside the
        // list.
        const int nEntry = nRound % m_camera.GetCrossLineCount();
        m_camera.SetCrossLine(nEntry, nRound, 1, 0, nRound, nRound, RGB(1, 2, 3), nRound);
    }
    // The reader has run at least once after the last change before it stops.
    const long nReadsAtEnd = nReads.load();
    // Two more reads are needed, since the first may have begun before the last change; the second
    // surely began after it.
    while (nReads.load() < nReadsAtEnd + 2)
        std::this_thread::yield();
    bDone = true;
    // Joined before the assertion below, which leaves the function on failure; destroying a thread
    // that is still joinable would end the program.
    reader.join();
    EXPECT_EQ(nTorn.load(), 0);
    const auto pFinal = m_camera.CrossLineSnapshot();
    ASSERT_EQ(pFinal->size(), static_cast<size_t>(kMaxCrossLines));
    // The last round writes 1999 into entry 1999 % 100 = 99, so the final copy must hold it there.
    EXPECT_EQ((*pFinal)[1999 % kMaxCrossLines].Index, 1999);
}

} // namespace
} // namespace cameratest
