// The stand-in CCD and UVC libraries export exactly the entry points whose signatures the
// binding knows, as nm lists their dynamic symbols.
#include "BackendTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

namespace backend_tests {
namespace {

struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

// The defined dynamic symbols of a library by "nm -D --defined-only --extern-only"; false when nm
// cannot run.
bool DynamicSymbols(const std::string& library, std::vector<std::string>* symbols)
{
    const std::string command = "nm -D --defined-only --extern-only '" + library + "' 2>/dev/null";
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    if (!pipe)
        return false;
    char line[512];
    while (fgets(line, sizeof line, pipe.get())) {
        std::istringstream fields(line);
        std::string address, kind, name;
        if (fields >> address >> kind >> name)
            symbols->push_back(name);
    }
    // The pointer is released first so that PipeCloser does not close the pipe a second time.
    // Closing by hand gives the exit status of nm, which tells a failed listing from a library
    // with no symbols.
    return pclose(pipe.release()) == 0;
}

bool HaveNm()
{
    return std::system("nm --version >/dev/null 2>&1") == 0;
}

std::vector<std::string> TypedNames(const std::vector<EntryState>& entries)
{
    std::vector<std::string> names;
    for (const EntryState& entry : entries)
        if (entry.typed)
            names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

struct StandIn {
    const char* file;
    std::vector<EntryState> (*entries)();
    size_t count;
};

class StandInExports : public ::testing::TestWithParam<StandIn> {};

TEST_P(StandInExports, AreExactlyTheEntryPointsTheBindingKnows)
{
    if (!HaveNm())
        GTEST_SKIP() << "nm is not installed: the dynamic symbols cannot be listed";
    std::vector<std::string> symbols;
    ASSERT_TRUE(DynamicSymbols(ProgramFolder() + GetParam().file, &symbols)) << GetParam().file;
    std::sort(symbols.begin(), symbols.end());
    const std::vector<std::string> expected = TypedNames(GetParam().entries());
    // Equal lists alone would still pass if the same entry vanished from both the table and the
    // library, so the fixed count is checked as well.
    EXPECT_EQ(expected.size(), GetParam().count);
    EXPECT_EQ(symbols, expected);
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, StandInExports,
                         ::testing::Values(StandIn{"libChargelynx.so", ChargelynxEntries, 44},
                                           StandIn{"libClasslynx.so", ClasslynxEntries, 21}),
                         [](const ::testing::TestParamInfo<StandIn>& param) {
                             return std::string(param.param.count == 44 ? "Chargelynx"
                                                                        : "Classlynx");
                         });

} // namespace
} // namespace backend_tests
