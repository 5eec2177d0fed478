// Named objects: create-or-open, ERROR_ALREADY_EXISTS, kind mismatch, names freed on close.
#include "SyncTestSupport.h"
#include "core/NamedObjectBacking.h"

#include <functional>
#include <string>
#include <thread>

namespace {

using synctest::Poll;
using synctest::UniqueHandle;

// Pairs the create and open calls of one object type, so the loops below can hold every type to
// the same naming rules.
struct Kind {
    const char* name;
    std::function<HANDLE(LPCWSTR)> create;
    std::function<HANDLE(LPCWSTR)> open;
};

const Kind kKinds[] = {
    {"event", [](LPCWSTR n) { return CreateEventW(nullptr, TRUE, FALSE, n); },
     [](LPCWSTR n) { return OpenEventW(EVENT_ALL_ACCESS, FALSE, n); }},
    {"mutex", [](LPCWSTR n) { return CreateMutexW(nullptr, FALSE, n); },
     [](LPCWSTR n) { return OpenMutexW(SYNCHRONIZE, FALSE, n); }},
    {"semaphore", [](LPCWSTR n) { return CreateSemaphoreW(nullptr, 0, 1, n); },
     [](LPCWSTR n) { return OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, n); }},
};

// The serial number makes each call return a new name, so an object from one test or loop pass is
// not found by another. For example, tag "event" with serial 1 gives SyncNamedObjectTest.event.1.
// Widening char by char is correct only for ASCII tags.
std::wstring UniqueName(const char* tag)
{
    static int serial = 0;
    std::string name = std::string("SyncNamedObjectTest.") + tag + "." + std::to_string(++serial);
    return std::wstring(name.begin(), name.end());
}

// Call it directly on the result of a create or open, since it reads the last error that call left
// behind. A handle that came back unexpectedly is closed, so it does not keep the name alive for
// later checks.
void ExpectFailure(HANDLE handle, DWORD error)
{
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(GetLastError(), error);
    if (handle)
        CloseHandle(handle);
}

TEST(SyncNamedObject, SameKindOpensExistingObject)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::wstring name = UniqueName(kind.name);
        // Starts from an error code so that ERROR_SUCCESS below can only come from the create call
        // itself, which must reset the last error for a new object.
        SetLastError(ERROR_GEN_FAILURE);
        UniqueHandle first(kind.create(name.c_str()));
        ASSERT_TRUE(first);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        UniqueHandle second(kind.create(name.c_str()));
        ASSERT_TRUE(second);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        UniqueHandle opened(kind.open(name.c_str()));
        ASSERT_TRUE(opened);
        // Each call yields its own handle value, but all three handles must resolve to the same
        // object.
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(platform::core::LookupHandle(first.get()),
                  platform::core::LookupHandle(second.get()));
        EXPECT_EQ(platform::core::LookupHandle(first.get()),
                  platform::core::LookupHandle(opened.get()));
    }
}

TEST(SyncNamedObject, OtherKindIsRefused)
{
    for (const Kind& holder : kKinds) {
        std::wstring name = UniqueName(holder.name);
        UniqueHandle held(holder.create(name.c_str()));
        ASSERT_TRUE(held);
        for (const Kind& other : kKinds) {
            // Compares addresses within kKinds, which works because both loops walk the array by
            // reference.
            if (&other == &holder)
                continue;
            SCOPED_TRACE(testing::Message() << holder.name << " asked for as " << other.name);
            SetLastError(0);
            // All kinds share one set of names: with an event holding the name, creating or
            // opening a mutex under it fails with ERROR_INVALID_HANDLE rather than making a second
            // object.
            ExpectFailure(other.create(name.c_str()), ERROR_INVALID_HANDLE);
            SetLastError(0);
            ExpectFailure(other.open(name.c_str()), ERROR_INVALID_HANDLE);
        }
    }
}

TEST(SyncNamedObject, NameIsFreedWithItsLastHandle)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::wstring name = UniqueName(kind.name);
        SetLastError(0);
        ExpectFailure(kind.open(name.c_str()), ERROR_FILE_NOT_FOUND);
        // Creates the object and closes its only handle at once, so the following open must fail
        // just as it did before the name was ever used.
        ASSERT_TRUE(CloseHandle(kind.create(name.c_str())));
        SetLastError(0);
        ExpectFailure(kind.open(name.c_str()), ERROR_FILE_NOT_FOUND);
        // The failed open left ERROR_FILE_NOT_FOUND behind, so ERROR_SUCCESS shows that the create
        // reset it and found no earlier object.
        UniqueHandle again(kind.create(name.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    }
}

