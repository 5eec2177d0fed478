// Writing the in-memory workbook as an .xlsx package with libxlsxwriter.
#include "excel/WorkbookModel.h"

#include "core/StringConv.h"
#include "image/ImageInfo.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <tuple>

namespace office::excel {

namespace {

// libxlsxwriter takes its strings as UTF-8.
std::string Utf8(const std::wstring& text)
{
    return platform::core::WideToUtf8(text);
}

// One libxlsxwriter format per number format and font colour.
class Formats {
public:
    // The formats belong to the lxw_workbook and are freed by workbook_close, so the pointers kept
    // here are not to be used after it.
    explicit Formats(lxw_workbook* workbook) : m_workbook(workbook) {}

    // Null stands for the default format. Otherwise cells that look alike share one format, made
    // when the first of them asks for it.
    lxw_format* For(const Cell& cell)
    {
        if (cell.numberFormat.empty() && !cell.hasColor)
            return nullptr;
        const auto key = std::make_tuple(cell.numberFormat, cell.hasColor, cell.color);
        const auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        lxw_format* format = workbook_add_format(m_workbook);
        if (!cell.numberFormat.empty())
            format_set_num_format(format, cell.numberFormat.c_str());
        // Reverses the swap made on reading: 0x000080FF becomes 0xFF8000.
        if (cell.hasColor) {
            // 0x00BBGGRR into the writer's 0xRRGGBB, where 0 means "no colour": black has a
            // code of its own.
            const lxw_color_t rgb =
                ((cell.color & 0xff) << 16) | (cell.color & 0xff00) | ((cell.color >> 16) & 0xff);
            format_set_font_color(format,
                                  rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb);
        }
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook* m_workbook;
    std::map<std::tuple<std::string, bool, DWORD>, lxw_format*> m_formats;
};

lxw_error WriteCell(lxw_worksheet* ws, int row, int column, const Cell& cell, lxw_format* format)
{
    // The model counts rows and columns from 1, the library from 0: the cell at row 3, column 2 is
    // written at 2, 1.
    const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
    const lxw_col_t c = static_cast<lxw_col_t>(column - 1);
    switch (cell.kind) {
    case Cell::Kind::Text:
        // An empty text is written as a blank cell, which keeps the format without storing a
        // string.
        if (cell.text.empty())
            return worksheet_write_blank(ws, r, c, format);
        return worksheet_write_string(ws, r, c, Utf8(cell.text).c_str(), format);
    case Cell::Kind::Number:
        return worksheet_write_number(ws, r, c, cell.number, format);
    case Cell::Kind::Boolean:
        return worksheet_write_boolean(ws, r, c, cell.number != 0, format);
    case Cell::Kind::Formula:
        // The stored result goes along with the formula, because the library calculates nothing
        // itself and a reader that does not recalculate shows what is in the file.
        if (cell.textResult)
            return worksheet_write_formula_str(ws, r, c, Utf8(cell.formula).c_str(), format,
                                               Utf8(cell.text).c_str());
        return worksheet_write_formula_num(ws, r, c, Utf8(cell.formula).c_str(), format,
                                           cell.number);
    case Cell::Kind::Blank:
        break;
    }
    return worksheet_write_blank(ws, r, c, format);
}

lxw_error WritePicture(lxw_worksheet* ws, const Picture& picture)
{
    const std::optional<image::ImageInfo> info = image::ReadImageInfo(picture.bytes);
    // Without the pixel size and density no scale can be worked out, so a picture of an unknown
    // kind stops the save with an error.
    if (!info)
        return LXW_ERROR_IMAGE_DIMENSIONS;
    lxw_image_options options{};
    // The library takes whole pixels; adding 0.5 before the cast rounds, so 2.6 becomes 3.
    options.x_offset = static_cast<int32_t>(picture.xOffset + 0.5);
    options.y_offset = static_cast<int32_t>(picture.yOffset + 0.5);
    // The writer sizes a picture by its pixels at its own density, times the scale.
    options.x_scale = picture.width / (info->width * 96.0 / info->xDpi);
    // An image 300 pixels high at 300 dpi measures 96 pixels here, so a wanted height of 192 gives
    // a scale of 2. ReadImageInfo returns only positive sizes and densities of at least 1, so the
    // divisor is not zero.
    options.y_scale = picture.height / (info->height * 96.0 / info->yDpi);
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    return worksheet_insert_image_buffer_opt(
        ws, static_cast<lxw_row_t>(picture.row - 1), static_cast<lxw_col_t>(picture.column - 1),
        reinterpret_cast<const unsigned char*>(picture.bytes.data()), picture.bytes.size(),
        &options);
}

// Writes the layout first, then merges, cells and pictures, and stops at the first error, which
// WriteWorkbook reports.
lxw_error WriteSheet(lxw_worksheet* ws, const Sheet& sheet, Formats& formats)
{
    lxw_error error = LXW_NO_ERROR;
    // Written only when it differs from the default. LXW_FALSE keeps unused rows visible.
    if (sheet.defaultRowHeight != kDefaultRowHeight)
        worksheet_set_default_row(ws, sheet.defaultRowHeight, LXW_FALSE);
    for (const auto& [column, width] : sheet.columnWidths)
        worksheet_set_column(ws, static_cast<lxw_col_t>(column - 1),
                             static_cast<lxw_col_t>(column - 1), width, nullptr);
    for (const auto& [row, height] : sheet.rowHeights)
        worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), height, nullptr);
    for (const Merge& m : sheet.merges) {
        // The merge gets the format of its first cell, since the library applies the one format to
        // the whole area. The empty string is a placeholder that the cell loop below replaces.
        const auto first = sheet.cells.find({m.firstRow, m.firstColumn});
        lxw_format* format = first == sheet.cells.end() ? nullptr : formats.For(first->second);
        error = worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow - 1),
                                      static_cast<lxw_col_t>(m.firstColumn - 1),
                                      static_cast<lxw_row_t>(m.lastRow - 1),
                                      static_cast<lxw_col_t>(m.lastColumn - 1), "", format);
        if (error != LXW_NO_ERROR)
            return error;
    }
    // Cells after the merges, so that a merged area's first cell keeps its own value.
    for (const auto& [position, cell] : sheet.cells) {
        error = WriteCell(ws, position.first, position.second, cell, formats.For(cell));
        if (error != LXW_NO_ERROR)
            return error;
    }
    for (const Picture& picture : sheet.pictures) {
        error = WritePicture(ws, picture);
        if (error != LXW_NO_ERROR)
            return error;
    }
    return LXW_NO_ERROR;
}

} // namespace

