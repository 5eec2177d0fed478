// Splits a resource script into lines of tokens.
//
// A token is a quoted text ("..." with the escapes \" \\ \n \t \r and \u{hex}) or a bare word
// (a run of characters other than blanks, quotes and '#'). '#' outside a quoted text starts a
// comment to the end of the line. The script is UTF-8; a leading byte-order mark is skipped and
// an ill-formed sequence anywhere is an error.
#pragma once

#include "Diagnostics.h"

#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct Token {
    enum class Kind { Word, Text };
    Kind kind = Kind::Word;
    std::string word;    // a bare word as written
    std::u32string text; // a quoted text, escapes resolved
};

struct ScriptLine {
    int number = 0;
    std::vector<Token> tokens;
};

// The non-empty lines of the script; errors go to diagnostics and the offending line is left
// out.
std::vector<ScriptLine> TokenizeScript(std::string_view source, Diagnostics& diagnostics);

// Decodes strict UTF-8 into code points; false for an ill-formed sequence.
bool DecodeUtf8(std::string_view bytes, std::u32string& out);

} // namespace rc