TEST(SyncNamedObject, NamesAreCaseSensitiveAndEmptyNameIsUnnamed)
{
    UniqueHandle lower(CreateEventW(nullptr, TRUE, FALSE, L"syncnamedobjecttest.case"));
    // The lower-case event is still open here; if case were ignored, this would report
    // ERROR_ALREADY_EXISTS and share its object.
    UniqueHandle upper(CreateEventW(nullptr, TRUE, FALSE, L"SYNCNAMEDOBJECTTEST.CASE"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(platform::core::LookupHandle(lower.get()), platform::core::LookupHandle(upper.get()));
    UniqueHandle a(CreateEventW(nullptr, TRUE, FALSE, L""));
    // Both events are open together, yet an empty name does not join them: there is no
    // ERROR_ALREADY_EXISTS and the objects differ.
    UniqueHandle b(CreateEventW(nullptr, TRUE, FALSE, L""));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(platform::core::LookupHandle(a.get()), platform::core::LookupHandle(b.get()));
    SetLastError(0);
    ExpectFailure(OpenEventW(EVENT_ALL_ACCESS, FALSE, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(SyncNamedObject, ExistingMutexIsNotTakenByInitialOwner)
{
    std::wstring name = UniqueName("owner");
    UniqueHandle first(CreateMutexW(nullptr, TRUE, name.c_str()));
    // Uses another thread because the owner could take its own mutex again, which would hide
    // whether the second create had changed the ownership.
    std::thread([&] {
        // Asks for initial ownership, which counts only for a newly made mutex. The poll therefore
        // times out and the release is refused.
        UniqueHandle second(CreateMutexW(nullptr, TRUE, name.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_EQ(Poll(second.get()), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_FALSE(ReleaseMutex(second.get()));
    }).join();
    // The first thread must still own the mutex after the other thread's attempts.
    EXPECT_TRUE(ReleaseMutex(first.get()));
}

TEST(SyncNamedObject, NarrowNamesAreUtf8)
{
    UniqueHandle wide(
        CreateEventW(nullptr, FALSE, FALSE, L"SyncNamedObjectTest.\u00e9v\u00e9nement"));
    // The bytes c3 a9 are UTF-8 for U+00E9, so both spellings name one event. Setting it through
    // the narrow handle and seeing it through the wide one confirms the shared object.
    UniqueHandle narrow(
        CreateEventA(nullptr, FALSE, FALSE, "SyncNamedObjectTest.\xc3\xa9v\xc3\xa9nement"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    SetEvent(narrow.get());
    EXPECT_EQ(Poll(wide.get()), WAIT_OBJECT_0);
}

} // namespace

namespace {

// Observes the latest claim without keeping it alive, so expired() tells when the last owner let
// go.
std::weak_ptr<int> g_lastClaim;

// Stands in for the cross-process lookup. It reports one fixed name as held elsewhere and returns
// a claim whose lifetime the test can follow through g_lastClaim.
std::shared_ptr<void> ClaimForTest(const std::wstring& name, bool* existsElsewhere)
{
    *existsElsewhere = name == L"HeldByAnotherProcess";
    auto claim = std::make_shared<int>(1);
    g_lastClaim = claim;
    return claim;
}

TEST(SyncNamedBacking, AClaimHeldElsewhereReportsExistingAndLivesWithTheObject)
{
    platform::core::SetCrossProcessNameHook(&ClaimForTest);
    SetLastError(0);
    // No handle to this name is open in this process, so ERROR_ALREADY_EXISTS must come from the
    // hook's answer. The create still succeeds and returns a usable handle.
    HANDLE first = CreateMutexW(nullptr, TRUE, L"HeldByAnotherProcess");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(g_lastClaim.expired());
    HANDLE second = OpenMutexW(SYNCHRONIZE, FALSE, L"HeldByAnotherProcess");
    ASSERT_NE(second, nullptr);
    CloseHandle(first);
    EXPECT_FALSE(g_lastClaim.expired()); // still named by the second handle
    CloseHandle(second);
    // Closing the last handle must drop the last reference to the claim, which gives up the name.
    EXPECT_TRUE(g_lastClaim.expired());

    SetLastError(0);
    // The hook is still installed but reports this name as free, so the create counts as new.
    HANDLE fresh = CreateEventW(nullptr, TRUE, FALSE, L"FreeEverywhere");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    CloseHandle(fresh);
    // The hook stays in force until it is replaced, so it is removed here to keep ClaimForTest out
    // of later tests.
    platform::core::SetCrossProcessNameHook(nullptr);
}

} // namespace
