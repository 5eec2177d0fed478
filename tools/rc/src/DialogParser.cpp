// Reads dialog templates: the dialog line, its style, caption and font, the controls, and the
// check that image references of controls name images of the script.
#include "ScriptParser.h"
#include "user/ResourceFormat.h"

namespace rc {

namespace fmt = platform::user::resfmt;

namespace {

// Turns a dialog block into a DialogDef and appends it to the script. Dialog reads the opening
// line and hands each body line to DialogLine, which passes control lines on to Control; Position
// and ReadStyles serve both levels. A fault in a line ends through LineReader::Fail, while
// CheckReferences files its errors in m_diagnostics and goes on. It compares finished dialogs with
// the claimed ids, so it has to run after the whole script has been read.
constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kDsSetFont = 0x0040;
// The low five bits of a static control's style hold one type number, not separate flags, so they
// are compared as a whole after masking.
constexpr uint32_t kStaticTypeMask = 0x1F;
constexpr uint32_t kSsIcon = 0x03;
constexpr uint32_t kSsBitmap = 0x0E;

// A minus sign counts only with a digit after it. "-5" is thus reported as a bad number, while a
// lone "-" is looked up as a style name.
bool StartsAsNumber(const std::string& word)
{
    size_t start = word[0] == '-' ? 1 : 0;
    return start < word.size() && word[start] >= '0' && word[start] <= '9';
}

// Words the hint at the end of the error message. A class without a known family has no style
// names of its own, so the hint offers numbers instead.
std::string ClassTakes(std::optional<StyleFamily> family, bool dialog)
{
    std::string takes = "WS_*, WS_EX_*";
    if (dialog)
        return takes + " and DS_* styles";
    if (family)
        return takes + " and " + FamilyPrefix(*family) + "* styles";
    return takes + " styles and numbers";
}

// Which word of the style list a name is allowed as; throws when it is not.
void CheckFamily(const StyleName& name, bool dialog, std::optional<StyleFamily> family,
                 const std::u32string& className)
{
    if (name.family == StyleFamily::Window || name.family == StyleFamily::WindowEx)
        return;
    if (dialog && name.family == StyleFamily::Dialog)
        return;
    if (!dialog && family && name.family == *family)
        return;
    std::string owner =
        dialog ? std::string("a dialog") : std::string("class ").append(ToUtf8(className));
    // Appended piece by piece: a literal put in front of a string sets off a false -Wrestrict
    // in GCC 12's optimiser.
    std::string message = "'";
    message.append(name.name).append("' is not a style of ").append(owner);
    message.append(" (").append(owner).append(" takes ").append(ClassTakes(family, dialog));
    LineReader::Fail(message + ")");
}

} // namespace

// Reads up to the end of the line, so it must be the last thing read from it. Bits marked with '!'
// are returned apart in removed, because the defaults they take away are known to the caller, not
// here.
StyleBits ReadStyles(LineReader& reader, bool dialog, std::optional<StyleFamily> family,
                     const std::u32string& className)
{
    StyleBits bits;
    while (!reader.AtEnd()) {
        std::string word = reader.Word("a style name");
        if (StartsAsNumber(word)) {
            int64_t value = 0;
            if (!ParseInteger(word, 0, 0xFFFFFFFFll, value))
                LineReader::Fail("bad style number '" + word + "'");
            // Numbers go into style, not exStyle, and skip the family check. This is how a class
            // without a family gets its own style bits.
            bits.style |= static_cast<uint32_t>(value);
            continue;
        }
        // The '!' is cut off for the lookup only; the error message still shows the word as
        // written.
        bool remove = word[0] == '!';
        const StyleName* name = FindStyleName(remove ? word.substr(1) : word);
        if (!name)
            LineReader::Fail("unknown style name '" + word + "'");
        CheckFamily(*name, dialog, family, className);
        uint32_t& target = remove                                  ? bits.removed
                           : name->family == StyleFamily::WindowEx ? bits.exStyle
                                                                   : bits.style;
        if (remove && name->family == StyleFamily::WindowEx)
            LineReader::Fail("'!' takes away a default style; extended styles have none");
        target |= name->value;
    }
    return bits;
}

// The ranges are those of int16_t, so the casts lose nothing. Positions may be negative, sizes may
// not.
void ScriptParser::Position(LineReader& reader, int16_t& x, int16_t& y, int16_t& cx, int16_t& cy)
{
    reader.Keyword("at");
    x = static_cast<int16_t>(reader.Integer("x", -32768, 32767));
    y = static_cast<int16_t>(reader.Integer("y", -32768, 32767));
    reader.Keyword("size");
    cx = static_cast<int16_t>(reader.Integer("width", 0, 32767));
    cy = static_cast<int16_t>(reader.Integer("height", 0, 32767));
}

void ScriptParser::Dialog(LineReader& reader)
{
    DialogDef dialog;
    dialog.id = reader.Ordinal("dialog id");
    dialog.line = reader.Number();
    Position(reader, dialog.x, dialog.y, dialog.cx, dialog.cy);
    reader.End();
    // Claimed only once the opening line has been read to its end, so a malformed line does not
    // take the id.
    Claim(fmt::kTypeDialog, dialog.id, dialog.line, "dialog");
    bool captionSeen = false;
    bool fontSeen = false;
    std::map<int32_t, int> controlLines;
    Block(dialog.line, "dialog", [&, this](LineReader& line) {
        DialogLine(line, dialog, captionSeen, fontSeen);
        // Only a control added by this very line is checked. Without the line comparison, a
        // caption after a control would look at that control again and report it as a duplicate of
        // itself.
        if (dialog.controls.empty() || dialog.controls.back().line != line.Number())
            return;
        const ControlDef& control = dialog.controls.back();
        // Ids -1 and 0 may be used by several controls of one dialog.
        if (control.id == -1 || control.id == 0)
            return;
        auto [it, inserted] = controlLines.emplace(control.id, control.line);
        if (!inserted)
            LineReader::Fail("duplicate control id " + std::to_string(control.id) +
                             " (first used at line " + std::to_string(it->second) + ")");
    });
    // Set after the block, since the font line may stand before or after the style lines.
    if (fontSeen)
        dialog.style |= kDsSetFont;
    m_script.dialogs.push_back(std::move(dialog));
}

// Reads one body line. Several style lines add up, whereas caption and font may appear once each.
// The flags belong to Dialog because they must last from line to line.
void ScriptParser::DialogLine(LineReader& reader, DialogDef& dialog, bool& captionSeen,
                              bool& fontSeen)
{
    std::string keyword = reader.Word("'style', 'caption', 'font', 'control' or 'end'");
    if (keyword == "style") {
        StyleBits bits = ReadStyles(reader, true, std::nullopt, {});
        if (bits.removed)
            LineReader::Fail("'!' is for control styles; a dialog has no default style");
        dialog.style |= bits.style;
        dialog.exStyle |= bits.exStyle;
    } else if (keyword == "caption") {
        if (captionSeen)
            LineReader::Fail("duplicate caption");
        dialog.caption = reader.Text("the caption");
        reader.End();
        captionSeen = true;
    } else if (keyword == "font") {
        if (fontSeen)
            LineReader::Fail("duplicate font");
        dialog.fontFace = reader.Text("the font face name");
        dialog.pointSize = static_cast<uint16_t>(reader.Integer("point size", 1, 255));
        reader.End();
        // Checked on the text itself, because a quoted but empty name is still a valid text token.
        if (dialog.fontFace.empty())
            LineReader::Fail("empty font face name");
        fontSeen = true;
    } else if (keyword == "control") {
        dialog.controls.push_back(Control(reader));
    } else {
        LineReader::Fail("unknown dialog entry '" + keyword + "'");
    }
}

// control <class> <id> <text or @ordinal> at <x> <y> size <cx> <cy> [style <names...>]
ControlDef ScriptParser::Control(LineReader& reader)
{
    ControlDef control;
    // Dialog compares this with the current line to tell whether the line added a control.
    control.line = reader.Number();
    // The class name may be quoted or a bare word. Peek shows which it is without using up the
    // token.
    const Token* classToken = reader.Peek();
    if (classToken && classToken->kind == Token::Kind::Text)
        control.className = reader.Text("the class name");
    else if (!DecodeUtf8(reader.Word("the class name"), control.className))
        LineReader::Fail("ill-formed class name"); // unreachable: lines are checked whole
    if (control.className.empty())
        LineReader::Fail("empty class name");
    control.id = static_cast<int32_t>(reader.Integer("control id", -1, 65535));
    const Token* textToken = reader.Peek();
    // Only a bare word counts as a reference: @5 names image 5, while the quoted "@5" is ordinary
    // text.
    if (textToken && textToken->kind == Token::Kind::Word && textToken->word[0] == '@') {
        std::string word = reader.Word("the text");
        int64_t ordinal = 0;
        // The lowest ordinal is 1, which leaves textOrdinal 0 to mean that there is no reference.
        if (!ParseInteger(word.substr(1), 1, 65535, ordinal))
            LineReader::Fail("bad resource reference '" + word + "' (@1 to @65535)");
        control.textOrdinal = static_cast<uint16_t>(ordinal);
    } else {
        control.text = reader.Text("the control text (or @id of an image)");
    }
    Position(reader, control.x, control.y, control.cx, control.cy);
    std::optional<StyleFamily> family = ControlStyleFamily(control.className);
    StyleBits bits;
    if (!reader.AtEnd()) {
        reader.Keyword("style");
        bits = ReadStyles(reader, false, family, control.className);
    }
    // Removal comes last, so '!' wins wherever it stands in the list. With no styles given the
    // result is 0x50000000; taking away the visible bit leaves 0x40000000.
    control.style = ((kWsChild | kWsVisible) | bits.style) & ~bits.removed;
    control.exStyle = bits.exStyle;
    // For example, 0x5000000E & 0x1F = 0x0E, a bitmap control.
    uint32_t staticType = control.style & kStaticTypeMask;
    bool imageStatic =
        family == StyleFamily::Static && (staticType == kSsIcon || staticType == kSsBitmap);
    // Tested after the styles, as the text comes before them on the line. The reverse is allowed:
    // an image control may have a plain text.
    if (control.textOrdinal && !imageStatic)
        LineReader::Fail("an @id text is for STATIC controls with SS_ICON or SS_BITMAP");
    return control;
}

// Reports every missing image rather than stopping at the first one.
void ScriptParser::CheckReferences()
{
    for (const DialogDef& dialog : m_script.dialogs) {
        for (const ControlDef& control : dialog.controls) {
            if (!control.textOrdinal)
                continue;
            // Control lets an ordinal through only for the icon and bitmap types, so whatever is
            // not an icon here is a bitmap.
            bool icon = (control.style & kStaticTypeMask) == kSsIcon;
            uint16_t type = icon ? fmt::kTypeGroupIcon : fmt::kTypeBitmap;
            if (!m_claimed.count({type, control.textOrdinal}))
                m_diagnostics.Error(control.line, std::string("no ") + (icon ? "icon" : "bitmap") +
                                                      " " + std::to_string(control.textOrdinal) +
                                                      " in the script");
        }
    }
}

} // namespace rc
