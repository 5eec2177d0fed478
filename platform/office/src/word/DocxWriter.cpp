// Writing the in-memory document as a WordprocessingML package: our own writer.
#include "word/DocumentModel.h"

#include "core/StringConv.h"
#include "core/XmlText.h"
#include "image/ImageInfo.h"
#include "package/ZipPackage.h"

#include <cmath>
#include <sstream>

namespace office::word {

namespace {

// Drawing sizes in the package are whole EMUs, 914400 to the inch. At 72 points to the inch that
// makes 12700 per point, so a picture 72 points wide is written with cx 914400.
constexpr double kEmuPerPoint = 12700.0;
constexpr char kMainNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Runs and StyleId build markup by plain concatenation, so document text must pass through here
// first: a raw & or < would leave the part ill-formed XML.
std::string Text(const std::wstring& text)
{
    return platform::core::EscapeXml(platform::core::WideToUtf8(text));
}

// WordprocessingML calls justified text "both", hence the value for 3. An unknown number falls
// back to "left", so the attribute stays within the values the schema allows.
const char* Justification(int alignment)
{
    switch (alignment) {
    case 1:
        return "center";
    case 2:
        return "right";
    case 3:
        return "both";
    default:
        return "left";
    }
}

// Turns the block list into the main document part and, in the same pass, collects the pictures it
// meets. DocumentXml must therefore run before MediaParts is read, and once per writer: a second
// run would append the pictures again and number them onwards from the first run. The document is
// held by reference and has to outlive the writer.
class BodyWriter {
public:
    explicit BodyWriter(const Document& document) : m_document(document) {}

    std::string DocumentXml()
    {
        std::ostringstream body;
        // Blocks are written in story order. Whatever is not a Paragraph is taken to be a Table;
        // std::get would throw for another kind, so a new block type needs its own branch here.
        for (const Block& block : m_document.blocks) {
            if (const auto* paragraph = std::get_if<Paragraph>(&block))
                body << ParagraphXml(*paragraph);
            else
                body << TableXml(std::get<Table>(block));
        }
        std::ostringstream out;
        // The root element declares each prefix the fragments use (w, r, wp, a and pic), because
        // PictureXml and TableXml declare none themselves. Page measures are in twentieths of a
        // point: width 11906 less two side margins of 1800 leaves 8306 for text, the figure
        // TableXml divides among its columns, so the two must change together.
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            << "<w:document xmlns:w=\"" << kMainNs << "\" xmlns:r=\"" << kRelNs
            << "\" "
               "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
            << " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
            << " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            << "<w:body>" << body.str()
            << "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
               "w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" "
               "w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
        return out.str();
    }

    // (relationship id, part name, bytes) of every picture used.
    struct Media {
        // The id ties the r:embed attribute in the body to an entry in the relationships part, and
        // part is the full path from the package root. WriteDocument uses both, so they are fixed
        // once, when the picture is met.
        std::string id, part, bytes;
    };
    const std::vector<Media>& MediaParts() const { return m_media; }

private:
    // Splits text at tabs and vertical tabs, which need elements of their own instead of
    // characters inside w:t. For example, "a\tb" becomes a run with a, a run with w:tab and a run
    // with b.
    std::string Runs(const std::wstring& text)
    {
        std::string out;
        std::wstring pending;
        const auto flush = [&] {
            // Nothing is written when no text is pending, so two tabs in a row or an empty
            // paragraph produce no empty text runs. The space attribute keeps leading and trailing
            // blanks, which a reader may otherwise drop.
            if (!pending.empty())
                out += "<w:r><w:t xml:space=\"preserve\">" + Text(pending) + "</w:t></w:r>";
            pending.clear();
        };
        for (const wchar_t c : text) {
            if (c == L'\t' || c == L'\v') {
                flush();
                out += c == L'\t' ? "<w:r><w:tab/></w:r>" : "<w:r><w:br/></w:r>";
            } else {
                pending.push_back(c);
            }
        }
        // Text after the last tab or break is still pending at this point and would be lost
        // without this flush.
        flush();
        return out;
    }

