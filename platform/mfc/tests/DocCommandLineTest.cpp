// Command-line parsing: splitting the line as Windows programs do and what the parameters ask
// for.
#include "mfc/CCommandLineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A command line without a program name and the parameters expected from it, in order.
struct SplitCase {
    const wchar_t* pszLine;
    std::vector<std::wstring> params;
};

class DocCommandLineSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DocCommandLineSplitTest, SplitsLikeTheWindowsRuntime)
{
    CStringArray params;
    AfxSplitCommandLine(GetParam().pszLine, params);
    std::vector<std::wstring> got;
    // Copied into standard strings so that the whole list can be compared at once, number and
    // order included, and printed on failure.
    for (int i = 0; i < params.GetSize(); ++i)
        got.emplace_back(static_cast<LPCWSTR>(params[i]));
    EXPECT_EQ(got, GetParam().params);
}

// A blank line gives no parameters at all, not an empty one. Quotes group text without ending a
// parameter, so x"y z"w is the single xy zw. A doubled quote inside quotes stands for one quote
// character, and a missing closing quote lets the parameter run to the end of the line.
INSTANTIATE_TEST_SUITE_P(
    DocLines, DocCommandLineSplitTest,
    ::testing::Values(SplitCase{L"", {}}, SplitCase{L"   \t ", {}},
                      SplitCase{L"a b\tc", {L"a", L"b", L"c"}},
                      SplitCase{L"\"/tmp/with blank/a.qmmk\"", {L"/tmp/with blank/a.qmmk"}},
                      SplitCase{L"x\"y z\"w", {L"xy zw"}},
                      // 2n backslashes before a quote give n and the quote counts; 2n + 1 give n
                      // and a literal quote; other backslashes stay.
                      SplitCase{L"a\\\\\"b c\"", {L"a\\b c"}}, SplitCase{L"a\\\"b", {L"a\"b"}},
                      SplitCase{L"c:\\dir\\f.txt", {L"c:\\dir\\f.txt"}},
                      SplitCase{L"\"a \"\"quoted\"\" word\"", {L"a \"quoted\" word"}},
                      SplitCase{L"\"unterminated quote", {L"unterminated quote"}}));

// What one line must leave in CCommandLineInfo. Fields a line does not mention are expected empty,
// so stray values show up too.
struct ParseCase {
    const wchar_t* pszLine;
    int nShellCommand;
    const wchar_t* pszFileName;
    const wchar_t* pszPrinter;
    BOOL bEmbedded;
};

class DocCommandLineParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DocCommandLineParseTest, ParametersChooseTheShellCommand)
{
    const ParseCase& c = GetParam();
    // A new object for each case, because parsing writes into it and starts from its defaults.
    CCommandLineInfo info;
    AfxParseCommandLine(info, c.pszLine);
    EXPECT_EQ(static_cast<int>(info.m_nShellCommand), c.nShellCommand) << c.pszLine;
    EXPECT_EQ(info.m_strFileName, CString(c.pszFileName));
    EXPECT_EQ(info.m_strPrinterName, CString(c.pszPrinter));
    EXPECT_EQ(info.m_bRunEmbedded, c.bEmbedded);
    // An embedded run is the one case in which the splash screen is suppressed.
    EXPECT_EQ(info.m_bShowSplash, !c.bEmbedded);
}

// Both / and - introduce a flag, and its letter case does not matter: /p and -P give the same
// result. After /pt the parameters are read by position as file, printer, driver and port.
INSTANTIATE_TEST_SUITE_P(
    DocFlags, DocCommandLineParseTest,
    ::testing::Values(
        ParseCase{L"", CCommandLineInfo::FileNew, L"", L"", FALSE},
        ParseCase{L"picture.bmp", CCommandLineInfo::FileOpen, L"picture.bmp", L"", FALSE},
        // A path is a path although it starts with the flag character.
        ParseCase{L"/home/user/a.qmmk", CCommandLineInfo::FileOpen, L"/home/user/a.qmmk", L"",
                  FALSE},
        ParseCase{L"\"/tmp/with blank/a.qmmk\"", CCommandLineInfo::FileOpen,
                  L"/tmp/with blank/a.qmmk", L"", FALSE},
        ParseCase{L"/p doc.smp", CCommandLineInfo::FilePrint, L"doc.smp", L"", FALSE},
        ParseCase{L"-P doc.smp", CCommandLineInfo::FilePrint, L"doc.smp", L"", FALSE},
        ParseCase{L"/pt doc.smp PDF driver port", CCommandLineInfo::FilePrintTo, L"doc.smp", L"PDF",
                  FALSE},
        ParseCase{L"-Embedding", CCommandLineInfo::FileNew, L"", L"", TRUE},
        ParseCase{L"/dde", CCommandLineInfo::FileDDE, L"", L"", FALSE},
        ParseCase{L"/Unregserver", CCommandLineInfo::AppUnregister, L"", L"", FALSE},
        // Only the first file name counts.
        ParseCase{L"first.smp second.smp", CCommandLineInfo::FileOpen, L"first.smp", L"", FALSE}));

TEST(DocCommandLinePrintTo, TakesPrinterDriverAndPort)
{
    CCommandLineInfo info;
    // The quotes keep the printer's name together as one parameter. The port begins with the flag
    // character and must still be taken as the fourth value, not as a flag.
    AfxParseCommandLine(info, L"/pt doc.smp \"My Printer\" drv /tmp/out.pdf");
    EXPECT_EQ(info.m_strPrinterName, CString(L"My Printer"));
    EXPECT_EQ(info.m_strDriverName, CString(L"drv"));
    EXPECT_EQ(info.m_strPortName, CString(L"/tmp/out.pdf"));
}

} // namespace
