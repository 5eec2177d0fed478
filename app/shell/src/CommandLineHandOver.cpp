// The command-line hand-over record, the reduction of a command line to its path, and the
// program's command line from its arguments.
#include "CommandLineHandOver.h"

#include "core/StringConv.h"

#include <iterator>
#include <string_view>

namespace shell {

CommandLineRecord::CommandLineRecord(const CString& strCommandLine)
    : m_bytes(platform::core::WideToUtf16LeBytes(
          std::wstring_view(strCommandLine.GetString(), strCommandLine.GetLength())))
{
    m_bytes.append(2, '\0');
    m_record.dwData = 0;
    m_record.cbData = static_cast<DWORD>(m_bytes.size());
    m_record.lpData = m_bytes.data();
}

bool ReadCommandLineRecord(const COPYDATASTRUCT* pRecord, CString* pText)
{
    pText->Empty();
    if (!pRecord || !pRecord->lpData || pRecord->cbData < 2 || pRecord->cbData % 2 != 0)
        return false;
    const std::string_view bytes(static_cast<const char*>(pRecord->lpData), pRecord->cbData);
    const size_t nUnits = bytes.size() / 2;
    // The first zero unit must be the last one: a shorter text or a missing terminator means
    // the size the sender gave is not that of its text.
    for (size_t i = 0; i < nUnits; ++i) {
        const bool bZero = bytes[2 * i] == '\0' && bytes[2 * i + 1] == '\0';
        if (bZero != (i + 1 == nUnits))
            return false;
    }
    const std::wstring text = platform::core::Utf16LeBytesToWide(bytes.substr(0, bytes.size() - 2));
    *pText = CString(text.c_str(), static_cast<int>(text.size()));
    return true;
}

CString ReduceCommandLine(const CString& strCommandLine)
{
    const int nFirst = strCommandLine.Find(L'"');
    if (nFirst < 0)
        return strCommandLine;
    const int nLast = strCommandLine.ReverseFind(L'"');
    return strCommandLine.Mid(nFirst + 1, nLast - nFirst - 1);
}

bool NamesMeasurementFile(const CString& strPath)
{
    const int nExtension = static_cast<int>(std::size(kMeasurementExtension)) - 1;
    const int nSlash = strPath.ReverseFind(L'/');
    // A file name before the extension, in the last part of the path.
    if (strPath.GetLength() - nSlash - 1 <= nExtension)
        return false;
    return strPath.Right(nExtension).CompareNoCase(kMeasurementExtension) == 0;
}

namespace {

// One argument quoted so that the command-line splitter gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t nBackslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++nBackslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; others stay single.
        quoted.append(c == L'"' ? 2 * nBackslashes + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        quoted += c;
    }
    // Before the closing quote, backslashes are doubled as well.
    quoted.append(2 * nBackslashes, L'\\');
    quoted += L'"';
    return quoted;
}

} // namespace

CString JoinCommandLine(int argc, char** argv)
{
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += L' ';
        line += QuoteArgument(platform::core::Utf8ToWide(argv[i]));
    }
    return CString(line.c_str(), static_cast<int>(line.size()));
}

} // namespace shell
