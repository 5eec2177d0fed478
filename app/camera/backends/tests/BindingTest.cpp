// Binding the four camera backends by name: all present, each one missing, a backend without
// one of its entry points, and a second load.
#include "BackendTestSupport.h"

#include "CameraBackendLoaders.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace backend_tests {
namespace {

constexpr std::array<const wchar_t*, 4> kBackendNames = {L"Chargelynx.dll", L"Pixlynx.dll",
                                                         L"Netlynx.dll", L"Classlynx.dll"};

// The four loader objects, built in the program's order and destroyed in the reverse order.
struct Loaders {
    // The members are built in the order of their declaration below, so ccd comes first and uvc
    // last; the order of this list does not decide it.
    explicit Loaders(const std::array<const wchar_t*, 4>& names)
        : ccd(std::make_unique<CChargelynxLoader>(names[0])),
          cmos(std::make_unique<CPixlynxLoader>(names[1])),
          gige(std::make_unique<CNetlynxLoader>(names[2])),
          uvc(std::make_unique<CClasslynxLoader>(names[3]))
    {}
    std::unique_ptr<CChargelynxLoader> ccd;
    std::unique_ptr<CPixlynxLoader> cmos;
    std::unique_ptr<CNetlynxLoader> gige;
    std::unique_ptr<CClasslynxLoader> uvc;
};

// One row per backend. The loaders share no base class here, but their functions are static with
// equal signatures, so plain function pointers let one loop test all four.
struct Backend {
    const char* name;
    int (*isLoaded)();
    int (*bind)();
    std::vector<EntryState> (*entries)();
    size_t entryCount;
};

const Backend kBackends[4] = {
    {"Chargelynx", CChargelynxLoader::IsLoaded, CChargelynxLoader::BindEntryPoints,
     ChargelynxEntries, 64},
    {"Pixlynx", CPixlynxLoader::IsLoaded, CPixlynxLoader::BindEntryPoints, PixlynxEntries, 81},
    {"Netlynx", CNetlynxLoader::IsLoaded, CNetlynxLoader::BindEntryPoints, NetlynxEntries, 81},
    {"Classlynx", CClasslynxLoader::IsLoaded, CClasslynxLoader::BindEntryPoints, ClasslynxEntries,
     22},
};

// Returns the names that satisfy which. The tests describe wrong entries and expect an empty list,
// so a failure prints the very names at fault.
std::vector<std::string> Names(const std::vector<EntryState>& entries,
                               const std::function<bool(const EntryState&)>& which)
{
    std::vector<std::string> names;
    for (const EntryState& entry : entries)
        if (which(entry))
            names.push_back(entry.name);
    return names;
}

void ExpectUnbound(const Backend& backend)
{
    EXPECT_EQ(backend.isLoaded(), 0) << backend.name;
    // Binding without a library must return 0 and touch nothing, so the table is read after this
    // call.
    EXPECT_EQ(backend.bind(), 0) << backend.name;
    EXPECT_EQ(Names(backend.entries(), [](const EntryState& e) { return e.bound; }),
              std::vector<std::string>())
        << backend.name;
}

TEST(Binding, AllFourBackendsBindEveryEntryTheyExport)
{
    {
        Loaders loaders(kBackendNames);
        for (const Backend& backend : kBackends) {
            EXPECT_EQ(backend.isLoaded(), 1) << backend.name;
            EXPECT_EQ(backend.entries().size(), backend.entryCount) << backend.name;
            // Pixlynx and Netlynx export every name of their tables; the outside libraries
            // exactly the ones whose signatures Lumivue knows.
            EXPECT_EQ(
                Names(backend.entries(), [](const EntryState& e) { return e.bound != e.typed; }),
                std::vector<std::string>())
                << backend.name;
        }
        // 44 of the 64 entries are typed and found; the other 20 stay null.
        EXPECT_EQ(Names(ChargelynxEntries(), [](const EntryState& e) { return e.bound; }).size(),
                  44u);
        EXPECT_EQ(Names(ClasslynxEntries(), [](const EntryState& e) { return e.bound; }).size(),
                  21u);
    }
    // The block above has ended and destroyed the loaders, so handles and tables must be empty
    // again.
    for (const Backend& backend : kBackends)
        ExpectUnbound(backend);
}

class BindingWithoutOne : public ::testing::TestWithParam<int> {};

TEST_P(BindingWithoutOne, LeavesThatKindUnavailableAndTheOthersBound)
{
    std::array<const wchar_t*, 4> names = kBackendNames;
    // The parameter is the index of the backend to lose; the loop expects nulls there and a bound
    // entry at the other three.
    names[GetParam()] = L"NoSuchCameraBackend.dll";
    Loaders loaders(names);
    for (int i = 0; i < 4; ++i) {
        if (i == GetParam()) {
            ExpectUnbound(kBackends[i]);
            continue;
        }
        EXPECT_EQ(kBackends[i].isLoaded(), 1) << kBackends[i].name;
        // The first name of the list stands for the whole table here; the test above checks every
        // entry.
        EXPECT_TRUE(kBackends[i].entries().front().bound) << kBackends[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(EachBackend, BindingWithoutOne, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(kBackends[param.param].name);
                         });

TEST(Binding, ABackendWithoutOneExportBindsAllOtherEntries)
{
    CChargelynxLoader loader(L"ChargelynxLacking.dll");
    ASSERT_EQ(CChargelynxLoader::IsLoaded(), 1);
    EXPECT_EQ(ChargelynxApi.QM_SetShowVideo, nullptr);
    // The inner expression is the expected state: typed entries are bound, except QM_SetShowVideo.
    // For that name it gives false, equal to its null entry, so the name is not listed.
    EXPECT_EQ(Names(ChargelynxEntries(),
                    [](const EntryState& e) {
                        return e.bound != (e.typed && e.name != "QM_SetShowVideo");
                    }),
              std::vector<std::string>());
}

TEST(Binding, ASecondLoadKeepsTheLibraryAlreadyHeld)
{
    CClasslynxLoader loader(L"Classlynx.dll");
    const auto initialize = ClasslynxApi.QM_Initialize;
    ASSERT_NE(initialize, nullptr);
    // The library exists, but a handle is already held: LoadInto drops the new reference and
    // returns 0. The null name is refused before any lookup.
    EXPECT_EQ(CClasslynxLoader::Load(L"Chargelynx.dll"), 0);
    EXPECT_EQ(CClasslynxLoader::Load(nullptr), 0);
    // Binding again fills the table from the held library, so the addresses come out the same.
    EXPECT_EQ(CClasslynxLoader::BindEntryPoints(), 1);
    EXPECT_EQ(ClasslynxApi.QM_Initialize, initialize);
    EXPECT_NE(ClasslynxApi.QM_SetFrameCallback, nullptr);
}

} // namespace
} // namespace backend_tests
