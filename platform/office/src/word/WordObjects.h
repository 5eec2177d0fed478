// The objects of the in-process word-processing server ("Word.Application"): the
// application, its document collection, documents, the selection with its range, inline
// shapes and paragraph format, table collections and tables. Members are reached by the
// DISPIDs of the automation interface the program drives.
#pragma once

#include "dispatch/DispatchObject.h"
#include "word/DocumentModel.h"

#include <memory>

namespace office::word {

namespace dispid {
constexpr DISPID kVisible = 0x17;
constexpr DISPID kDocuments = 0x6;
constexpr DISPID kSelection = 0x5;
constexpr DISPID kActiveDocument = 0x3;
constexpr DISPID kAdd = 0xE;
constexpr DISPID kTables = 0x6;
constexpr DISPID kSaveAs = 0x66;
constexpr DISPID kRange = 0x190;
constexpr DISPID kInlineShapes = 0x19B;
constexpr DISPID kParagraphFormat = 0x44E;
constexpr DISPID kMoveLeft = 0x1F4;
constexpr DISPID kMoveRight = 0x1F5;
constexpr DISPID kMoveDown = 0x1F7;
constexpr DISPID kMoveEnd = 0x6F;
constexpr DISPID kTypeText = 0x1FB;
constexpr DISPID kTypeParagraph = 0x200;
constexpr DISPID kInsertRowsBelow = 0x219;
constexpr DISPID kAddPicture = 0x64;
constexpr DISPID kHeight = 0x8;
constexpr DISPID kWidth = 0x9;
constexpr DISPID kScaleHeight = 0xA;
constexpr DISPID kScaleWidth = 0xB;
constexpr DISPID kLockAspectRatio = 0xC;
constexpr DISPID kAlignment = 0x65;
constexpr DISPID kTablesAdd = 0xC8;
constexpr DISPID kItem = 0x0;
constexpr DISPID kStyle = 0xC9;
constexpr DISPID kApplyStyleHeadingRows = 0xCA;
constexpr DISPID kApplyStyleLastRow = 0xCB;
constexpr DISPID kApplyStyleFirstColumn = 0xCC;
constexpr DISPID kApplyStyleLastColumn = 0xCD;
} // namespace dispid

// Word's unit codes.
constexpr LONG kUnitCharacter = 1;
constexpr LONG kUnitLine = 5;
constexpr LONG kUnitCell = 12;

// A place in the story: a paragraph block and an offset in it, or a cell of a table block
// (row and column from 0) and an offset in its text.
struct Position {
    size_t block = 0;
    size_t offset = 0;
    int row = -1;
    int column = -1;
    bool InTable() const { return row >= 0; }
};

struct OpenDocument {
    Document document;
};

struct WordState {
    std::shared_ptr<OpenDocument> active;
    Position at;               // the selection's start
    size_t extent = 0;         // characters selected after it
    bool cellSelected = false; // the whole text of the current cell is selected
    bool rowSelected = false;  // the whole current row is selected
    bool visible = false;
};

class WordObject : public DispatchObject {
protected:
    const wchar_t* Source() const override { return L"Word.Application"; }
};

class WordApplication : public WordObject {
public:
    WordApplication();

protected:
    HRESULT Dispatch(Call& call) override;

private:
    std::shared_ptr<WordState> m_state;
};

// The range object a member hands out: one position of the active document.
class RangeObject : public WordObject {
public:
    RangeObject(std::shared_ptr<OpenDocument> document, Position at)
        : m_document(std::move(document)), m_at(at)
    {}
    const std::shared_ptr<OpenDocument>& Owner() const { return m_document; }
    const Position& At() const { return m_at; }

protected:
    HRESULT Dispatch(Call& /*call*/) override { return DISP_E_MEMBERNOTFOUND; }

private:
    std::shared_ptr<OpenDocument> m_document;
    Position m_at;
};

IDispatch* NewSelection(std::shared_ptr<WordState> state);
IDispatch* NewDocumentObject(std::shared_ptr<WordState> state,
                             std::shared_ptr<OpenDocument> document);
// The range argument of a member: a RangeObject of this server's document.
const RangeObject& RangeArgument(const Call& call, UINT index,
                                 const std::shared_ptr<OpenDocument>& document);

// Editing of the story at the selection (WordSelection.cpp).
namespace edit {
LONG MoveCharacters(WordState& state, LONG count, bool extend);
LONG MoveLines(WordState& state, LONG count);
LONG MoveCells(WordState& state, LONG count);
LONG ExtendEnd(WordState& state, LONG count);
void TypeText(WordState& state, const std::wstring& text);
void InsertRowsBelow(WordState& state, LONG count);
// Inserts the picture at the position; the selection stays before it.
size_t InsertPicture(WordState& state, const Position& at, InlinePicture picture);
// Inserts a table at the position's paragraph and puts the selection into its first cell.
size_t InsertTable(WordState& state, const Position& at, LONG rows, LONG columns);
void SetAlignment(WordState& state, LONG alignment);
} // namespace edit

} // namespace office::word
