// The spreadsheet server's range, font, shape collection and shape.
#include "excel/ExcelObjects.h"

#include "core/StringConv.h"
#include "image/ImageInfo.h"
#include "package/ZipPackage.h"

#include <algorithm>
#include <charconv>

namespace office::excel {

namespace {

// Bounds the cells one call may touch, so that a whole-sheet range cannot exhaust memory.
constexpr long long kMaxTouchedCells = 1000000;
// In points, the unit of Sheet::rowHeights; the limit itself is accepted.
constexpr double kMaxRowHeight = 409.0;

// Both corners are included, so A1:I3 gives 3 * 9 = 27. The row count is widened before the
// multiplication because a whole sheet has 1048576 * 16384 = 17179869184 cells, more than an int
// holds.
long long CellCount(const RangeArea& a)
{
    return static_cast<long long>(a.lastRow - a.firstRow + 1) * (a.lastColumn - a.firstColumn + 1);
}

// Must run before a loop that creates cells, since each cell touched becomes a map entry.
void CheckTouchable(const RangeArea& a)
{
    if (CellCount(a) > kMaxTouchedCells)
        throw MemberFailure{L"The range is too large for this operation."};
}

// The write-only font colour of a rectangle. It keeps its own copy of the area, whose shared
// pointer keeps the workbook alive after the Range is released.
class Font : public ExcelObject {
public:
    explicit Font(RangeArea area) : m_area(std::move(area)) {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        if (call.Member() != dispid::kColor || !call.IsPut())
            return DISP_E_MEMBERNOTFOUND;
        call.ExpectCount(0, 0);
        const VARIANT& value = call.PutValue();
        double number = 0;
        if (value.vt == VT_BSTR) {
            const std::string text = platform::core::WideToUtf8(TextOf(value, 0));
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            // The whole text has to be consumed: "255" is accepted, while "255 " and "0xFF" stop
            // early and are a type mismatch. from_chars ignores the locale, so the decimal
            // separator is a point everywhere.
            if (text.empty() || error != std::errc() || end != text.data() + text.size())
                throw ArgumentError{DISP_E_TYPEMISMATCH, 0};
        } else {
            number = NumberOf(value, 0);
        }
        if (number < 0 || number > 0xFFFFFF)
            throw MemberFailure{L"The colour is out of range."};
        CheckTouchable(m_area);
        Sheet& sheet = m_area.Target();
        for (int r = m_area.firstRow; r <= m_area.lastRow; ++r) {
            for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c) {
                // Indexing creates a missing cell as Blank. A coloured empty cell therefore counts
                // in UsedRows: colouring A5 on an empty sheet makes row 5 the used row.
                Cell& cell = sheet.cells[{r, c}];
                cell.hasColor = true;
                cell.color = static_cast<DWORD>(number);
            }
        }
        return S_OK;
    }

private:
    RangeArea m_area;
};

// A view of a rectangle that stores coordinates, not contents. Reads go to the shared sheet each
// time, so two ranges over the same cells see each other's writes.
class Range : public ExcelObject {
public:
    explicit Range(RangeArea area) : m_area(std::move(area)) {}

protected:
    HRESULT Dispatch(Call& call) override;

private:
    HRESULT Geometry(Call& call);
    RangeArea CellAt(const Call& call) const;
    void PutItem(const Call& call);
    void ReturnValue(Call& call) const;
    void Merge(bool merged);
    void SetRowHeight(double height);

