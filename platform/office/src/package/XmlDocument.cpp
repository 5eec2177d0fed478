// The bounded XML reader and the text escape of the package writers.
#include "package/XmlDocument.h"

#include <cstdint>
#include <cstdlib>

namespace office::package {

namespace {

// Turns XML text into a tree of XmlElement nodes in one forward pass and answers lookups on that
// tree. ParseXml drops a byte order mark and hands the text to a Parser, whose cursor moves over
// character data and markup while a stack of open elements says where text and children go.
// LocalName cuts prefixes from element and attribute names before they are stored, so lookups take
// bare local names. A failing step returns false or null up the chain, and the partly built tree
// is freed with its root.
std::string_view LocalName(std::string_view name)
{
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Picks the sequence length by range and spreads the bits from high to low. For 0x20AC the third
// branch gives E2, 82, AC. Decode has already capped the code at 0x10FFFF, so four bytes are
// enough.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes the references of a text run; false for an unknown or malformed one.
bool Decode(std::string_view raw, std::string& out)
{
    // Appends to out without clearing it, so text that is split by child elements collects in one
    // string.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out.push_back(raw[i]);
            continue;
        }
        const size_t end = raw.find(';', i);
        // The distance cap refuses a bare ampersand whose next semicolon is far off. The longest
        // numeric form accepted, such as &#x0010FFFF; with eight digits, has a distance of 11 and
        // still fits.
        if (end == std::string_view::npos || end - i > 12)
            return false;
        const std::string_view ref = raw.substr(i + 1, end - i - 1);
        if (ref == "amp")
            out.push_back('&');
        else if (ref == "lt")
            out.push_back('<');
        else if (ref == "gt")
            out.push_back('>');
        else if (ref == "quot")
            out.push_back('"');
        else if (ref == "apos")
            out.push_back('\'');
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string digits(ref.substr(hex ? 2 : 1));
            // Eight digits at most keep strtoul from overflowing even where unsigned long has 32
            // bits, since FFFFFFFF still fits.
            if (digits.empty() || digits.size() > 8)
                return false;
            char* stop = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            // A stop before the terminator means a stray character, as in 12a read as decimal.
            // Code zero is refused too.
            if (*stop != '\0' || code == 0 || code > 0x10FFFF)
                return false;
            AppendUtf8(out, static_cast<uint32_t>(code));
        } else {
            return false;
        }
        // Lands on the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return true;
}

// A name is whatever runs up to one of these delimiters. Bytes of multi-byte UTF-8 characters
// pass, because the test only excludes ASCII characters.
bool IsNameChar(char c)
{
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '/' && c != '>' && c != '=' &&
           c != '<' && c != '"' && c != '\'';
}

// Holds a view of the text, which must outlive the parser. The cursor only moves forward and is
// not reset, so an instance serves a single Run.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::unique_ptr<XmlElement> Run()
    {
        std::unique_ptr<XmlElement> root;
        // Raw pointers into the tree, innermost last. They stay valid while children vectors grow,
        // because each element lives on the heap and only its unique_ptr is moved.
        std::vector<XmlElement*> open;
        while (m_at < m_text.size()) {
            if (m_text[m_at] != '<') {
                const size_t next = m_text.find('<', m_at);
                const std::string_view raw = m_text.substr(
                    m_at, next == std::string_view::npos ? std::string_view::npos : next - m_at);
                // Inside an element the run is decoded into that element's text; outside the root
                // only whitespace is allowed.
                if (!open.empty()) {
                    if (!Decode(raw, open.back()->text))
                        return nullptr;
                } else if (raw.find_first_not_of(" \t\r\n") != std::string_view::npos) {
                    return nullptr;
                }
                m_at += raw.size();
                continue;
            }
            if (!Markup(root, open))
                return nullptr;
        }
        // An element still open at the end of the text, or no element at all, counts as malformed.
        if (!open.empty() || !root)
            return nullptr;
        return root;
    }

private:
    bool Skip(std::string_view terminator)
    {
        const size_t end = m_text.find(terminator, m_at);
        if (end == std::string_view::npos)
            return false;
        m_at = end + terminator.size();
        return true;
    }

    bool Markup(std::unique_ptr<XmlElement>& root, std::vector<XmlElement*>& open)
    {
        const std::string_view rest = m_text.substr(m_at);
        if (rest.starts_with("<?"))
            return Skip("?>");
        if (rest.starts_with("<!--"))
            return Skip("-->");
        // This test and the comment test must come before the general one for "<!", which would
        // otherwise refuse both forms.
        if (rest.starts_with("<![CDATA[")) {
            if (open.empty())
                return false;
            const size_t start = m_at + 9;
            if (!Skip("]]>"))
                return false;
            // Copied without Decode, since references are not interpreted in CDATA. The 9 and 3
            // are the lengths of the opening and closing marks: for <![CDATA[a&b]]> at position 0,
            // start is 9, Skip leaves the cursor at 15, and 15 - 3 - 9 = 3 characters are taken.
            open.back()->text.append(m_text.substr(start, m_at - 3 - start));
            return true;
        }
        if (rest.starts_with("<!"))
            return false; // document type declarations are not read
        if (rest.starts_with("</"))
            return Close(open);
        return OpenElement(root, open);
    }

