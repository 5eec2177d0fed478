// Reading a WordprocessingML package into the in-memory document: paragraphs with their text,
// tabs, breaks, inline pictures and alignment; tables with their cells' text and style.
#include "word/DocumentModel.h"

#include "core/StringConv.h"
#include "image/ImageInfo.h"
#include "package/XmlDocument.h"
#include "package/ZipPackage.h"

#include <charconv>
#include <map>

namespace office::word {

namespace {

using package::XmlElement;

// Builds the in-memory document from the XML parts of a zip package. ReadDocument opens the
// archive and runs a Reader, which loads the main part, then the relationship and style tables,
// and then walks the body in order, adding a paragraph or table block for each element it knows.
// Pictures go into the document's shared list, and paragraph items refer to them by index. Errors
// deep in the walk are thrown as Failure and become a reason and an empty document in
// ReadDocument.
struct Failure {
    std::wstring reason;
};

[[noreturn]] void Fail(const std::wstring& reason)
{
    throw Failure{reason};
}

// The whole text must be one number, so an empty string, "12pt" or a negative size is refused.
// There are 12700 units to a point: 914400 gives 72 points.
double Emu(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        Fail(L"a picture size of the document does not parse");
    return value / 12700.0;
}

// Returns the codes of Paragraph::alignment. A missing property or a value not listed here counts
// as left.
int Alignment(const XmlElement& paragraph)
{
    const XmlElement* properties = paragraph.Child("pPr");
    const XmlElement* jc = properties ? properties->Child("jc") : nullptr;
    const std::string value = jc ? jc->Attribute("val") : "";
    if (value == "center")
        return 1;
    if (value == "right" || value == "end")
        return 2;
    if (value == "both" || value == "distribute")
        return 3;
    return 0;
}

class Reader {
public:
    Reader(package::ZipReader& zip, Document& document) : m_zip(zip), m_document(document) {}

    void Run()
    {
        const std::unique_ptr<XmlElement> root = Xml("word/document.xml", true);
        // Points into the tree that root owns, so root must live until the loop below is done.
        const XmlElement* body = root->Child("body");
        if (root->name != "document" || !body)
            Fail(L"the document has no body");
        // Both tables must be filled before the body is walked: ReadDrawing looks up picture
        // targets and ReadTable looks up style names.
        ReadRelationships();
        ReadStyleNames();
        // Other children of the body are passed over without an error.
        for (const auto& child : body->children) {
            if (child->name == "p")
                m_document.blocks.emplace_back(ReadParagraph(*child));
            else if (child->name == "tbl")
                m_document.blocks.emplace_back(ReadTable(*child));
        }
        // Keeps the rule that a document read here has at least one block and ends with a
        // paragraph, even when the body is empty or ends in a table.
        if (m_document.blocks.empty() || std::holds_alternative<Table>(m_document.blocks.back()))
            m_document.blocks.emplace_back(Paragraph{});
    }

private:
    // Null is returned only for an optional part that cannot be read from the archive. A part that
    // is read but does not parse fails the whole document, even when it is optional.
    std::unique_ptr<XmlElement> Xml(const std::string& name, bool required)
    {
        const std::optional<std::string> bytes = m_zip.Read(name);
        if (!bytes) {
            if (required)
                Fail(L"the file is not a document this program can read");
            return nullptr;
        }
        std::unique_ptr<XmlElement> root = package::ParseXml(*bytes);
        if (!root)
            Fail(L"a part of the document does not parse");
        return root;
    }

    void ReadRelationships()
    {
        const std::unique_ptr<XmlElement> root = Xml("word/_rels/document.xml.rels", false);
        if (!root)
            return;
        for (const XmlElement* rel : root->Children("Relationship")) {
            const std::string target = rel->Attribute("Target");
            // Targets become archive names: media/image1.png turns into word/media/image1.png, and
            // a leading slash is just removed. External targets are left out, so a picture that
            // embeds one fails in ReadDrawing.
            if (rel->Attribute("TargetMode") != "External")
                m_targets[rel->Attribute("Id")] =
                    target.starts_with("/") ? target.substr(1) : "word/" + target;
        }
    }

    void ReadStyleNames()
    {
        const std::unique_ptr<XmlElement> root = Xml("word/styles.xml", false);
        if (!root)
            return;
        for (const XmlElement* style : root->Children("style")) {
            const XmlElement* name = style->Child("name");
            // A style without a name gets no entry, and ReadTable then falls back to its id.
            if (name)
                m_styleNames[style->Attribute("styleId")] =
                    platform::core::Utf8ToWide(name->Attribute("val"));
        }
    }

    void ReadRun(const XmlElement& run, Paragraph& paragraph)
    {
        for (const auto& part : run.children) {
            // Deleted text is recognised but adds nothing to the paragraph.
            if (part->name == "t" || part->name == "delText") {
                if (part->name == "t")
                    for (const wchar_t c : platform::core::Utf8ToWide(part->text))
                        paragraph.items.push_back(Item{c, -1});
            } else if (part->name == "tab") {
                paragraph.items.push_back(Item{L'\t', -1});
            } else if (part->name == "br" || part->name == "cr") {
                // The kind of break is not looked at, so page and column breaks also become a
                // vertical tab.
                paragraph.items.push_back(Item{L'\v', -1});
            } else if (part->name == "drawing") {
                ReadDrawing(*part, paragraph);
            }
        }
    }

