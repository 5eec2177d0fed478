// Critical sections: recursion, TryEnter from another thread, mutual exclusion.
#include "SyncTestSupport.h"

#include <thread>
#include <vector>

namespace {

// Exercises critical sections through re-entry, contention and the State pointer over their
// lifetime. The fixture initialises one section before a test and deletes it afterwards, and
// helper threads reach it through the fixture. Those helpers are joined before the test body ends,
// so the section is idle when it is deleted.
class SyncCriticalSectionLock : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&m_section, 4000)); }
    void TearDown() override { DeleteCriticalSection(&m_section); }

    // The probe needs its own thread because the owner would simply enter recursively. A
    // successful entry is undone at once, and join makes entered readable here.
    BOOL TryEnterOnOtherThread()
    {
        BOOL entered = FALSE;
        std::thread([&] {
            entered = TryEnterCriticalSection(&m_section);
            if (entered)
                LeaveCriticalSection(&m_section);
        }).join();
        return entered;
    }

    CRITICAL_SECTION m_section{};
};

TEST_F(SyncCriticalSectionLock, RecursiveOwnerExcludesOtherThreads)
{
    EnterCriticalSection(&m_section);
    EXPECT_TRUE(TryEnterCriticalSection(&m_section));
    EXPECT_FALSE(TryEnterOnOtherThread());
    // Two enters need two leaves: this one drops the depth from 2 to 1, so the other thread is
    // still refused.
    LeaveCriticalSection(&m_section);
    EXPECT_FALSE(TryEnterOnOtherThread());
    LeaveCriticalSection(&m_section);
    EXPECT_TRUE(TryEnterOnOtherThread());
}

TEST_F(SyncCriticalSectionLock, GuardsAPlainCounter)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    // Deliberately not atomic: overlapping increments would lose updates and leave the total below
    // 4 * 20000 = 80000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                EnterCriticalSection(&m_section);
                ++counter;
                LeaveCriticalSection(&m_section);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long{kThreads} * kPerThread);
}

TEST(SyncCriticalSection, InitializeAndDelete)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EXPECT_NE(section.State, nullptr);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
    EXPECT_EQ(section.State, nullptr);
}

} // namespace
