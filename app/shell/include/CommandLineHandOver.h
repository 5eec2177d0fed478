// The command line as the start-up and a second instance hand it to the view by WM_COPYDATA,
// and the program's own command line built from its arguments.
//
// Record of the hand-over (COPYDATASTRUCT): dwData 0; lpData the whole command line as UTF-16LE
// code units followed by one zero unit; cbData the byte count of exactly that, terminator
// included. The record may come from another process, so a receiver takes the text only when
// cbData matches it: an even, non-zero size whose last unit is the only zero unit.
//
// Thread context: plain functions and a value type; reentrant.
#pragma once

#include "mfc/CString.h"
#include "win32/message.h"

#include <string>

namespace shell {

// The extension of the measurement file, with its dot.
inline constexpr WCHAR kMeasurementExtension[] = L".qmmk";

// A hand-over record holding its own copy of the text; Get() stays valid while it lives.
class CommandLineRecord {
public:
    explicit CommandLineRecord(const CString& strCommandLine);
    CommandLineRecord(const CommandLineRecord&) = delete;
    CommandLineRecord& operator=(const CommandLineRecord&) = delete;

    COPYDATASTRUCT* Get() { return &m_record; }

private:
    std::string m_bytes; // UTF-16LE, with the terminator
    COPYDATASTRUCT m_record{};
};

// The text of a hand-over record; false (and an empty text) when the record is missing or its
// size does not match its text.
bool ReadCommandLineRecord(const COPYDATASTRUCT* pRecord, CString* pText);

// The command line reduced to the path it names: the text between the first and the last
// double quote when it holds one, else the whole line.
CString ReduceCommandLine(const CString& strCommandLine);

// Whether the path names a measurement file by its extension (".qmmk" in any case, after a
// file name).
bool NamesMeasurementFile(const CString& strPath);

// The command line of the program's arguments (argv[1] onwards, UTF-8), as Windows programs
// receive it: arguments separated by one blank; one that is empty or holds a blank, a tab or a
// double quote in double quotes, with its quotes and the backslashes before them escaped, so
// that AfxSplitCommandLine gives the arguments back.
CString JoinCommandLine(int argc, char** argv);

} // namespace shell
