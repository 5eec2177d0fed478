// Reads the statements of a tokenized resource script into a ResourceScript, checking every
// value: number ranges, duplicate ids, style names against the control class, key names,
// image files and the resources that dialogs refer to. Each fault is reported at its line and
// parsing goes on, so that one run lists every fault of the script.
#pragma once

#include "Diagnostics.h"
#include "LineReader.h"
#include "ResourceScript.h"
#include "StyleNames.h"

#include <filesystem>
#include <functional>
#include <map>
#include <utility>

namespace rc {

class ScriptParser {
public:
    // Relative image paths are taken from baseFolder, the script's folder.
    ScriptParser(std::vector<ScriptLine> lines, std::filesystem::path baseFolder,
                 Diagnostics& diagnostics);

    ResourceScript Parse();

private:
    using LineBody = std::function<void(LineReader&)>;

    void Statement(LineReader& reader);
    // Runs body on each line up to the block's 'end'; a line's fault is reported and skipped.
    void Block(int openLine, const char* what, const LineBody& body);
    bool IsStatementKeyword(const ScriptLine& line) const;
    void Closing(LineReader& reader);
    // After a fault in the line that opens a block, skips the block's lines up to its 'end'.
    void SkipPendingBlock();
    // Records (type, id) at line; false after reporting when it is taken already.
    void Claim(uint16_t type, uint16_t id, int line, const char* what);

    void Strings(LineReader& reader);
    void Menu(LineReader& reader);
    void MenuItems(int openLine, std::vector<MenuItemDef>& items, size_t depth);
    void Accelerators(LineReader& reader);
    void Toolbar(LineReader& reader);
    void Version(LineReader& reader);
    void Image(LineReader& reader, bool icon);

    void Dialog(LineReader& reader);
    void DialogLine(LineReader& reader, DialogDef& dialog, bool& captionSeen, bool& fontSeen);
    ControlDef Control(LineReader& reader);
    void Position(LineReader& reader, int16_t& x, int16_t& y, int16_t& cx, int16_t& cy);
    void CheckReferences();

    std::vector<ScriptLine> m_lines;
    size_t m_next = 0;
    bool m_blockPending = false; // a block's opening line is being read
    std::filesystem::path m_baseFolder;
    Diagnostics& m_diagnostics;
    ResourceScript m_script;
    std::map<std::pair<uint16_t, uint16_t>, int> m_claimed; // (type, id) -> line
    std::map<uint16_t, int> m_stringLines;                  // string id -> line
};

// Style words of a dialog or control line: names of the allowed families, numbers, and
// "!NAME" to take a default bit away. Extended-style names go to exStyle.
struct StyleBits {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint32_t removed = 0;
};
// Reads the remaining words of the line; family is the control class's own family, or empty
// for a dialog (which takes DS_*) or a custom class.
StyleBits ReadStyles(LineReader& reader, bool dialog, std::optional<StyleFamily> family,
                     const std::u32string& className);

} // namespace rc
