// Reads the statements of a tokenized resource script: the driver, string tables, menus,
// accelerator tables, tool bars, the version and the image files.
#include "ScriptParser.h"

#include "ImageFiles.h"
#include "VirtualKeys.h"
#include "user/ResourceFormat.h"

#include <set>

namespace rc {

namespace fmt = platform::user::resfmt;

namespace {

// The words that start a new statement even inside an open block. Keep this list in step with the
// chain in Statement: a keyword absent here would be read as a line of the block before it. 'end'
// is left out because it closes a block.
const char* const kStatements[] = {"strings", "menu",   "accelerators", "dialog",
                                   "toolbar", "bitmap", "icon",         "version"};

struct MenuFlagName {
    const char* name;
    uint32_t flag;
};

const MenuFlagName kMenuFlags[] = {
    {"grayed", fmt::kMenuGrayed}, {"disabled", fmt::kMenuDisabled}, {"checked", fmt::kMenuChecked},
    {"break", fmt::kMenuBreak},   {"barbreak", fmt::kMenuBarBreak}, {"help", fmt::kMenuHelp},
};

// Reads flags up to the end of the line, so callers need no End() afterwards. A repeated flag
// changes nothing, as the bits are combined with OR.
uint32_t MenuFlags(LineReader& reader)
{
    uint32_t flags = 0;
    while (!reader.AtEnd()) {
        std::string word = reader.Word("a menu flag");
        const MenuFlagName* found = nullptr;
        for (const MenuFlagName& flag : kMenuFlags) {
            if (word == flag.name)
                found = &flag;
        }
        if (!found)
            LineReader::Fail("unknown menu flag '" + word +
                             "' (grayed, disabled, checked, break, barbreak, help)");
        flags |= found->flag;
    }
    return flags;
}

// "Ctrl+Shift+VK_F5", "Alt+X", "VK_DELETE": modifiers in any order, then the key.
AccelDef AcceleratorKey(const std::string& combo)
{
    AccelDef entry;
    entry.flags = fmt::kAccelVirtKey;
    size_t start = 0;
    for (;;) {
        size_t plus = combo.find('+', start);
        // When no '+' is left, npos as the length takes the rest of the string. "Ctrl+Shift+VK_F5"
        // gives Ctrl from 0, Shift from 5 and the key from 11.
        std::string part = combo.substr(start, plus == std::string::npos ? plus : plus - start);
        if (plus == std::string::npos) {
            auto key = FindVirtualKey(part);
            if (!key)
                LineReader::Fail("unknown key '" + part + "' (VK_* names, A-Z, 0-9)");
            entry.key = *key;
            return entry;
        }
        uint16_t modifier = part == "Ctrl"    ? fmt::kAccelControl
                            : part == "Shift" ? fmt::kAccelShift
                            : part == "Alt"   ? fmt::kAccelAlt
                                              : 0;
        // A zero modifier means the name matched none of the three, which are case-sensitive. The
        // second test catches a repeat such as "Ctrl+Ctrl+X", which OR would otherwise hide.
        if (modifier == 0 || (entry.flags & modifier))
            LineReader::Fail("bad or repeated modifier '" + part + "' (Ctrl, Shift, Alt)");
        entry.flags |= modifier;
        start = plus + 1;
    }
}

// Reads the part at pos and moves pos behind the following dot. After the last part pos becomes
// size + 1, which tells a finished word from one ending in a dot, where pos equals the size and
// the next part is empty.
uint16_t VersionPart(const std::string& word, size_t& pos)
{
    size_t dot = word.find('.', pos);
    std::string part = word.substr(pos, dot == std::string::npos ? dot : dot - pos);
    int64_t value = 0;
    // The digit test comes first because ParseInteger would also take a '-' or a 0x form.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos ||
        !ParseInteger(part, 0, 65535, value))
        LineReader::Fail("bad version '" + word + "' (four numbers 0-65535: 1.0.0.0)");
    pos = dot == std::string::npos ? word.size() + 1 : dot + 1;
    return static_cast<uint16_t>(value);
}

void ReadVersionNumber(LineReader& reader, uint16_t (&parts)[4])
{
    std::string word = reader.Word("a version number");
    size_t pos = 0;
    for (uint16_t& part : parts) {
        if (pos > word.size())
            LineReader::Fail("bad version '" + word + "' (four numbers 0-65535: 1.0.0.0)");
        part = VersionPart(word, pos);
    }
    if (pos <= word.size())
        LineReader::Fail("bad version '" + word + "' (four numbers 0-65535: 1.0.0.0)");
    reader.End();
}

} // namespace

