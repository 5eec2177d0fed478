// Reading an .xlsx package into the in-memory workbook: sheets, shared strings, the number
// formats and font colours of the cell styles, rows, columns, merges and pictures.
#include "excel/WorkbookModel.h"

#include "core/StringConv.h"
#include "package/XmlDocument.h"
#include "package/ZipPackage.h"

#include <charconv>
#include <cstdlib>
#include <optional>

namespace office::excel {

namespace {

using package::XmlElement;

// A drawing states lengths in EMU, 914400 to the inch; at 96 pixels to the inch that makes 9525
// for one pixel.
constexpr double kEmuPerPixel = 9525.0;

// Thrown by Fail from any depth of the reading and caught in ReadWorkbook, which hands the reason
// to its caller and empties the workbook.
struct Failure {
    std::wstring reason;
};

// Being noreturn, it lets the code after a check use the checked pointer or iterator without an
// else branch.
[[noreturn]] void Fail(const std::wstring& reason)
{
    throw Failure{reason};
}

double Number(const std::string& text)
{
    // Numbers in the package are in the "C" form whatever the locale.
    double value = 0;
    // The whole text must be a number: from_chars stops at the first character it cannot use, so
    // "12px" leaves stop short of end and is refused, as are empty text and leading blanks.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        Fail(L"a number of the workbook does not parse");
    return value;
}

// Reads a whole number by way of Number, so "3.0" is accepted as 3 and a fraction is cut off. Both
// bounds are inclusive.
int Integer(const std::string& text, int low, int high)
{
    const double value = Number(text);
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined.
    if (value < low || value > high)
        Fail(L"a number of the workbook is out of range");
    return static_cast<int>(value);
}

std::wstring Wide(const std::string& text)
{
    return platform::core::Utf8ToWide(text);
}

// The text of an element: its t child, or the t children of its runs.
std::string RichText(const XmlElement& element)
{
    // A direct t child wins, and runs are then not looked at.
    if (const XmlElement* t = element.Child("t"))
        return t->text;
    std::string text;
    // Only r children are joined, so "Net " and "price" in two runs give "Net price", while text
    // under other children, such as phonetic hints, stays out.
    for (const XmlElement* run : element.Children("r")) {
        if (const XmlElement* t = run->Child("t"))
            text += t->text;
    }
    return text;
}

// The result keeps its trailing slash, so a file name can be appended directly: "xl/workbook.xml"
// gives "xl/", and a path without a slash gives an empty string.
std::string Directory(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The package path of a relationship target relative to the part at base.
std::string Resolve(const std::string& base, const std::string& target)
{
    // A target with a leading slash counts from the package root. The slash is dropped because
    // part names are looked up without one, as in "xl/workbook.xml".
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::string path = Directory(base) + target;
    // Fold "dir/../" steps.
    for (size_t at; (at = path.find("/../")) != std::string::npos;) {
        // Each pass removes one directory together with the step that cancels it. In
        // "xl/worksheets/../media/a.png" the match is at 13 and the slash before it at 2, so 14
        // characters go from position 3 and "xl/media/a.png" remains. Without an earlier slash the
        // removal begins at the start of the path.
        const size_t start = path.rfind('/', at == 0 ? 0 : at - 1);
        path.erase(start == std::string::npos ? 0 : start + 1,
                   at + 4 - (start == std::string::npos ? 0 : start + 1));
    }
    return path;
}

// Gives the parsing functions parts by package path and turns missing or unparsable ones into
// failures. It only refers to the ZipReader, which must outlive it.
class PackageReader {
public:
    explicit PackageReader(package::ZipReader& zip) : m_zip(zip) {}

    // Null comes back only for an absent part that is not required. A part that is present but
    // does not parse fails in either case, so callers passing true need no null check.
    std::unique_ptr<XmlElement> Xml(const std::string& name, bool required)
    {
        const std::optional<std::string> bytes = m_zip.Read(name);
        if (!bytes) {
            if (required)
                Fail(L"the workbook lacks a part it needs");
            return nullptr;
        }
        std::unique_ptr<XmlElement> root = package::ParseXml(*bytes);
        if (!root)
            Fail(L"a part of the workbook does not parse");
        return root;
    }

    // Relationship id to package path, for the part at name.
    std::map<std::string, std::string> Relationships(const std::string& name)
    {
        std::map<std::string, std::string> targets;
        // The relationships of a part lie in a _rels directory beside it:
        // "xl/worksheets/sheet1.xml" has "xl/worksheets/_rels/sheet1.xml.rels".
        const std::string rels =
            Directory(name) + "_rels/" + name.substr(Directory(name).size()) + ".rels";
        // A part without relationships is normal and gives an empty map; a caller that needs an id
        // then fails at its own lookup.
        const std::unique_ptr<XmlElement> root = Xml(rels, false);
        if (!root)
            return targets;
        for (const XmlElement* rel : root->Children("Relationship")) {
            // External targets are not package parts. Leaving them out makes a linked picture's id
            // unknown, which ReadAnchor reports.
            if (rel->Attribute("TargetMode") != "External")
                targets[rel->Attribute("Id")] = Resolve(name, rel->Attribute("Target"));
        }
        return targets;
    }

    std::optional<std::string> Bytes(const std::string& name) { return m_zip.Read(name); }

private:
    package::ZipReader& m_zip;
};

// Serves two lists in ReadStyles: for a font only the colour is filled, for a cell format all the
// fields are.
struct Style {
    std::string numberFormat;
    // Needed beside the colour because a colour of 0 is black, a real choice, and not the lack of
    // one.
    bool hasColor = false;
    DWORD color = 0;
};

// These formats are known by id alone and are not spelled out in the styles part. An id not listed
// here gives an empty string, which the writer takes as no number format.
std::string BuiltInFormat(int id)
{
    switch (id) {
    case 1:
        return "0";
    case 2:
        return "0.00";
    case 3:
        return "#,##0";
    case 4:
        return "#,##0.00";
    case 9:
        return "0%";
    case 10:
        return "0.00%";
    case 14:
        return "mm-dd-yy";
    case 49:
        return "@";
    default:
        return "";
    }
}

// The position in the result is the number a cell gives in its s attribute, so each xf must add
// exactly one entry, even a plain one. Number formats and fonts are collected first because the xf
// entries refer to them. A workbook without a styles part gives an empty list.
std::vector<Style> ReadStyles(PackageReader& reader, const std::string& path)
{
    std::vector<Style> styles;
    const std::unique_ptr<XmlElement> root = path.empty() ? nullptr : reader.Xml(path, false);
    if (!root)
        return styles;
    std::map<int, std::string> formats;
    if (const XmlElement* numFmts = root->Child("numFmts")) {
        for (const XmlElement* f : numFmts->Children("numFmt"))
            formats[Integer(f->Attribute("numFmtId", "0"), 0, 100000)] = f->Attribute("formatCode");
    }
    std::vector<Style> fonts;
    if (const XmlElement* fontList = root->Child("fonts")) {
        // Fonts without a usable colour are added too, since fontId is a position in this list.
        for (const XmlElement* font : fontList->Children("font")) {
            Style style;
            const XmlElement* color = font->Child("color");
            const std::string rgb = color ? color->Attribute("rgb") : "";
            // Only a colour written out as eight hex digits is taken; a font that names a theme or
            // indexed colour keeps hasColor false.
            if (rgb.size() == 8) {
                // The two alpha digits are skipped. "FFFF8000" gives 0xFF8000 here, and swapping
                // red and blue below makes it 0x000080FF.
                const unsigned long value = std::strtoul(rgb.c_str() + 2, nullptr, 16);
                style.hasColor = true;
                // rgb "AARRGGBB" into 0x00BBGGRR.
                style.color = static_cast<DWORD>(((value & 0xff) << 16) | (value & 0xff00) |
                                                 ((value >> 16) & 0xff));
            }
            fonts.push_back(style);
        }
    }
    if (const XmlElement* xfs = root->Child("cellXfs")) {
        for (const XmlElement* xf : xfs->Children("xf")) {
            Style style;
            const int formatId = Integer(xf->Attribute("numFmtId", "0"), 0, 100000);
            const auto custom = formats.find(formatId);
            // A format the workbook defines itself takes precedence over the built-in one with the
            // same id.
            style.numberFormat = custom != formats.end() ? custom->second : BuiltInFormat(formatId);
            const size_t font =
                static_cast<size_t>(Integer(xf->Attribute("fontId", "0"), 0, 100000));
            // A fontId past the end of the list leaves the cell format without a colour instead of
            // failing.
            if (font < fonts.size()) {
                style.hasColor = fonts[font].hasColor;
                style.color = fonts[font].color;
            }
            styles.push_back(style);
        }
    }
    return styles;
}

// Cells refer to these strings by position, so an si element without text still adds an empty
// entry. With no such part the list is empty, and a cell that names a shared string then fails in
// ReadCell.
std::vector<std::wstring> ReadSharedStrings(PackageReader& reader, const std::string& path)
{
    std::vector<std::wstring> strings;
    const std::unique_ptr<XmlElement> root = path.empty() ? nullptr : reader.Xml(path, false);
    if (root) {
        for (const XmlElement* si : root->Children("si"))
            strings.push_back(Wide(RichText(*si)));
    }
    return strings;
}

// What the sheets share, read once before the first sheet and only read from after that.
struct Context {
    std::vector<std::wstring> strings;
    std::vector<Style> styles;
};

// Reads one cell into sheet.cells. On entry nextColumn holds the column for a cell that states no
// position; on return it holds the column after this cell.
void ReadCell(const XmlElement& c, int row, int* nextColumn, const Context& context, Sheet& sheet)
{
    int r = row, column = *nextColumn;
    // A stated position must agree with the row around it: "C5" inside row 4 fails. In row 5 it
    // sets column 3, and a following cell without a position lands in column 4.
    if (c.HasAttribute("r") && (!ParseCellName(c.Attribute("r"), &r, &column) || r != row))
        Fail(L"a cell of the workbook has a wrong position");
    *nextColumn = column + 1;
    Cell cell;
    const size_t styleIndex = static_cast<size_t>(Integer(c.Attribute("s", "0"), 0, 1000000));
    // The style is copied into the cell, so the sheet needs no style list later. An index past the
    // end leaves the cell with its defaults.
    if (styleIndex < context.styles.size()) {
        cell.numberFormat = context.styles[styleIndex].numberFormat;
        cell.hasColor = context.styles[styleIndex].hasColor;
        cell.color = context.styles[styleIndex].color;
    }
    // A cell without a t attribute is a number.
    const std::string type = c.Attribute("t", "n");
    const XmlElement* v = c.Child("v");
    // Formulas are tested before the types, because the t of a formula cell describes its stored
    // result and not its content.
    if (const XmlElement* f = c.Child("f")) {
        // A cell that repeats a shared formula has an f element without text, so there is no
        // formula to copy from it.
        if (f->text.empty())
            Fail(L"the workbook holds shared formulas, which cannot be carried");
        cell.kind = Cell::Kind::Formula;
        cell.formula = Wide(f->text);
        // Tells the writer which field holds the stored result: text for these types, number for
        // the rest, where a true boolean becomes 1.
        cell.textResult = type == "str" || type == "s" || type == "e";
        if (cell.textResult)
            cell.text = v ? Wide(v->text) : L"";
        else if (v && !v->text.empty())
            cell.number = type == "b" ? (v->text == "1") : Number(v->text);
    } else if (type == "s") {
        // A missing v passes an empty string, which Number refuses, so a shared-string cell
        // without an index fails instead of turning into an empty text.
        const size_t index = static_cast<size_t>(Integer(v ? v->text : "", 0, 100000000));
        if (index >= context.strings.size())
            Fail(L"a cell names a string the workbook does not hold");
        cell.kind = Cell::Kind::Text;
        cell.text = context.strings[index];
    } else if (type == "inlineStr") {
        const XmlElement* is = c.Child("is");
        cell.kind = Cell::Kind::Text;
        cell.text = is ? Wide(RichText(*is)) : L"";
    } else if (type == "str" || type == "e" || type == "d") {
        // These types carry their text in v itself, not an index into the shared strings. A date
        // in text form stays text.
        cell.kind = Cell::Kind::Text;
        cell.text = v ? Wide(v->text) : L"";
    } else if (type == "b") {
        cell.kind = Cell::Kind::Boolean;
        cell.number = v && v->text == "1";
    } else if (v && !v->text.empty()) {
        cell.kind = Cell::Kind::Number;
        cell.number = Number(v->text);
    }
    // A cell without a value matches no branch above but is stored all the same, so that its
    // number format and colour are kept. A second cell at the same position replaces the first.
    sheet.cells[{r, column}] = cell;
}

// Fills the grid of the sheet. It has to run before the drawing is read, because a picture
// anchored at two cells gets its size from the column widths and row heights set here.
void ReadRowsAndColumns(const XmlElement& root, const Context& context, Sheet& sheet)
{
    if (const XmlElement* format = root.Child("sheetFormatPr"))
        sheet.defaultRowHeight = Number(format->Attribute("defaultRowHeight", "15"));
    if (const XmlElement* cols = root.Child("cols")) {
        for (const XmlElement* col : cols->Children("col")) {
            const int first = Integer(col->Attribute("min", "1"), 1, kMaxColumns);
            // The lower bound is first, so a range that runs backwards fails. Columns count from 1
            // here and throughout the sheet.
            const int last = Integer(col->Attribute("max", "1"), first, kMaxColumns);
            if (!col->HasAttribute("width") || last - first > 256)
                continue; // a style over whole column ranges carries no width of its own
            // The width is repeated for each column: min 2 and max 4 give three entries. The check
            // above limits this to 257 columns for one element.
            for (int c = first; c <= last; ++c)
                sheet.columnWidths[c] = Number(col->Attribute("width"));
        }
    }
    const XmlElement* data = root.Child("sheetData");
    int nextRow = 1;
    for (const XmlElement* row : data ? data->Children("row") : std::vector<const XmlElement*>{}) {
        // A row without a number follows the one before it: after row 5 comes row 6, and the first
        // is row 1.
        const int r = row->HasAttribute("r") ? Integer(row->Attribute("r"), 1, kMaxRows) : nextRow;
        nextRow = r + 1;
        // Every stated height is kept: some writers state the height of every row they write.
        if (row->HasAttribute("ht")) {
            const double height = Number(row->Attribute("ht"));
            if (height < 0 || height > 409.5)
                Fail(L"a row height of the workbook is out of range");
            sheet.rowHeights[r] = height;
        }
        // Starts again for every row, and ReadCell moves it on from cell to cell.
        int nextColumn = 1;
        for (const XmlElement* c : row->Children("c"))
            ReadCell(*c, r, &nextColumn, context, sheet);
    }
    if (const XmlElement* merges = root.Child("mergeCells")) {
        for (const XmlElement* merge : merges->Children("mergeCell")) {
            const std::string ref = merge->Attribute("ref");
            const size_t colon = ref.find(':');
            Merge m{};
            // The order of the tests matters: the substr calls rely on a colon having been found.
            // "B2:D4" gives rows 2 to 4 and columns 2 to 4; a lone "B2" or swapped corners fail.
            if (colon == std::string::npos ||
                !ParseCellName(ref.substr(0, colon), &m.firstRow, &m.firstColumn) ||
                !ParseCellName(ref.substr(colon + 1), &m.lastRow, &m.lastColumn) ||
                m.lastRow < m.firstRow || m.lastColumn < m.firstColumn)
                Fail(L"a merged area of the workbook does not parse");
            sheet.merges.push_back(m);
        }
    }
}

// The pixel position of an anchor's corner: cell, then offset in EMU.
void Corner(const XmlElement& marker, int* row, int* column, double* xOffset, double* yOffset)
{
    // Anchors count rows and columns from 0, the sheet from 1, hence the + 1 below. A col of 2
    // with a colOff of 19050 becomes column 3 and 2 pixels. The offsets may be absent and are then
    // 0.
    const XmlElement* col = marker.Child("col");
    const XmlElement* colOff = marker.Child("colOff");
    const XmlElement* rowEl = marker.Child("row");
    const XmlElement* rowOff = marker.Child("rowOff");
    if (!col || !rowEl)
        Fail(L"a picture anchor of the workbook does not parse");
    *column = Integer(col->text, 0, kMaxColumns - 1) + 1;
    *row = Integer(rowEl->text, 0, kMaxRows - 1) + 1;
    *xOffset = colOff ? Number(colOff->text) / kEmuPerPixel : 0;
    *yOffset = rowOff ? Number(rowOff->text) / kEmuPerPixel : 0;
}

double PixelsAcrossColumns(const Sheet& sheet, int column, double offset, int toColumn,
                           double toOffset)
{
    // Adds the full widths from the first column up to the one before the last corner, then moves
    // both ends by their offsets. Dividing by 0.75 turns points into pixels: a width of 96 is 128
    // pixels, and offsets of 10 and 5 make that 123. Within one column only the offsets count.
    return (toColumn > column ? sheet.ColumnsWidth(column, toColumn - 1) / 0.75 : 0) - offset +
           toOffset;
}

double PixelsAcrossRows(const Sheet& sheet, int row, double offset, int toRow, double toOffset)
{
    // The same for rows, whose heights are in points: two rows of 15 give 30 * 4 / 3 = 40 pixels
    // before the offsets.
    return (toRow > row ? sheet.RowsHeight(row, toRow - 1) * 4.0 / 3.0 : 0) - offset + toOffset;
}

void ReadAnchor(const XmlElement& anchor, PackageReader& reader,
                const std::map<std::string, std::string>& media, Sheet& sheet)
{
    // Fails on content the Picture type cannot hold, so that it is not dropped unnoticed when the
    // workbook is written again.
    for (const char* shape : {"sp", "grpSp", "graphicFrame", "cxnSp", "contentPart"}) {
        if (anchor.Child(shape))
            Fail(L"the workbook holds drawn shapes or charts, which cannot be carried");
    }
    const XmlElement* pic = anchor.Child("pic");
    if (!pic)
        return;
    const XmlElement* fill = pic->Child("blipFill");
    const XmlElement* blip = fill ? fill->Child("blip") : nullptr;
    // A missing blip and an unknown id both end up as media.end(), so one test covers them;
    // external links are unknown here because Relationships leaves them out.
    const auto target = blip ? media.find(blip->Attribute("embed")) : media.end();
    if (target == media.end())
        Fail(L"a picture of the workbook is linked, not embedded");
    const std::optional<std::string> bytes = reader.Bytes(target->second);
    if (!bytes)
        Fail(L"a picture of the workbook cannot be read");
    Picture picture;
    picture.bytes = *bytes;
    const XmlElement* from = anchor.Child("from");
    if (!from)
        Fail(L"a picture anchor of the workbook does not parse");
    Corner(*from, &picture.row, &picture.column, &picture.xOffset, &picture.yOffset);
    // A stated size is used as it is: a cx of 952500 is 100 pixels. Otherwise the size is the
    // distance between the two corners, measured on the sheet's own columns and rows.
    if (const XmlElement* ext = anchor.Child("ext")) {
        picture.width = Number(ext->Attribute("cx", "0")) / kEmuPerPixel;
        picture.height = Number(ext->Attribute("cy", "0")) / kEmuPerPixel;
    } else if (const XmlElement* to = anchor.Child("to")) {
        int row = 0, column = 0;
        double x = 0, y = 0;
        Corner(*to, &row, &column, &x, &y);
        picture.width = PixelsAcrossColumns(sheet, picture.column, picture.xOffset, column, x);
        picture.height = PixelsAcrossRows(sheet, picture.row, picture.yOffset, row, y);
    }
    // Also catches a second corner that lies above or to the left of the first.
    if (picture.width <= 0 || picture.height <= 0)
        Fail(L"a picture of the workbook has no size");
    sheet.pictures.push_back(std::move(picture));
}

void ReadDrawing(PackageReader& reader, const std::string& path, Sheet& sheet)
{
    const std::unique_ptr<XmlElement> root = reader.Xml(path, true);
    // The picture ids belong to the drawing's own relationships, not to those of the sheet that
    // refers to it.
    const std::map<std::string, std::string> media = reader.Relationships(path);
    // Walks the children in document order, whatever their anchor type, so the pictures keep their
    // order in the sheet.
    for (const auto& child : root->children) {
        if (child->name == "twoCellAnchor" || child->name == "oneCellAnchor")
            ReadAnchor(*child, reader, media, sheet);
        else if (child->name == "absoluteAnchor")
            Fail(L"the workbook holds a picture without a cell anchor");
    }
}

void ReadSheet(PackageReader& reader, const std::string& path, const Context& context, Sheet& sheet)
{
    const std::unique_ptr<XmlElement> root = reader.Xml(path, true);
    // A sheet entry of the workbook can also lead to another kind of part, such as a chart sheet,
    // which has a different root element.
    if (root->name != "worksheet")
        Fail(L"the workbook holds a sheet that is not a worksheet");
    ReadRowsAndColumns(*root, context, sheet);
    // CheckCarried goes by part names; this goes by what the sheet itself refers to, so it holds
    // whatever the parts are called.
    for (const char* unsupported : {"tableParts", "legacyDrawing"}) {
        if (root->Child(unsupported))
            Fail(L"the workbook holds tables or comments, which cannot be carried");
    }
    if (const XmlElement* drawing = root->Child("drawing")) {
        const std::map<std::string, std::string> rels = reader.Relationships(path);
        const auto target = rels.find(drawing->Attribute("id"));
        if (target == rels.end())
            Fail(L"a drawing of the workbook is missing");
        ReadDrawing(reader, target->second, sheet);
    }
}

// Runs before any part is parsed. The short prefixes cover several names: "xl/pivot" matches both
// the pivot tables and their caches, "xl/comments" matches "xl/comments1.xml".
void CheckCarried(const package::ZipReader& zip)
{
    for (const std::string& name : zip.Names()) {
        if (name.starts_with("xl/charts/") || name.starts_with("xl/chartsheets/") ||
            name.starts_with("xl/pivot") || name.starts_with("xl/vbaProject") ||
            name.starts_with("xl/tables/") || name.starts_with("xl/comments"))
            Fail(L"the workbook holds charts, pivot tables, macros, tables or comments, which "
                 L"cannot be carried");
    }
}

// Strings and styles are read first, since cells refer to them by index; then each sheet is read
// with its drawing. A failure partway leaves the sheets read so far in the workbook, and
// ReadWorkbook clears them.
void ReadPackage(package::ZipReader& zip, Workbook* workbook)
{
    CheckCarried(zip);
    PackageReader reader(zip);
    const std::string workbookPath = "xl/workbook.xml";
    const std::unique_ptr<XmlElement> root = reader.Xml(workbookPath, true);
    const std::map<std::string, std::string> rels = reader.Relationships(workbookPath);
    std::string stylesPath, stringsPath;
    {
        // Read again here because the map from Relationships keeps no types, and styles and shared
        // strings are found by type, not by id.
        const std::unique_ptr<XmlElement> relRoot = reader.Xml("xl/_rels/workbook.xml.rels", true);
        for (const XmlElement* rel : relRoot->Children("Relationship")) {
            const std::string type = rel->Attribute("Type");
            // Only the end of the type is compared, since the URI before it differs between the
            // transitional and strict forms of the format.
            if (type.ends_with("/styles"))
                stylesPath = Resolve(workbookPath, rel->Attribute("Target"));
            else if (type.ends_with("/sharedStrings"))
                stringsPath = Resolve(workbookPath, rel->Attribute("Target"));
        }
    }
    Context context{ReadSharedStrings(reader, stringsPath), ReadStyles(reader, stylesPath)};
    const XmlElement* sheets = root->Child("sheets");
    if (!sheets || sheets->Children("sheet").empty())
        Fail(L"the workbook holds no sheet");
    // The order of these entries is the order of the sheets; the names of the sheet parts play no
    // role.
    for (const XmlElement* entry : sheets->Children("sheet")) {
        const auto target = rels.find(entry->Attribute("id"));
        if (target == rels.end())
            Fail(L"a sheet of the workbook is missing");
        Sheet sheet;
        sheet.name = Wide(entry->Attribute("name"));
        ReadSheet(reader, target->second, context, sheet);
        workbook->sheets.push_back(std::move(sheet));
    }
}

} // namespace

// On false the reason is set and the workbook is empty, whatever it held before; on true the
// reason is left untouched.
bool ReadWorkbook(const std::string& bytes, Workbook* workbook, std::wstring* reason)
{
    package::ZipReader zip;
    *workbook = Workbook{};
    if (!zip.Open(bytes)) {
        *reason = L"the file is not a workbook this program can read";
        return false;
    }
    try {
        ReadPackage(zip, workbook);
    } catch (const Failure& failure) {
        *workbook = Workbook{};
        *reason = failure.reason;
        return false;
    }
    return true;
}

} // namespace office::excel