    void ReadDrawing(const XmlElement& drawing, Paragraph& paragraph)
    {
        const XmlElement* inlined = drawing.Child("inline");
        // A floating picture is taken as if it were inline; its position is not kept.
        if (!inlined)
            inlined = drawing.Child("anchor");
        const XmlElement* extent = inlined ? inlined->Child("extent") : nullptr;
        const XmlElement* graphic = inlined ? inlined->Child("graphic") : nullptr;
        const XmlElement* data = graphic ? graphic->Child("graphicData") : nullptr;
        const XmlElement* pic = data ? data->Child("pic") : nullptr;
        const XmlElement* fill = pic ? pic->Child("blipFill") : nullptr;
        const XmlElement* blip = fill ? fill->Child("blip") : nullptr;
        // From here on the drawing is known to be a picture, so a missing target or unreadable
        // bytes fail the document instead of dropping it silently.
        if (!extent || !blip)
            return; // not a picture: nothing of it is carried
        const auto target = m_targets.find(blip->Attribute("embed"));
        const std::optional<std::string> bytes =
            target == m_targets.end() ? std::nullopt : m_zip.Read(target->second);
        const std::optional<image::ImageInfo> info =
            bytes ? image::ReadImageInfo(*bytes) : std::nullopt;
        if (!info)
            Fail(L"a picture of the document cannot be read");
        // The shown size comes from the extent, the natural size from the image itself: a width of
        // 300 at 150 dpi is 300 * 72 / 150 = 144 points.
        InlinePicture picture{*bytes, Emu(extent->Attribute("cx")), Emu(extent->Attribute("cy")),
                              info->width * 72.0 / info->xDpi, info->height * 72.0 / info->yDpi};
        m_document.pictures.push_back(std::move(picture));
        // The picture is added first, so size() - 1 is its index. The character stays 0, and a
        // picture index of 0 or more is what marks the item as a picture.
        paragraph.items.push_back(Item{0, static_cast<int>(m_document.pictures.size() - 1)});
    }

    Paragraph ReadParagraph(const XmlElement& element)
    {
        Paragraph paragraph;
        paragraph.alignment = Alignment(element);
        for (const auto& child : element.children) {
            // Runs are taken directly or from one level inside these wrappers; deeper nesting and
            // other children are skipped.
            if (child->name == "r")
                ReadRun(*child, paragraph);
            else if (child->name == "hyperlink" || child->name == "ins" ||
                     child->name == "smartTag")
                for (const XmlElement* run : child->Children("r"))
                    ReadRun(*run, paragraph);
        }
        return paragraph;
    }

    std::wstring CellText(const XmlElement& cell)
    {
        std::wstring text;
        bool first = true;
        // Paragraphs are joined by a newline with none at the end, so "a", an empty one and "b"
        // give "a\n\nb". Only direct paragraphs count, so a table nested in the cell adds no text.
        for (const XmlElement* p : cell.Children("p")) {
            if (!first)
                text.push_back(L'\n');
            first = false;
            // The range is a member of the returned temporary, whose lifetime the loop extends.
            // Picture items are dropped, as a cell holds only text, but a picture that cannot be
            // read still fails the document.
            for (const Item& item : ReadParagraph(*p).items) {
                if (item.picture < 0)
                    text.push_back(item.character);
            }
        }
        return text;
    }

    Table ReadTable(const XmlElement& element)
    {
        Table table;
        const XmlElement* properties = element.Child("tblPr");
        const XmlElement* style = properties ? properties->Child("tblStyle") : nullptr;
        if (style) {
            const std::string id = style->Attribute("val");
            const auto name = m_styleNames.find(id);
            table.style =
                name != m_styleNames.end() ? name->second : platform::core::Utf8ToWide(id);
        }
        size_t columns = 0;
        for (const XmlElement* tr : element.Children("tr")) {
            std::vector<std::wstring> row;
            for (const XmlElement* tc : tr->Children("tc"))
                row.push_back(CellText(*tc));
            columns = std::max(columns, row.size());
            table.rows.push_back(std::move(row));
        }
        // A row without cells is accepted as long as some other row has one.
        if (table.rows.empty() || columns == 0)
            Fail(L"the document holds an empty table");
        // Pads short rows with empty cells up to the widest: rows of 3, 2 and 3 cells all end up
        // with 3. Table::Columns looks only at the first row and depends on this.
        for (auto& row : table.rows)
            row.resize(columns);
        return table;
    }

    package::ZipReader& m_zip;
    Document& m_document;
    // Relationship id to archive name of the part.
    std::map<std::string, std::string> m_targets;
    // Style id to display name; tables refer to styles by id, while the document keeps the name.
    std::map<std::string, std::wstring> m_styleNames;
};

} // namespace

bool ReadDocument(const std::string& bytes, Document* document, std::wstring* reason)
{
    package::ZipReader zip;
    *document = Document{};
    if (!zip.Open(bytes)) {
        *reason = L"the file is not a document this program can read";
        return false;
    }
    try {
        // The reader keeps references to zip and the document, so it lives only for this call. On
        // failure the blocks gathered so far are discarded, and the caller sees an empty document.
        Reader(zip, *document).Run();
    } catch (const Failure& failure) {
        *document = Document{};
        *reason = failure.reason;
        return false;
    }
    return true;
}

} // namespace office::word