// Builds the package under a temporary name and renames it at the end, so a failure before the
// rename leaves a file already at path as it was. The reason is set only when false is returned.
bool WriteWorkbook(const Workbook& workbook, const std::string& path, std::wstring* reason)
{
    const std::string temporary = path + ".saving";
    lxw_workbook* wb = workbook_new(temporary.c_str());
    if (wb == nullptr) {
        *reason = L"the workbook cannot be created";
        return false;
    }
    Formats formats(wb);
    lxw_error error = LXW_NO_ERROR;
    for (const Sheet& sheet : workbook.sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, Utf8(sheet.name).c_str());
        // The library gives no reason along with a null worksheet, so one fixed code stands for a
        // refused name.
        if (ws == nullptr) {
            error = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        error = WriteSheet(ws, sheet, formats);
        if (error != LXW_NO_ERROR)
            break;
    }
    // The workbook is closed (and freed) in any case; a failure above leaves a file to remove.
    const lxw_error closeError = workbook_close(wb);
    // The first error is the one reported; the result of closing counts only if all went well
    // before. It has to be looked at because the library writes the package while closing.
    if (error == LXW_NO_ERROR)
        error = closeError;
    // A failed rename has no code of its own in the library, so this one carries it to the common
    // error path.
    if (error == LXW_NO_ERROR && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = LXW_ERROR_CREATING_TMPFILE;
    if (error != LXW_NO_ERROR) {
        // The result is ignored, as the file may never have been created.
        std::remove(temporary.c_str());
        *reason = platform::core::Utf8ToWide(lxw_strerror(error));
        return false;
    }
    return true;
}

} // namespace office::excel