ScriptParser::ScriptParser(std::vector<ScriptLine> lines, std::filesystem::path baseFolder,
                           Diagnostics& diagnostics)
    : m_lines(std::move(lines)), m_baseFolder(std::move(baseFolder)), m_diagnostics(diagnostics)
{}

// Runs once per parser, since it uses up the lines and moves the script out. A fault costs one
// statement: it is reported, the rest of its block is skipped and parsing goes on.
ResourceScript ScriptParser::Parse()
{
    while (m_next < m_lines.size()) {
        // m_next moves past the opening line before the statement runs, so Block starts at the
        // first line of the body.
        LineReader reader(m_lines[m_next++]);
        try {
            Statement(reader);
        } catch (const LineError& error) {
            m_diagnostics.Error(reader.Number(), error.what());
            SkipPendingBlock();
        }
    }
    CheckReferences();
    return std::move(m_script);
}

void ScriptParser::Statement(LineReader& reader)
{
    std::string keyword = reader.Word("a statement");
    // Marks that a block body should follow. Block clears the mark when it takes over; if the
    // header fails before that, SkipPendingBlock uses it to drop the body, whose lines would
    // otherwise be reported as unknown statements. Bitmaps and icons are single lines and have no
    // body.
    m_blockPending = keyword == "strings" || keyword == "menu" || keyword == "accelerators" ||
                     keyword == "dialog" || keyword == "toolbar" || keyword == "version";
    if (keyword == "strings")
        Strings(reader);
    else if (keyword == "menu")
        Menu(reader);
    else if (keyword == "accelerators")
        Accelerators(reader);
    else if (keyword == "dialog")
        Dialog(reader);
    else if (keyword == "toolbar")
        Toolbar(reader);
    else if (keyword == "bitmap")
        Image(reader, false);
    else if (keyword == "icon")
        Image(reader, true);
    else if (keyword == "version")
        Version(reader);
    else if (keyword == "end")
        LineReader::Fail("'end' without an open block");
    else
        LineReader::Fail("unknown statement '" + keyword + "'");
}

bool ScriptParser::IsStatementKeyword(const ScriptLine& line) const
{
    // front() needs at least one token, which TokenizeScript ensures for each line it returns. A
    // quoted text is not a keyword, even if it spells one.
    const Token& first = line.tokens.front();
    if (first.kind != Token::Kind::Word)
        return false;
    for (const char* keyword : kStatements) {
        if (first.word == keyword)
            return true;
    }
    return false;
}

// Skips the body of a block whose opening line failed, up to its own 'end'. Nested popups raise
// the depth: after a bad popup, the lines item, popup, item, end, end take it 1, 2, 2, 1, 0. A
// statement keyword stops the skipping and is left unread, so a lost 'end' does not swallow the
// next resource.
void ScriptParser::SkipPendingBlock()
{
    if (!m_blockPending)
        return;
    m_blockPending = false;
    int depth = 1;
    while (m_next < m_lines.size() && !IsStatementKeyword(m_lines[m_next])) {
        const Token& first = m_lines[m_next++].tokens.front();
        if (first.kind != Token::Kind::Word)
            continue;
        if (first.word == "popup")
            ++depth;
        else if (first.word == "end" && --depth == 0)
            return;
    }
}

// Reports extra tokens after 'end' itself instead of letting the error reach Block, whose handler
// would carry on as if the block were still open.
void ScriptParser::Closing(LineReader& reader)
{
    // The block ends here even when the line has more on it.
    try {
        reader.End();
    } catch (const LineError& error) {
        m_diagnostics.Error(reader.Number(), error.what());
    }
}

// Feeds each line up to the matching 'end' to body and handles faults line by line, so one bad
// entry does not hide errors in later ones. It returns normally even when 'end' is lacking, and
// the caller then keeps what was read; the recorded error already prevents a table.
void ScriptParser::Block(int openLine, const char* what, const LineBody& body)
{
    m_blockPending = false;
    while (m_next < m_lines.size()) {
        const ScriptLine& line = m_lines[m_next];
        // The line is not consumed, so Parse reads it as the next statement. With several popups
        // open, each level stops at this same line and reports its own lack of an 'end'.
        if (IsStatementKeyword(line))
            break; // a new statement: this block lacks its 'end'
        ++m_next;
        LineReader reader(line);
        try {
            if (reader.PeekWord("end")) {
                reader.Word("'end'");
                Closing(reader);
                return;
            }
            body(reader);
        } catch (const LineError& error) {
            m_diagnostics.Error(reader.Number(), error.what());
            // Does nothing after an ordinary bad line. It matters when a popup line failed, as its
            // body must go too.
            SkipPendingBlock();
        }
    }
    m_diagnostics.Error(openLine, std::string(what) + " has no 'end'");
}