    // Characters are gathered until a picture interrupts them, then passed to Runs as one piece,
    // so plain text does not end up as one run per character.
    std::string ParagraphXml(const Paragraph& paragraph)
    {
        std::string out = "<w:p>";
        // Alignment 0 is left to the default style and gets no properties. When w:pPr is present
        // it must be the first child of w:p, so it goes out before any run.
        if (paragraph.alignment != 0)
            out += std::string("<w:pPr><w:jc w:val=\"") + Justification(paragraph.alignment) +
                   "\"/></w:pPr>";
        std::wstring text;
        for (const Item& item : paragraph.items) {
            if (item.picture < 0) {
                text.push_back(item.character);
                continue;
            }
            // The text before the picture is written first to keep the story order, and cleared so
            // that it does not appear again after the picture.
            out += Runs(text);
            text.clear();
            out += PictureXml(static_cast<size_t>(item.picture));
        }
        out += Runs(text) + "</w:p>";
        return out;
    }

    // Registers the picture as a media part and returns the run that shows it. Each appearance
    // gets its own part, even if two items share an index. An index outside the document's
    // pictures makes at() throw std::out_of_range.
    std::string PictureXml(size_t index)
    {
        const InlinePicture& picture = m_document.pictures.at(index);
        const std::optional<image::ImageInfo> info = image::ReadImageInfo(picture.bytes);
        // The extension decides the part's content type through the defaults in ContentTypes.
        // Bytes whose format cannot be read are still written, under png.
        const std::string extension = info ? info->extension : "png";
        const std::string id = "rIdImage" + std::to_string(m_media.size() + 1);
        // Both names are built before the push takes effect, so size() + 1 is the new picture's
        // number: the first one gets rIdImage1 and word/media/image1.
        m_media.push_back(
            {id, "word/media/image" + std::to_string(m_media.size() + 1) + "." + extension,
             picture.bytes});
        const long long cx = std::llround(picture.width * kEmuPerPoint);
        const long long cy = std::llround(picture.height * kEmuPerPoint);
        // The picture is now in the list, so size() without the added one gives the same number
        // that its id and part name carry.
        const std::string n = std::to_string(m_media.size());
        std::ostringstream out;
        out << "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
            << "<wp:extent cx=\"" << cx << "\" cy=\"" << cy << "\"/>"
            << "<wp:docPr id=\"" << n << "\" name=\"Picture " << n << "\"/>"
            << "<a:graphic><a:graphicData "
               "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            << "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"" << n << "\" name=\"image" << n << "."
            << extension << "\"/><pic:cNvPicPr/></pic:nvPicPr>"
            << "<pic:blipFill><a:blip r:embed=\"" << id
            << "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
            << "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" << cx << "\" cy=\"" << cy
            << "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
            << "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
        return out.str();
    }

