// Editing the story at the selection: moves by character, line and cell, typing, rows below,
// pictures and tables.
#include "word/WordObjects.h"

#include <algorithm>

namespace office::word {

namespace edit {

namespace {

// Edits the open document and the selection together, both held in one WordState. The story is a
// list of blocks, here paragraphs of items and tables of cell strings, and state.at gives a block,
// an offset and, in a table, a row and column. The moves step state.at through those blocks, while
// typing and inserting change the blocks and adjust state.at to match. Blocks throws MemberFailure
// when no document is open, and references into its vector go stale once a block is inserted.
constexpr LONG kMaxRows = 32767;
constexpr LONG kMaxColumns = 63;

std::vector<Block>& Blocks(WordState& state)
{
    if (!state.active)
        throw MemberFailure{L"There is no open document."};
    return state.active->document.blocks;
}

Paragraph& ParagraphAt(WordState& state, size_t block)
{
    return std::get<Paragraph>(Blocks(state).at(block));
}

Table& TableAt(WordState& state, size_t block)
{
    return std::get<Table>(Blocks(state).at(block));
}

// Counts characters in a cell but items in a paragraph, where an inline picture is one item and so
// takes up one offset like a letter.
size_t Length(WordState& state, const Position& at)
{
    if (at.InTable())
        return TableAt(state, at.block).rows.at(at.row).at(at.column).size();
    return ParagraphAt(state, at.block).items.size();
}

void Collapse(WordState& state)
{
    state.extent = 0;
    state.cellSelected = false;
    state.rowSelected = false;
}

// The paragraph block next to block in direction step, skipping tables; -1 when none.
long NextParagraph(WordState& state, size_t block, int step)
{
    const std::vector<Block>& blocks = Blocks(state);
    // The index is signed so that a step back from block 0 gives -1 and ends the loop instead of
    // wrapping round.
    for (long b = static_cast<long>(block) + step; b >= 0 && b < static_cast<long>(blocks.size());
         b += step) {
        if (std::holds_alternative<Paragraph>(blocks[static_cast<size_t>(b)]))
            return b;
    }
    return -1;
}

// One line up or down from a table cell: the cell of the same column in the next row, and past
// the first or last row the paragraph next to the table; false when there is none.
bool MoveLineInTable(WordState& state, int step)
{
    const int row = state.at.row + step;
    if (row >= 0 && row < static_cast<int>(TableAt(state, state.at.block).rows.size())) {
        state.at.row = row;
        return true;
    }
    const long next = NextParagraph(state, state.at.block, step);
    if (next < 0)
        return false;
    // Row and column -1 mark a position outside a table; keeping the old cell here would make
    // later calls look for a table in a paragraph block.
    state.at = Position{static_cast<size_t>(next), 0, -1, -1};
    return true;
}

void SelectCell(WordState& state, int row, int column)
{
    state.at.row = row;
    state.at.column = column;
    state.at.offset = 0;
    // Collapse clears cellSelected, so the flag has to be set after it.
    Collapse(state);
    state.cellSelected = true;
}

} // namespace

LONG MoveCharacters(WordState& state, LONG count, bool extend)
{
    if (extend)
        return ExtendEnd(state, count);
    // A selection collapses toward the move first; that counts as one step.
    if (state.extent > 0 || state.cellSelected) {
        if (count > 0)
            state.at.offset =
                state.cellSelected ? Length(state, state.at) : state.at.offset + state.extent;
        Collapse(state);
        --count;
        if (count == 0)
            return 1;
    }
    LONG moved = 0;
    for (; moved < std::abs(count); ++moved) {
        Position& at = state.at;
        if (count > 0 && at.offset < Length(state, at)) {
            ++at.offset;
        } else if (count < 0 && at.offset > 0) {
            --at.offset;
        } else if (!at.InTable()) {
            // Crossing to the neighbouring paragraph costs one step, as if passing a paragraph
            // mark: from offset 2 of "ab", one step forward reaches offset 0 of the next. In a
            // cell the move stops at the edge instead.
            const long next = NextParagraph(state, at.block, count > 0 ? 1 : -1);
            if (next < 0)
                break;
            at.block = static_cast<size_t>(next);
            at.offset = count > 0 ? 0 : Length(state, at);
        } else {
            break;
        }
    }
    return moved;
}

// A whole paragraph or table row counts as one line, whatever its length. The result is smaller
// than asked when the story ends first, and the selection collapses even if nothing moves.
LONG MoveLines(WordState& state, LONG count)
{
    Collapse(state);
    const int step = count > 0 ? 1 : -1;
    LONG moved = 0;
    for (; moved < std::abs(count); ++moved) {
        if (state.at.InTable()) {
            if (!MoveLineInTable(state, step))
                break;
            continue;
        }
        const long next = NextParagraph(state, state.at.block, step);
        if (next < 0)
            break;
        state.at.block = static_cast<size_t>(next);
    }
    state.at.offset = std::min(state.at.offset, Length(state, state.at));
    if (moved > 0)
        state.at.offset = 0;
    return moved;
}

// Walks the cells row by row and selects the one it ends on. In a table of 2 rows and 3 columns,
// one step from row 1, column 2 wraps the column to 0 and makes the row 2, which does not exist
// yet, so an empty row is appended. Going back stops at the first cell.
LONG MoveCells(WordState& state, LONG count)
{
    if (!state.at.InTable())
        throw MemberFailure{L"The selection is not in a table."};
    Table& table = TableAt(state, state.at.block);
    const int columns = static_cast<int>(table.Columns());
    int row = state.at.row;
    int column = state.at.column;
    if (state.rowSelected && count < 0) {
        // From a selected row, the first step back lands in its first cell.
        column = 0;
        ++count;
    }
    for (LONG i = 0; i < std::abs(count); ++i) {
        if (count > 0) {
            if (++column == columns) {
                column = 0;
                if (++row == static_cast<int>(table.rows.size()))
                    table.rows.emplace_back(static_cast<size_t>(columns)); // past the last cell
            }
        } else if (--column < 0) {
            column = columns - 1;
            if (--row < 0) {
                row = 0;
                column = 0;
                break;
            }
        }
    }
    SelectCell(state, row, column);
    return std::abs(count);
}

// Grows the selection at its end within the paragraph or cell; a negative count adds nothing. With
// offset 2, extent 3 and length 7, a count of 5 is cut to 2, giving extent 5 and the result 2.
LONG ExtendEnd(WordState& state, LONG count)
{
    if (state.cellSelected)
        return 0;
    const size_t length = Length(state, state.at);
    const size_t end = std::min(length, state.at.offset + state.extent +
                                            static_cast<size_t>(std::max<LONG>(count, 0)));
    const LONG moved = static_cast<LONG>(end - state.at.offset - state.extent);
    state.extent = end - state.at.offset;
    return moved;
}

// Replaces the selection and leaves the insertion point after the new text. Typing "ab\ncd" at
// offset 1 of the paragraph "xy" gives "xab" and "cdy", with offset 2 in the second. In a cell,
// line breaks are stored as plain characters and split nothing.
void TypeText(WordState& state, const std::wstring& text)
{
    Position& at = state.at;
    if (at.InTable()) {
        std::wstring& cell = TableAt(state, at.block).rows.at(at.row).at(at.column);
        if (state.cellSelected || state.rowSelected)
            cell.clear(), at.offset = 0;
        else
            cell.erase(at.offset, state.extent);
        cell.insert(at.offset, text);
        at.offset += text.size();
        Collapse(state);
        return;
    }
    Paragraph* paragraph = &ParagraphAt(state, at.block);
    paragraph->items.erase(paragraph->items.begin() + static_cast<long>(at.offset),
                           paragraph->items.begin() + static_cast<long>(at.offset + state.extent));
    Collapse(state);
    for (const wchar_t c : text) {
        if (c != L'\n' && c != L'\r') {
            paragraph->items.insert(paragraph->items.begin() + static_cast<long>(at.offset++),
                                    Item{c, -1});
            continue;
        }
        // A paragraph mark: the rest of the paragraph goes into a new one after it.
        Paragraph rest;
        rest.alignment = paragraph->alignment;
        rest.items.assign(paragraph->items.begin() + static_cast<long>(at.offset),
                          paragraph->items.end());
        paragraph->items.resize(at.offset);
        std::vector<Block>& blocks = Blocks(state);
        // The insert may reallocate the blocks and leave paragraph dangling, so the tail is cut
        // off before it and the pointer is fetched again after it.
        blocks.insert(blocks.begin() + static_cast<long>(at.block) + 1, std::move(rest));
        ++at.block;
        at.offset = 0;
        paragraph = &ParagraphAt(state, at.block);
    }
}

// The new rows are empty and as wide as the table, and the first of them is selected: from row 1
// with a count of 2, rows 2 and 3 are added and row 2 is selected.
void InsertRowsBelow(WordState& state, LONG count)
{
    if (!state.at.InTable())
        throw MemberFailure{L"The selection is not in a table."};
    Table& table = TableAt(state, state.at.block);
    if (count < 1 || table.rows.size() + static_cast<size_t>(count) > kMaxRows)
        throw MemberFailure{L"The number of rows is out of range."};
    table.rows.insert(table.rows.begin() + state.at.row + 1, static_cast<size_t>(count),
                      std::vector<std::wstring>(table.Columns()));
    state.at.row += 1;
    state.at.column = 0;
    state.at.offset = 0;
    Collapse(state);
    state.rowSelected = true;
}

// The item put into the paragraph holds only an index into the document's pictures, so removing or
// reordering that list would misdirect items already in the text. An offset beyond the paragraph's
// end is taken as the end.
size_t InsertPicture(WordState& state, const Position& at, InlinePicture picture)
{
    if (at.InTable())
        throw MemberFailure{L"Pictures cannot be inserted into table cells here."};
    std::vector<InlinePicture>& pictures = state.active->document.pictures;
    Paragraph& paragraph = ParagraphAt(state, at.block);
    const size_t offset = std::min(at.offset, paragraph.items.size());
    pictures.push_back(std::move(picture));
    paragraph.items.insert(paragraph.items.begin() + static_cast<long>(offset),
                           Item{0, static_cast<int>(pictures.size() - 1)});
    // A selection after the insertion point keeps its place in the text.
    if (!state.at.InTable() && state.at.block == at.block && state.at.offset > offset)
        ++state.at.offset;
    return pictures.size() - 1;
}

// Splits the paragraph at the point and puts the table between the halves: offset 2 in "abcd"
// gives "ab", the table and "cd", while offset 0 gives the table and "abcd". The second half is
// inserted even when empty, so moves past the last row have a paragraph to reach.
size_t InsertTable(WordState& state, const Position& at, LONG rows, LONG columns)
{
    if (at.InTable())
        throw MemberFailure{L"Tables cannot be nested here."};
    if (rows < 1 || rows > kMaxRows || columns < 1 || columns > kMaxColumns)
        throw MemberFailure{L"The table size is out of range."};
    std::vector<Block>& blocks = Blocks(state);
    Paragraph& paragraph = std::get<Paragraph>(blocks.at(at.block));
    const size_t offset = std::min(at.offset, paragraph.items.size());
    Paragraph rest;
    rest.alignment = paragraph.alignment;
    rest.items.assign(paragraph.items.begin() + static_cast<long>(offset), paragraph.items.end());
    paragraph.items.resize(offset);
    Table table;
    table.rows.assign(static_cast<size_t>(rows),
                      std::vector<std::wstring>(static_cast<size_t>(columns)));
    table.style = kGridStyleName;
    // An empty paragraph becomes the table; the text after the point follows it.
    size_t index = at.block;
    // From here on paragraph must not be used: the assignment replaces the block it refers to, and
    // the insert may move it.
    if (offset == 0)
        blocks[index] = std::move(table);
    else
        blocks.insert(blocks.begin() + static_cast<long>(++index), std::move(table));
    blocks.insert(blocks.begin() + static_cast<long>(index) + 1, std::move(rest));
    state.at = Position{index, 0, 0, 0};
    Collapse(state);
    return index;
}

// The range is checked in a table too, although a valid alignment changes nothing there.
void SetAlignment(WordState& state, LONG alignment)
{
    if (alignment < 0 || alignment > 3)
        throw MemberFailure{L"The alignment is out of range."};
    if (!state.at.InTable())
        ParagraphAt(state, state.at.block).alignment = static_cast<int>(alignment);
}

} // namespace edit

} // namespace office::word
