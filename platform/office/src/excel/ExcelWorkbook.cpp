// The spreadsheet server's workbook, worksheet collection and worksheet.
#include "excel/ExcelObjects.h"

#include "core/StringConv.h"

#include <sys/stat.h>

namespace office::excel {

namespace {

// Serves the levels between a workbook and its ranges: the workbook returns its sheet collection,
// the collection finds a sheet, and the worksheet makes ranges and shape collections over it.
// These objects share the OpenWorkbook by pointer, so a change through one shows in the others. A
// sheet is known only by its index in the sheets vector, so reordering that vector would make
// existing objects refer to different sheets. SaveAs is called on a worksheet but writes the whole
// workbook and sets the saved flag that the workbook object reports.
class WorkbookObject : public ExcelObject {
public:
    WorkbookObject(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenWorkbook> workbook)
        : m_state(std::move(state)), m_workbook(std::move(workbook))
    {}

protected:
    HRESULT Dispatch(Call& call) override;

private:
    std::shared_ptr<ExcelState> m_state;
    std::shared_ptr<OpenWorkbook> m_workbook;
};

class Worksheets : public ExcelObject {
public:
    Worksheets(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenWorkbook> workbook)
        : m_state(std::move(state)), m_workbook(std::move(workbook))
    {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        if (call.Member() == dispid::kItem && call.IsGet()) {
            call.ExpectCount(1, 1);
            // Find throws for an unknown sheet, so no worksheet object is made with an index out
            // of range.
            call.Return(NewWorksheet(m_state, m_workbook, Find(call.At(0))));
            return S_OK;
        }
        if (call.Member() == dispid::kCount && call.IsGet()) {
            call.ExpectCount(0, 0);
            call.Return(static_cast<LONG>(m_workbook->book.sheets.size()));
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // By name (ignoring case, as sheet names compare) or by number from 1.
    size_t Find(const VARIANT& index) const
    {
        const std::vector<Sheet>& sheets = m_workbook->book.sheets;
        if (index.vt == VT_BSTR) {
            const std::wstring name = TextOf(index, 0);
            for (size_t i = 0; i < sheets.size(); ++i) {
                // The first match wins. A text is always taken as a name, so "2" looks for a sheet
                // called 2, not for the second one.
                if (::wcscasecmp(sheets[i].name.c_str(), name.c_str()) == 0)
                    return i;
            }
        } else {
            const double number = NumberOf(index, 0);
            // The range is tested before the fraction is dropped: with three sheets 2.7 finds the
            // second, index 1, while 3.5 is refused.
            if (number >= 1 && number <= static_cast<double>(sheets.size()))
                return static_cast<size_t>(number) - 1;
        }
        throw MemberFailure{L"Subscript out of range: the workbook has no such sheet."};
    }

    std::shared_ptr<ExcelState> m_state;
    std::shared_ptr<OpenWorkbook> m_workbook;
};

HRESULT WorkbookObject::Dispatch(Call& call)
{
    if (call.Member() == dispid::kWorksheets && call.IsGet()) {
        call.ExpectCount(0, 0);
        call.Return(NewObject<Worksheets>(m_state, m_workbook));
        return S_OK;
    }
    if (call.Member() == dispid::kSaved) {
        if (call.IsPut()) {
            call.ExpectCount(0, 0);
            // Only sets the mark; nothing is written to disk.
            m_workbook->saved = NumberOf(call.PutValue(), 0) != 0;
            return S_OK;
        }
        if (call.IsGet()) {
            call.ReturnBool(m_workbook->saved);
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

class Worksheet : public ExcelObject {
public:
    Worksheet(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenWorkbook> workbook,
              size_t sheet)
        : m_state(std::move(state)), m_workbook(std::move(workbook)), m_sheet(sheet)
    {}

protected:
    HRESULT Dispatch(Call& call) override
    {
        switch (call.Member()) {
        case dispid::kCells:
            // The area is just coordinates, so covering the whole grid creates no cells. As it
            // starts at row 1, column 1, Item on it takes plain sheet coordinates.
            return Get(call, Area(1, 1, kMaxRows, kMaxColumns));
        case dispid::kUsedRange:
            return Get(call, Used());
        case dispid::kRange:
            if (!call.IsGet())
                break;
            call.ExpectCount(1, 2);
            call.Return(NewRange(Named(call)));
            return S_OK;
        case dispid::kShapes:
            if (!call.IsGet())
                break;
            call.ExpectCount(0, 0);
            call.Return(NewShapes(m_workbook, m_sheet));
            return S_OK;
        case dispid::kSaveAs:
            if (!call.IsMethod())
                break;
            // Up to ten arguments are accepted for callers that pass the optional ones, but only
            // the path is used.
            call.ExpectCount(1, 10);
            SaveAs(call.String(0));
            return S_OK;
        default:
            break;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Expects ordered corners, r1 <= r2 and c1 <= c2, because the cell counts and loops of a range
    // rely on it. The copied shared pointer keeps the workbook alive for the range.
    RangeArea Area(int r1, int c1, int r2, int c2) const
    {
        return RangeArea{m_workbook, m_sheet, r1, c1, r2, c2, false};
    }

    HRESULT Get(Call& call, const RangeArea& area)
    {
        if (!call.IsGet())
            return DISP_E_MEMBERNOTFOUND;
        call.ExpectCount(0, 0);
        call.Return(NewRange(area));
        return S_OK;
    }

    RangeArea Used() const
    {
        const Sheet& sheet = m_workbook->book.sheets.at(m_sheet);
        // Rows start at the first used one, but columns always start at 1: cells at C3 and E7 give
        // A3:E7. An empty sheet gives A1.
        const auto [first, last] = sheet.UsedRows();
        int lastColumn = 1;
        for (const auto& [position, cell] : sheet.cells)
            lastColumn = std::max(lastColumn, position.second);
        return Area(first, 1, last, lastColumn);
    }

    // Range("A1") or Range("A1", "I1"), corners in either order.
    RangeArea Named(const Call& call) const
    {
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (!ParseCellName(platform::core::WideToUtf8(TextOf(call.At(0), 0)), &r1, &c1))
            throw MemberFailure{L"The range name is not valid."};
        // The second corner defaults to the first, so one name gives a single cell. A combined
        // text such as "A1:I1" is refused, because ParseCellName accepts nothing after the digits.
        r2 = r1;
        c2 = c1;
        if (!call.Missing(1) &&
            !ParseCellName(platform::core::WideToUtf8(TextOf(call.At(1), 1)), &r2, &c2))
            throw MemberFailure{L"The range name is not valid."};
        // Range("I3", "A1") becomes rows 1 to 3 and columns 1 to 9, the same as with the names
        // swapped.
        return Area(std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2));
    }

    void SaveAs(const std::wstring& path)
    {
        const std::string target = platform::core::WideToUtf8(path);
        struct stat info {};
        // There is nobody to ask, so with displayAlerts on an existing target counts as a refusal
        // to replace it. A client that wants to overwrite must turn DisplayAlerts off first.
        if (m_state->displayAlerts && ::stat(target.c_str(), &info) == 0)
            throw MemberFailure{L"A file named '" + path +
                                L"' already exists and replacing it was not confirmed."};
        std::wstring reason;
        if (!WriteWorkbook(m_workbook->book, target, &reason))
            throw MemberFailure{L"The workbook cannot be saved as '" + path + L"': " + reason};
        // Set only after a successful write; a failed save throws above and leaves the flag as it
        // was.
        m_workbook->saved = true;
    }

    std::shared_ptr<ExcelState> m_state;
    std::shared_ptr<OpenWorkbook> m_workbook;
    size_t m_sheet;
};

} // namespace

IDispatch* NewWorkbook(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenWorkbook> workbook)
{
    return NewObject<WorkbookObject>(std::move(state), std::move(workbook));
}

IDispatch* NewWorksheet(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenWorkbook> workbook,
                        size_t sheet)
{
    return NewObject<Worksheet>(std::move(state), std::move(workbook), sheet);
}

} // namespace office::excel
