// The document the word-processing server holds in memory: a story of paragraphs (characters
// and inline pictures, an alignment) and tables (rows of cells of text), with a table style
// name per table.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace office::word {

struct InlinePicture {
    std::string bytes;         // the file as inserted
    double width = 0.0;        // points
    double height = 0.0;       // points
    double naturalWidth = 0.0; // the picture's own size, points
    double naturalHeight = 0.0;
};

// One position of a paragraph: a character, or the picture of that index.
struct Item {
    wchar_t character = 0;
    int picture = -1;
};

struct Paragraph {
    std::vector<Item> items;
    int alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
};

struct Table {
    std::vector<std::vector<std::wstring>> rows; // each row has columns cells
    std::wstring style;
    bool headingRows = false, lastRow = false, firstColumn = false, lastColumn = false;
    size_t Columns() const { return rows.empty() ? 0 : rows.front().size(); }
};

using Block = std::variant<Paragraph, Table>;

struct Document {
    std::vector<Block> blocks;
    std::vector<InlinePicture> pictures;
};

// The name of the grid table style that new tables get.
inline constexpr wchar_t kGridStyleName[] = L"网格型";

// A blank document: one empty paragraph.
Document BlankDocument();

// Reads a WordprocessingML package (this server's, python-docx's or an office suite's).
// False with a reason when it does not parse.
bool ReadDocument(const std::string& bytes, Document* document, std::wstring* reason);

// Writes the document as a WordprocessingML package to path (beside it, then renamed).
bool WriteDocument(const Document& document, const std::string& path, std::wstring* reason);

} // namespace office::word
