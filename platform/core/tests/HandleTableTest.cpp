// Handle values: unique, never reused, and safe to look up after closing.
#include "core/HandleTable.h"
#include "win32/error.h"
#include "win32/handle.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// Exercises the handle table through its public calls: objects are registered, looked up and
// closed, and the tests check what remains. This type adds nothing to the base class, as only
// identity and lifetime matter here. The table shares ownership of an object until its handle is
// closed, and a lookup hands out a further share that can outlast the handle. A second object type
// later counts how often the close hook runs.
class Dummy : public platform::core::KernelObject {};

TEST(HandleTable, ValuesAreUniqueAlignedAndNeverReused)
{
    std::set<uintptr_t> seen;
    for (int i = 0; i < 1000; ++i) {
        HANDLE h = platform::core::RegisterHandle(std::make_shared<Dummy>());
        ASSERT_NE(h, nullptr);
        auto value = reinterpret_cast<uintptr_t>(h);
        EXPECT_EQ(value % 4, 0u);
        // Values fit in 32 bits, so they survive being stored in a 32-bit field even in a 64-bit
        // program.
        EXPECT_LE(value, 0xFFFFFFFFu);
        EXPECT_TRUE(seen.insert(value).second) << "handle value reused: " << value;
        // Closed in each round, so a table that handed out freed values again would produce a
        // duplicate in seen.
        ASSERT_TRUE(CloseHandle(h));
    }
}

TEST(HandleTable, ClosedHandleNamesNothing)
{
    HANDLE h = platform::core::RegisterHandle(std::make_shared<Dummy>());
    ASSERT_NE(platform::core::LookupHandle(h), nullptr);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ(platform::core::LookupHandle(h), nullptr);
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_TRUE(CloseHandle(INVALID_HANDLE_VALUE)); // the current-process pseudo handle
    // 6 is not a multiple of 4, so it cannot be a value the table gave out.
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(uintptr_t{6})));
}

TEST(HandleTable, ObjectOutlivesItsHandleWhileInUse)
{
    auto object = std::make_shared<Dummy>();
    // Observes the object without keeping it alive.
    std::weak_ptr<Dummy> watch = object;
    // Moving gives up the test's own share. Otherwise the object would survive regardless of what
    // the table and the lookup do.
    HANDLE h = platform::core::RegisterHandle(std::move(object));
    auto inUse = platform::core::LookupHandleAs<Dummy>(h);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_FALSE(watch.expired());
    // Drops the last share: the handle's went with CloseHandle, so the object must end here.
    inUse.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(HandleTable, ConcurrentRegistrationGivesDistinctValues)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    // Sized before the threads start. Each thread adds only to its own inner list, so the test
    // needs no lock and the table is the only thing shared.
    std::vector<std::vector<HANDLE>> handles(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&handles, t] {
            for (int i = 0; i < kPerThread; ++i)
                handles[t].push_back(platform::core::RegisterHandle(std::make_shared<Dummy>()));
        });
    }
    // The lists may be read only after their threads have ended.
    for (auto& thread : threads)
        thread.join();
    std::set<HANDLE> all;
    for (auto& list : handles) {
        for (HANDLE h : list) {
            EXPECT_TRUE(all.insert(h).second);
            CloseHandle(h);
        }
    }
    // 8 threads with 500 handles each must give 4000 different values.
    EXPECT_EQ(all.size(), size_t{kThreads * kPerThread});
}

} // namespace

namespace {

// Counts hook calls in a plain int, which is enough because its test uses a single thread.
class CountingObject : public platform::core::KernelObject {
public:
    void OnHandleClosed() override { ++closes; }
    int closes = 0;
};

TEST(HandleTable, CloseHookRunsOncePerClosedHandle)
{
    auto object = std::make_shared<CountingObject>();
    HANDLE first = platform::core::RegisterHandle(object);
    // Two handles name the same object, so the hook belongs to the handle and not to the end of
    // the object.
    HANDLE second = platform::core::RegisterHandle(object);
    ASSERT_TRUE(CloseHandle(first));
    EXPECT_EQ(object->closes, 1);
    // Closing a dead handle must fail without running the hook again, though the object is still
    // alive through the second handle.
    EXPECT_FALSE(CloseHandle(first));
    EXPECT_EQ(object->closes, 1);
    ASSERT_TRUE(CloseHandle(second));
    EXPECT_EQ(object->closes, 2);
}

} // namespace
