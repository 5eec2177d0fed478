// The hand-over record, the reduction of a command line to its path, the measurement-file test
// and the program's command line from its arguments.
#include "CommandLineHandOver.h"

#include "mfc/CCommandLineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineHandOver, RecordCarriesTheTextAsUtf16WithItsTerminator)
{
    // The quote and the six characters of /data/ put 标 at index 7, and the whole text is 17
    // characters long.
    const CString text(L"\"/data/标本 1.qmmk\"");
    shell::CommandLineRecord record(text);
    COPYDATASTRUCT* pRecord = record.Get();
    EXPECT_EQ(pRecord->dwData, 0u);
    // The size counts bytes of two-byte units, terminator included: (17 + 1) * 2 = 36. The factor
    // stays 2 even where wchar_t is wider.
    EXPECT_EQ(pRecord->cbData, static_cast<DWORD>((text.GetLength() + 1) * 2));
    const auto* pUnits = static_cast<const char16_t*>(pRecord->lpData);
    EXPECT_EQ(pUnits[0], u'"');
    EXPECT_EQ(pUnits[7], u'标');
    EXPECT_EQ(pUnits[text.GetLength()], u'\0');
    CString back;
    ASSERT_TRUE(shell::ReadCommandLineRecord(pRecord, &back));
    EXPECT_EQ(back, text);
    // back still holds the text of the successful read, so finding it empty shows that a failed
    // read clears its output.
    EXPECT_FALSE(shell::ReadCommandLineRecord(nullptr, &back));
    EXPECT_TRUE(back.IsEmpty());
}

struct ReduceCase {
    const wchar_t* pszLine;
    const wchar_t* pszPath;
    bool bMeasurement;
};

class CommandLineReduceTest : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(CommandLineReduceTest, ReducesToThePathAndTellsAMeasurementFile)
{
    const CString strPath = shell::ReduceCommandLine(GetParam().pszLine);
    EXPECT_EQ(strPath, CString(GetParam().pszPath));
    EXPECT_EQ(shell::NamesMeasurementFile(strPath), GetParam().bMeasurement);
}

// A quoted part wins over what stands around it, so the switch and the trailing blank of the third
// line disappear, while an unquoted line is taken whole, blanks included. A lone quote yields no
// path. The extension matches in either case but must end a file name that has something before
// the dot.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineReduceTest,
    ::testing::Values(ReduceCase{L"\"/data/a b.qmmk\"", L"/data/a b.qmmk", true},
                      ReduceCase{L"/data/a b.qmmk", L"/data/a b.qmmk", true},
                      ReduceCase{L"-x \"/data/a.QMMK\" ", L"/data/a.QMMK", true},
                      ReduceCase{L"\"only one quote", L"", false},
                      ReduceCase{L"/data/qmmk.bmp", L"/data/qmmk.bmp", false},
                      ReduceCase{L"/data/a.qmmk.txt", L"/data/a.qmmk.txt", false},
                      ReduceCase{L"/data/.qmmk", L"/data/.qmmk", false},
                      ReduceCase{L"/data.qmmk/", L"/data.qmmk/", false},
                      ReduceCase{L"", L"", false}));

TEST(CommandLineHandOver, JoinedArgumentsSplitBackUnchanged)
{
    const std::vector<std::string> arguments{"/data/a b.qmmk", "plain",      "",
                                             "quote\"inside",  "trailing\\", "back\\\\\"slash",
                                             "tab\there"};
    // The first entry stands for the program name, which the joined line leaves out; the split
    // must therefore give as many items as arguments holds.
    std::vector<char*> argv{const_cast<char*>("Lumivue")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    const CString line = shell::JoinCommandLine(static_cast<int>(argv.size()), argv.data());
    // 14 characters of path, two quotes and the separating blank make 17.
    EXPECT_EQ(line.Left(17), CString(L"\"/data/a b.qmmk\" "));
    CStringArray params;
    AfxSplitCommandLine(line, params);
    ASSERT_EQ(params.GetSize(), static_cast<INT_PTR>(arguments.size())) << line.GetString();
    // Widening byte by byte is enough because these arguments are plain ASCII.
    for (size_t i = 0; i < arguments.size(); ++i)
        EXPECT_EQ(params[static_cast<INT_PTR>(i)],
                  CString(std::wstring(arguments[i].begin(), arguments[i].end()).c_str()));
    EXPECT_TRUE(shell::JoinCommandLine(1, argv.data()).IsEmpty());
}

} // namespace