// Ids are unique within a type, so a menu and a dialog may share one. emplace leaves an existing
// entry alone, so the message names the first definition. Block statements call this before Block,
// so that a duplicate's body is skipped by way of m_blockPending.
void ScriptParser::Claim(uint16_t type, uint16_t id, int line, const char* what)
{
    auto [it, inserted] = m_claimed.emplace(std::make_pair(type, id), line);
    if (!inserted)
        LineReader::Fail(std::string("duplicate ") + what + " " + std::to_string(id) +
                         " (first defined at line " + std::to_string(it->second) + ")");
}

void ScriptParser::Strings(LineReader& reader)
{
    reader.End();
    Block(reader.Number(), "string table", [this](LineReader& line) {
        StringDef entry;
        entry.id = static_cast<uint16_t>(line.Integer("string id", 0, 65535));
        entry.text = line.Text("the string");
        entry.line = line.Number();
        line.End();
        // The map belongs to the parser, not to this table, so an id repeated in a second string
        // table is a duplicate too. Unlike resource ids, a string id may be 0. The id is recorded
        // only after the whole line has been read, so a malformed line does not take it.
        auto [it, inserted] = m_stringLines.emplace(entry.id, entry.line);
        if (!inserted)
            LineReader::Fail("duplicate string " + std::to_string(entry.id) +
                             " (first defined at line " + std::to_string(it->second) + ")");
        m_script.strings.push_back(std::move(entry));
    });
}

void ScriptParser::Menu(LineReader& reader)
{
    MenuDef menu;
    menu.id = reader.Ordinal("menu id");
    menu.line = reader.Number();
    reader.End();
    Claim(fmt::kTypeMenu, menu.id, menu.line, "menu");
    MenuItems(menu.line, menu.items, 1);
    m_script.menus.push_back(std::move(menu));
}

// Reads one menu level and calls itself for each popup; depth is 1 for the menu's own items. 'end'
// does not reach the lambda, because Block handles it.
void ScriptParser::MenuItems(int openLine, std::vector<MenuItemDef>& items, size_t depth)
{
    Block(openLine, depth == 1 ? "menu" : "popup", [&, this](LineReader& line) {
        std::string kind = line.Word("'item', 'popup', 'separator' or 'end'");
        MenuItemDef item;
        if (kind == "item") {
            item.id = static_cast<uint16_t>(line.Integer("command id", 0, 65535));
            item.text = line.Text("the item text");
            item.flags = MenuFlags(line);
        } else if (kind == "separator") {
            line.End();
            item.flags = fmt::kMenuSeparator;
        } else if (kind == "popup") {
            // Set before anything on the line can fail, so that a bad text, an unknown flag or too
            // deep a popup also discards the popup's body. The Block call inside MenuItems clears
            // it again.
            m_blockPending = true;
            item.text = line.Text("the popup text");
            item.flags = MenuFlags(line) | fmt::kMenuPopup;
            if (depth >= fmt::kMaxMenuDepth)
                LineReader::Fail("popups nest at most " + std::to_string(fmt::kMaxMenuDepth - 1) +
                                 " levels deep");
            // The nested call fills the local item, which is added to items only afterwards.
            // Faults inside the popup are handled by its own Block and do not remove the popup.
            MenuItems(line.Number(), item.items, depth + 1);
        } else {
            LineReader::Fail("unknown menu entry '" + kind + "'");
        }
        items.push_back(std::move(item));
    });
}

void ScriptParser::Accelerators(LineReader& reader)
{
    AcceleratorsDef table;
    table.id = reader.Ordinal("accelerator table id");
    table.line = reader.Number();
    reader.End();
    Claim(fmt::kTypeAccelerator, table.id, table.line, "accelerator table");
    // Local to the statement, so two tables may use the same key. The flags are part of the
    // lookup: Ctrl+X and Ctrl+Shift+X differ, while Ctrl+Alt+X and Alt+Ctrl+X have equal flags and
    // clash.
    std::map<std::pair<uint16_t, uint16_t>, int> keys;
    Block(table.line, "accelerator table", [&](LineReader& line) {
        AccelDef entry = AcceleratorKey(line.Word("a key"));
        entry.command = static_cast<uint16_t>(line.Integer("command id", 0, 65535));
        entry.line = line.Number();
        line.End();
        auto [it, inserted] = keys.emplace(std::make_pair(entry.flags, entry.key), entry.line);
        if (!inserted)
            LineReader::Fail("duplicate key (first defined at line " + std::to_string(it->second) +
                             ")");
        table.entries.push_back(entry);
    });
    m_script.accelerators.push_back(std::move(table));
}