    RangeArea m_area;
};

HRESULT Range::Dispatch(Call& call)
{
    switch (call.Member()) {
    case dispid::kRows:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        {
            // The copy covers the same rectangle; the flag only changes what Count returns, rows
            // instead of cells.
            RangeArea rows = m_area;
            rows.rowsView = true;
            call.Return(NewRange(rows));
        }
        return S_OK;
    case dispid::kCount:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        // Checked before the cast to LONG, which a whole-sheet cell count would not fit. The rows
        // view counts rows alone and needs no such check.
        if (!m_area.rowsView && CellCount(m_area) > 0x7FFFFFFF)
            throw MemberFailure{L"The count does not fit a long."};
        // A1:C4 gives 12, its Rows collection 4.
        call.Return(static_cast<LONG>(m_area.rowsView ? m_area.lastRow - m_area.firstRow + 1
                                                      : CellCount(m_area)));
        return S_OK;
    case dispid::kItem:
        // Row and column are required for reading and writing alike, so the count is checked
        // before the kind of access. The value of a put is not counted; it comes from PutValue.
        call.ExpectCount(2, 2);
        if (call.IsPut())
            PutItem(call);
        else if (call.IsGet())
            call.Return(NewRange(CellAt(call)));
        else
            break;
        return S_OK;
    case dispid::kValue:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        ReturnValue(call);
        return S_OK;
    case dispid::kMergeCells:
        if (!call.IsPut())
            break;
        call.ExpectCount(0, 0);
        Merge(NumberOf(call.PutValue(), 0) != 0);
        return S_OK;
    case dispid::kRowHeight:
        if (!call.IsPut())
            break;
        call.ExpectCount(0, 0);
        SetRowHeight(NumberOf(call.PutValue(), 0));
        return S_OK;
    case dispid::kFont:
        if (!call.IsGet())
            break;
        call.ExpectCount(0, 0);
        call.Return(NewObject<Font>(m_area));
        return S_OK;
    case dispid::kHeight:
    case dispid::kWidth:
    case dispid::kTop:
    case dispid::kLeft:
        return Geometry(call);
    default:
        break;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT Range::Geometry(Call& call)
{
    if (!call.IsGet())
        return DISP_E_MEMBERNOTFOUND;
    call.ExpectCount(0, 0);
    const Sheet& sheet = m_area.Target();
    double value = 0;
    // Top and Left add up what lies before the range. With default rows of 15 points, a range
    // starting in row 4 has a Top of 3 * 15 = 45, and one starting in row 1 has 0.
    if (call.Member() == dispid::kHeight)
        value = sheet.RowsHeight(m_area.firstRow, m_area.lastRow);
    else if (call.Member() == dispid::kWidth)
        value = sheet.ColumnsWidth(m_area.firstColumn, m_area.lastColumn);
    else if (call.Member() == dispid::kTop)
        value = m_area.firstRow > 1 ? sheet.RowsHeight(1, m_area.firstRow - 1) : 0;
    else
        value = m_area.firstColumn > 1 ? sheet.ColumnsWidth(1, m_area.firstColumn - 1) : 0;
    call.Return(value);
    return S_OK;
}

// Row and column count from 1 at the range's own top-left corner: Item(2, 3) of a range starting
// at C5 is E6. The result may lie beyond the range's last row or column, but not beyond the sheet.
RangeArea Range::CellAt(const Call& call) const
{
    const LONG row = call.Long(0);
    const LONG column = call.Long(1);
    // Computed in long long because a LONG near its maximum plus firstRow would overflow an int.
    const long long r = static_cast<long long>(m_area.firstRow) + row - 1;
    const long long c = static_cast<long long>(m_area.firstColumn) + column - 1;
    if (row < 1 || column < 1 || r > kMaxRows || c > kMaxColumns)
        throw MemberFailure{L"The cell lies outside the sheet."};
    RangeArea cell = m_area;
    cell.firstRow = cell.lastRow = static_cast<int>(r);
    cell.firstColumn = cell.lastColumn = static_cast<int>(c);
    // A cell taken from a Rows collection is an ordinary range again, so its Count is a cell
    // count.
    cell.rowsView = false;
    return cell;
}

void Range::PutItem(const Call& call)
{
    const RangeArea at = CellAt(call);
    // The cell is created if absent. Index 2 places the value after row and column when StoreValue
    // passes it to the conversions.
    StoreValue(m_area.Target().cells[{at.firstRow, at.firstColumn}], call.PutValue(), 2);
}

// The value of the range's first cell: empty, a number, a boolean or a text (a formula gives
// its cached value).
void Range::ReturnValue(Call& call) const
{
    const Sheet& sheet = m_area.Target();
    // find, unlike indexing, adds no entry, so reading an empty cell does not enlarge the used
    // range. An absent or Blank cell returns without setting a result.
    const auto it = sheet.cells.find({m_area.firstRow, m_area.firstColumn});
    if (it == sheet.cells.end() || it->second.kind == Cell::Kind::Blank)
        return;
    const Cell& cell = it->second;
    // The cell's kind decides the result type. A formula with a text result is caught here; one
    // with a numeric result falls through to the last branch with the plain numbers.
    if (cell.kind == Cell::Kind::Text || (cell.kind == Cell::Kind::Formula && cell.textResult))
        call.Return(cell.text);
    else if (cell.kind == Cell::Kind::Boolean)
        call.ReturnBool(cell.number != 0);
    else
        call.Return(cell.number);
}

void Range::Merge(bool merged)
{
    // The type needs its full name because the member function Merge hides it inside this class.
    std::vector<office::excel::Merge>& merges = m_area.Target().merges;
    const RangeArea& a = m_area;
    // Two rectangles overlap when they meet in both rows and columns. Overlapped areas go
    // entirely, also when unmerging: clearing B2 alone removes a merged A1:C3. Merging B2:D4 drops
    // A1:B2, as both contain B2, so the area added next overlaps none in the list.
    std::erase_if(merges, [&](const office::excel::Merge& m) {
        return m.firstRow <= a.lastRow && a.firstRow <= m.lastRow &&
               m.firstColumn <= a.lastColumn && a.firstColumn <= m.lastColumn;
    });
    // A single cell is not recorded as a merge. The contents of the covered cells are left in
    // place.
    if (merged && CellCount(a) > 1)
        merges.push_back({a.firstRow, a.firstColumn, a.lastRow, a.lastColumn});
}

void Range::SetRowHeight(double height)
{
    if (height < 0 || height > kMaxRowHeight)
        throw MemberFailure{L"The row height is out of range."};
    // At most 100000 rows are accepted, since each gets its own entry in rowHeights; a whole-sheet
    // range is refused.
    if (m_area.lastRow - m_area.firstRow >= 100000)
        throw MemberFailure{L"The range is too large for this operation."};
    for (int r = m_area.firstRow; r <= m_area.lastRow; ++r)
        m_area.Target().rowHeights[r] = height;
}

// The result of AddPicture. It holds no link to the stored picture, so nothing set through it
// changes the sheet.
class Shape : public ExcelObject {
protected:
    HRESULT Dispatch(Call& call) override
    {
        if (call.Member() != dispid::kLockAspectRatio || !call.IsPut())
            return DISP_E_MEMBERNOTFOUND;
        call.ExpectCount(0, 0);
        NumberOf(call.PutValue(), 0); // the aspect is not kept in the file; the type is checked
        return S_OK;
    }
};

class Shapes : public ExcelObject {
public:
    Shapes(std::shared_ptr<OpenWorkbook> workbook, size_t sheet)
        : m_workbook(std::move(workbook)), m_sheet(sheet)
    {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        if (call.Member() != dispid::kAddPicture || !call.IsMethod())
            return DISP_E_MEMBERNOTFOUND;
        call.ExpectCount(7, 7);
        // Argument 1 must be zero and argument 2 nonzero, because the picture's bytes are always
        // copied into the workbook and no link to the file is kept.
        if (call.Long(1) != 0 || call.Long(2) == 0)
            throw MemberFailure{L"Only embedded pictures are supported."};
        AddPicture(call.String(0), call.Real(3), call.Real(4), call.Real(5), call.Real(6));
        call.Return(NewObject<Shape>());
        return S_OK;
    }

private:
    void AddPicture(const std::wstring& path, double left, double top, double width, double height)
    {
        const std::optional<std::string> bytes =
            package::ReadWholeFile(platform::core::WideToUtf8(path), package::kMaxPartBytes);
        // An unreadable file and an unrecognised image both leave info empty and so share one
        // failure.
        const std::optional<image::ImageInfo> info =
            bytes ? image::ReadImageInfo(*bytes) : std::nullopt;
        if (!info)
            throw MemberFailure{L"The picture '" + path + L"' cannot be inserted."};
        if (left < 0 || top < 0)
            throw MemberFailure{L"The picture's position is outside the sheet."};
        Sheet& sheet = m_workbook->book.sheets.at(m_sheet);
        Picture picture;
        picture.bytes = *bytes;
        // Negative sizes keep the picture's own size.
        picture.width = width < 0 ? info->width * 96.0 / info->xDpi : width * 4.0 / 3.0;
        // A given size is in points and becomes pixels at 96 to the inch: 72 points give 96. For a
        // negative size, an image 300 pixels high at 150 dpi gives 300 * 96 / 150 = 192.
        picture.height = height < 0 ? info->height * 96.0 / info->yDpi : height * 4.0 / 3.0;
        // Walks right from column 1, taking off each column's width until the rest lies inside a
        // column. A position exactly on an edge belongs to the next column with offset 0, and
        // zero-width columns are passed over.
        double x = left;
        while (picture.column < kMaxColumns && x >= sheet.ColumnWidthPoints(picture.column))
            x -= sheet.ColumnWidthPoints(picture.column++);
        // With default rows of 15 points, a top of 40 passes rows 1 and 2 and leaves 10 points in
        // row 3, stored below as about 13.3 pixels.
        double y = top;
        while (picture.row < kMaxRows && y >= sheet.RowHeight(picture.row))
            y -= sheet.RowHeight(picture.row++);
        picture.xOffset = x * 4.0 / 3.0;
        picture.yOffset = y * 4.0 / 3.0;
        sheet.pictures.push_back(std::move(picture));
    }

    std::shared_ptr<OpenWorkbook> m_workbook;
    size_t m_sheet;
};

// The decimals of a plain decimal number text ("-12", "6.250"); -1 for any other text.
int PlainNumberDecimals(const std::wstring& text)
{
    // The sign is skipped before the start of the digits is noted, so a lone "-" has no digits and
    // stays text, as does ".5".
    size_t i = text.size() > 0 && text[0] == L'-' ? 1 : 0;
    const size_t digits = i;
    while (i < text.size() && iswdigit(text[i]))
        ++i;
    // The length limit also keeps the value below 1e300, within the range of a double.
    if (i == digits || text.size() > 300)
        return -1;
    if (i == text.size())
        return 0;
    if (text[i] != L'.' || i + 1 == text.size())
        return -1;
    const size_t point = i++;
    while (i < text.size() && iswdigit(text[i]))
        ++i;
    // For "6.250" the point is at 1, giving 5 - 1 - 1 = 3 decimals. Anything after the decimals,
    // as in "1.5e3", makes it text.
    return i == text.size() ? static_cast<int>(text.size() - point - 1) : -1;
}

} // namespace

IDispatch* NewRange(RangeArea area)
{
    return NewObject<Range>(std::move(area));
}

IDispatch* NewShapes(std::shared_ptr<OpenWorkbook> workbook, size_t sheet)
{
    return NewObject<Shapes>(std::move(workbook), sheet);
}

void StoreValue(Cell& cell, const VARIANT& value, UINT index)
{
    // Cleared first for each kind of value, so a cell that held a formula stops being one. The
    // font colour is left alone, and numberFormat is set only by numeric texts at the end.
    cell.formula.clear();
    cell.textResult = false;
    if (value.vt == VT_EMPTY) {
        cell.kind = Cell::Kind::Blank;
        cell.text.clear();
        return;
    }
    if (value.vt == VT_BOOL) {
        cell.kind = Cell::Kind::Boolean;
        cell.number = value.boolVal != VARIANT_FALSE;
        return;
    }
    if (value.vt != VT_BSTR) {
        cell.kind = Cell::Kind::Number;
        cell.number = NumberOf(value, index);
        return;
    }
    const std::wstring text = TextOf(value, index);
    const int decimals = PlainNumberDecimals(text);
    // More than 30 decimals keeps the text as it was typed.
    if (decimals < 0 || decimals > 30) {
        cell.kind = Cell::Kind::Text;
        cell.text = text;
        return;
    }
    const std::string utf8 = platform::core::WideToUtf8(text);
    std::from_chars(utf8.data(), utf8.data() + utf8.size(), cell.number);
    cell.kind = Cell::Kind::Number;
    // The format keeps trailing zeros visible: "6.250" is stored as 6.25 with "0.000", and "12"
    // gets "0".
    cell.numberFormat =
        decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
}

} // namespace office::excel