    // Line ends in the cell text separate paragraphs, so "a\rb" gives two. The loop body runs
    // before the end test, so an empty cell still gets one empty paragraph, which the format
    // requires in every w:tc.
    std::string CellXml(const std::wstring& text, int width)
    {
        std::string out =
            "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/></w:tcPr>";
        size_t start = 0;
        for (;;) {
            const size_t end = text.find_first_of(L"\r\n", start);
            out += "<w:p>" +
                   Runs(text.substr(start, end == std::wstring::npos ? end : end - start)) +
                   "</w:p>";
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
        return out + "</w:tc>";
    }

    std::string TableXml(const Table& table)
    {
        // At least one column is assumed, which keeps the division below from dividing by zero.
        // Three columns get 8306 / 3 = 2768 each; the remainder is dropped.
        const size_t columns = std::max<size_t>(table.Columns(), 1);
        const int width = static_cast<int>(8306 / columns);
        std::string out = "<w:tbl><w:tblPr>";
        // A table without a style name gets no w:tblStyle and so takes the default table style.
        // The element has to come first in w:tblPr, before the width and the look flags.
        if (!table.style.empty())
            out += "<w:tblStyle w:val=\"" + StyleId(table.style) + "\"/>";
        out += "<w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLook w:firstRow=\"" +
               std::string(table.headingRows ? "1" : "0") + "\" w:lastRow=\"" +
               (table.lastRow ? "1" : "0") + "\" w:firstColumn=\"" +
               (table.firstColumn ? "1" : "0") + "\" w:lastColumn=\"" +
               (table.lastColumn ? "1" : "0") +
               "\" w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid>";
        for (size_t c = 0; c < columns; ++c)
            out += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
        out += "</w:tblGrid>";
        for (const std::vector<std::wstring>& row : table.rows) {
            out += "<w:tr>";
            for (const std::wstring& cell : row)
                out += CellXml(cell, width);
            out += "</w:tr>";
        }
        return out + "</w:tbl>";
    }

    // A style is referenced by its id, not its display name. The grid style's id must match the
    // one Styles defines; other names are used as the id unchanged.
    static std::string StyleId(const std::wstring& name)
    {
        return name == kGridStyleName ? "TableGrid" : Text(name);
    }

    const Document& m_document;
    std::vector<Media> m_media;
};

// Types are assigned by extension, with overrides for the two parts that plain xml would describe
// too loosely. An image format with a new extension needs a Default entry here, or its media part
// has no content type.
std::string ContentTypes()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"png\" ContentType=\"image/png\"/>"
           "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
           "<Default Extension=\"bmp\" ContentType=\"image/bmp\"/>"
           "<Default Extension=\"gif\" ContentType=\"image/gif\"/>"
           "<Override PartName=\"/word/document.xml\" "
           "ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "<Override PartName=\"/word/styles.xml\" "
           "ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
           "</Types>";
}

// A reader finds the main part through this root relationship, so the target must equal the name
// under which WriteDocument adds the body.
std::string PackageRels()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"word/document.xml\"/>"
           "</Relationships>";
}

// Defines the defaults and the bordered grid style. TableGrid is the id that StyleId emits, while
// the visible name comes from kGridStyleName, the same constant StyleId compares with.
std::string Styles()
{
    const std::string grid = platform::core::WideToUtf8(kGridStyleName);
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") +
           "<w:styles xmlns:w=\"" + kMainNs +
           "\">"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
           "w:val=\"Normal\"/></w:style>"
           "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name "
           "w:val=\"Normal Table\"/>"
           "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:left w:w=\"108\" "
           "w:type=\"dxa\"/>"
           "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
           "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"" +
           grid +
           "\"/>"
           "<w:basedOn w:val=\"TableNormal\"/><w:tblPr><w:tblBorders>"
           "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
           "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
           "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
           "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
           "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
           "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
           "</w:tblBorders></w:tblPr></w:style></w:styles>";
}

} // namespace

// One empty paragraph instead of no blocks at all: Documents::Dispatch looks at blocks.front() to
// place the selection.
Document BlankDocument()
{
    Document document;
    document.blocks.emplace_back(Paragraph{});
    return document;
}

// Builds the whole package in memory before touching the target path. On failure it returns false
// and fills reason, which must point to a string; on success reason is left alone.
bool WriteDocument(const Document& document, const std::string& path, std::wstring* reason)
{
    BodyWriter writer(document);
    // This has to come before the loops over MediaParts, since generating the body is what fills
    // that list.
    const std::string body = writer.DocumentXml();
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdStyles\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>";
    // Targets are relative to the folder of document.xml, so the leading "word/" (five characters)
    // is cut: word/media/image1.png becomes media/image1.png.
    for (const auto& media : writer.MediaParts())
        rels +=
            "<Relationship Id=\"" + media.id +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            "Target=\"" +
            media.part.substr(5) + "\"/>";
    rels += "</Relationships>";
    package::ZipWriter zip;
    zip.Add("[Content_Types].xml", ContentTypes());
    zip.Add("_rels/.rels", PackageRels());
    zip.Add("word/document.xml", body);
    zip.Add("word/styles.xml", Styles());
    zip.Add("word/_rels/document.xml.rels", rels);
    for (const auto& media : writer.MediaParts())
        zip.Add(media.part, media.bytes);
    if (!package::ReplaceFile(path, zip.Finish())) {
        *reason = L"the file cannot be written";
        return false;
    }
    return true;
}

} // namespace office::word