void ScriptParser::Toolbar(LineReader& reader)
{
    ToolbarDef toolbar;
    toolbar.id = reader.Ordinal("tool bar id");
    toolbar.line = reader.Number();
    reader.Keyword("size");
    toolbar.width = static_cast<uint16_t>(reader.Integer("button width", 1, 256));
    toolbar.height = static_cast<uint16_t>(reader.Integer("button height", 1, 256));
    reader.End();
    Claim(fmt::kTypeToolbar, toolbar.id, toolbar.line, "tool bar");
    // A line may hold several ids, and all lines add to one list in reading order, so line breaks
    // in the script do not matter to the bar.
    Block(toolbar.line, "tool bar", [&](LineReader& line) {
        while (!line.AtEnd())
            toolbar.items.push_back(
                static_cast<uint16_t>(line.Integer("command id (0 for a separator)", 0, 65535)));
    });
    m_script.toolbars.push_back(std::move(toolbar));
}

void ScriptParser::Version(LineReader& reader)
{
    reader.End();
    if (m_script.version.present)
        LineReader::Fail("duplicate version (first defined at line " +
                         std::to_string(m_script.version.line) + ")");
    // Refers to the script's single version, which is filled in place. Setting present and line
    // before the block is read makes a later version statement a duplicate even if this one has
    // faults.
    VersionDef& version = m_script.version;
    version.present = true;
    version.line = reader.Number();
    bool fileGiven = false;
    Block(version.line, "version", [&](LineReader& line) {
        std::string key = line.Word("'fileversion' or 'productversion'");
        // An unknown key binds to productGiven for a moment, but the check below throws before the
        // flag is read or changed.
        bool& given = key == "fileversion" ? fileGiven : version.productGiven;
        if (key != "fileversion" && key != "productversion")
            LineReader::Fail("unknown version entry '" + key + "'");
        if (given)
            LineReader::Fail("duplicate " + key);
        ReadVersionNumber(line, key == "fileversion" ? version.file : version.product);
        // Set only after the number was read, so a second line after a bad one is not called a
        // duplicate.
        given = true;
    });
    if (!fileGiven)
        m_diagnostics.Error(version.line, "version has no 'fileversion'");
    if (!version.productGiven)
        std::copy(std::begin(version.file), std::end(version.file), std::begin(version.product));
}

void ScriptParser::Image(LineReader& reader, bool icon)
{
    ImageDef image;
    image.id = reader.Ordinal(icon ? "icon id" : "bitmap id");
    image.line = reader.Number();
    std::string name = ToUtf8(reader.Text("the file name"));
    reader.End();
    Claim(icon ? fmt::kTypeGroupIcon : fmt::kTypeBitmap, image.id, image.line,
          icon ? "icon" : "bitmap");
    // A relative name is resolved against the base folder; an absolute one replaces it, as the
    // path operator / defines.
    std::filesystem::path path = m_baseFolder / std::filesystem::path(name);
    // Recorded before the file is read, so a file that cannot be read is still listed among the
    // inputs.
    m_script.inputs.push_back(path.string());
    std::vector<uint8_t> file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !ReadWholeFile(path.string(), file))
        LineReader::Fail("cannot read file '" + path.string() + "'");
    ImageData data;
    std::string error;
    // The type is judged by content, not by the file extension. The size test must come first, as
    // the comparison reads eight bytes.
    bool png = file.size() >= 8 && std::equal(file.begin(), file.begin() + 8, fmt::kPngSignature);
    // A PNG given as a bitmap fails without being examined, and its message is set just below.
    // Anything that is not a PNG goes to ConvertBmp, for icons as well.
    bool ok = png ? icon && CheckPng(file, data, error) : ConvertBmp(file, data, error);
    if (png && !icon)
        error = "bitmaps must be BMP files";
    // The limit of 256 holds for icons only and is tested after either reader has filled in the
    // size.
    if (ok && icon && (data.width > 256 || data.height > 256)) {
        ok = false;
        error = "icon sizes are 1 to 256 pixels";
    }
    if (!ok)
        LineReader::Fail(path.string() + ": " + error);
    image.data = std::move(data.bytes);
    image.width = data.width;
    image.height = data.height;
    image.bitCount = data.bitCount;
    (icon ? m_script.icons : m_script.bitmaps).push_back(std::move(image));
}

} // namespace rc