    bool Close(std::vector<XmlElement*>& open)
    {
        const size_t end = m_text.find('>', m_at);
        if (end == std::string_view::npos || open.empty())
            return false;
        // The cursor is on '<', so the name starts two characters on. For "</w:p >" this yields
        // "w:p " and the loop below trims the trailing space.
        std::string_view name = m_text.substr(m_at + 2, end - m_at - 2);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\n' || name.back() == '\r' ||
                                 name.back() == '\t'))
            name.remove_suffix(1);
        // Compares local names with the innermost open element, so crossed tags such as <a><b></a>
        // fail here.
        if (LocalName(name) != open.back()->name)
            return false;
        open.pop_back();
        m_at = end + 1;
        return true;
    }

    void Spaces()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                        m_text[m_at] == '\r' || m_text[m_at] == '\n'))
            ++m_at;
    }

    std::string_view Name()
    {
        const size_t start = m_at;
        while (m_at < m_text.size() && IsNameChar(m_text[m_at]))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

    // On success the cursor rests on '>' or '/', inside the text; OpenElement relies on that when
    // it indexes without a bounds check.
    bool Attributes(XmlElement& element)
    {
        for (;;) {
            Spaces();
            if (m_at >= m_text.size())
                return false;
            if (m_text[m_at] == '>' || m_text[m_at] == '/')
                return true;
            const std::string_view name = Name();
            Spaces();
            if (name.empty() || m_at >= m_text.size() || m_text[m_at] != '=')
                return false;
            ++m_at;
            Spaces();
            if (m_at >= m_text.size() || (m_text[m_at] != '"' && m_text[m_at] != '\''))
                return false;
            const char quote = m_text[m_at++];
            // The value ends at the same quote that opened it, so the other kind may appear
            // inside.
            const size_t end = m_text.find(quote, m_at);
            if (end == std::string_view::npos)
                return false;
            std::string value;
            if (!Decode(m_text.substr(m_at, end - m_at), value))
                return false;
            // With prefixes gone, r:id and id are both stored as id. Both entries are kept in
            // document order, and Attribute returns the first.
            element.attributes.emplace_back(std::string(LocalName(name)), std::move(value));
            m_at = end + 1;
        }
    }

    bool OpenElement(std::unique_ptr<XmlElement>& root, std::vector<XmlElement*>& open)
    {
        ++m_at;
        auto element = std::make_unique<XmlElement>();
        const std::string_view name = Name();
        // The node count is raised before the comparison, so exactly kMaxNodes elements pass. The
        // depth limit also bounds the recursion when the tree is destroyed, as each element frees
        // its children.
        if (name.empty() || ++m_nodes > kMaxNodes || open.size() >= kMaxDepth)
            return false;
        element->name = std::string(LocalName(name));
        if (!Attributes(*element))
            return false;
        bool empty = false;
        if (m_text[m_at] == '/') {
            if (m_at + 1 >= m_text.size() || m_text[m_at + 1] != '>')
                return false;
            empty = true;
            ++m_at;
        }
        ++m_at;
        // Taken before the unique_ptr is moved into the tree, because element is null afterwards.
        XmlElement* raw = element.get();
        if (open.empty()) {
            if (root)
                return false; // a second root
            root = std::move(element);
        } else {
            open.back()->children.push_back(std::move(element));
        }
        // A self-closed element has no end tag to pop it, so it must not go on the stack.
        if (!empty)
            open.push_back(raw);
        return true;
    }

    std::string_view m_text;
    size_t m_at = 0;
    size_t m_nodes = 0;
};

} // namespace

std::string XmlElement::Attribute(std::string_view local, std::string_view fallback) const
{
    for (const auto& [key, value] : attributes) {
        if (key == local)
            return value;
    }
    return std::string(fallback);
}

// Tells an attribute that is present but empty from one that is absent, which Attribute with its
// default fallback cannot.
bool XmlElement::HasAttribute(std::string_view local) const
{
    for (const auto& attribute : attributes) {
        if (attribute.first == local)
            return true;
    }
    return false;
}

const XmlElement* XmlElement::Child(std::string_view local) const
{
    for (const auto& child : children) {
        if (child->name == local)
            return child.get();
    }
    return nullptr;
}

// Looks at direct children only. The pointers do not own anything and are valid only while this
// element and its children live.
std::vector<const XmlElement*> XmlElement::Children(std::string_view local) const
{
    std::vector<const XmlElement*> found;
    for (const auto& child : children) {
        if (child->name == local)
            found.push_back(child.get());
    }
    return found;
}

std::unique_ptr<XmlElement> ParseXml(std::string_view text)
{
    // Left in place, the three bytes would be seen as text before the root and Run would refuse
    // the document.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return Parser(text).Run();
}

} // namespace office::package
