// Cutting a command line into arguments by the Windows rules (see win32/process.h).
#include "win32/process.h"

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

size_t SkipBlanks(const std::wstring& text, size_t at)
{
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    return at;
}

// The program: up to the closing quote of a quoted name, else up to the first blank; no
// backslash is special in it.
size_t ReadProgram(const std::wstring& text, size_t at, std::wstring* out)
{
    if (at < text.size() && text[at] == L'"') {
        const size_t close = text.find(L'"', at + 1);
        const size_t end = close == std::wstring::npos ? text.size() : close;
        out->assign(text, at + 1, end - at - 1);
        return close == std::wstring::npos ? end : end + 1;
    }
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) {
        ++end;
    }
    out->assign(text, at, end - at);
    return end;
}

// One later argument from at; returns where the next one may start.
size_t ReadArgument(const std::wstring& text, size_t at, std::wstring* out)
{
    bool quoted = false;
    while (at < text.size() && (quoted || !IsBlank(text[at]))) {
        size_t backslashes = 0;
        while (at < text.size() && text[at] == L'\\') {
            ++backslashes;
            ++at;
        }
        if (at < text.size() && text[at] == L'"') {
            out->append(backslashes / 2, L'\\');
            if (backslashes % 2 == 1) {
                out->push_back(L'"');
            } else if (quoted && at + 1 < text.size() && text[at + 1] == L'"') {
                out->push_back(L'"');
                ++at;
            } else {
                quoted = !quoted;
            }
            ++at;
            continue;
        }
        out->append(backslashes, L'\\');
        if (at < text.size() && (quoted || !IsBlank(text[at]))) {
            out->push_back(text[at]);
            ++at;
        }
    }
    return at;
}

} // namespace

namespace platform::core {

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine)
{
    std::vector<std::wstring> arguments;
    size_t at = SkipBlanks(commandLine, 0);
    if (at >= commandLine.size()) {
        return arguments;
    }
    std::wstring program;
    at = ReadProgram(commandLine, at, &program);
    arguments.push_back(std::move(program));
    for (at = SkipBlanks(commandLine, at); at < commandLine.size();
         at = SkipBlanks(commandLine, at)) {
        std::wstring argument;
        at = ReadArgument(commandLine, at, &argument);
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::wstring QuoteArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; others stand.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\'); // before the closing quote
    quoted.push_back(L'"');
    return quoted;
}

} // namespace platform::core
