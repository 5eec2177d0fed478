// The steps the Word exports share.
#include "WordSteps.h"

#include "OfficeAutomation.h"

namespace analysis::word {

using analysis::Call;
using analysis::CallForObject;
using analysis::GetObject;
using analysis::Variant;

namespace {

// The name that Chinese Word gives its built-in table grid style.
constexpr wchar_t kGridStyle[] = L"网格型";

} // namespace

// Word is made visible before the document is added. The arguments follow the order of
// Documents.Add: template, NewTemplate, document type, visible. The new document is not returned.
void AddDocument(COleDispatchDriver& app, const CString& strTemplate, bool bNewTemplate)
{
    app.SetProperty(kVisible, VT_BOOL, TRUE);
    COleDispatchDriver documents = GetObject(app, kDocuments);
    CallForObject(documents, kAdd, DISPATCH_METHOD,
                  {Variant(strTemplate), Variant::Bool(bNewTemplate), Variant(LONG{0}), Variant()},
                  true);
}

void Move(COleDispatchDriver& selection, DISPID move, LONG unit, LONG count)
{
    // The omitted third argument is Extend; without it Word moves the selection instead of
    // stretching it.
    Call(selection, move, DISPATCH_METHOD, {Variant(unit), Variant(count), Variant::Missing()},
         true);
}

void TypeText(COleDispatchDriver& selection, const CString& strText)
{
    // InvokeHelper reads its variable arguments by this type list, so the list and the arguments
    // after it must agree in number, order and type.
    static const BYTE parms[] = VTS_BSTR;
    selection.InvokeHelper(kTypeText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms,
                           strText.GetString());
}

namespace {

// The new inline shape of the picture at the selection, its aspect ratio unlocked.
COleDispatchDriver InsertPicture(COleDispatchDriver& selection, const CString& strPicture)
{
    COleDispatchDriver shapes = GetObject(selection, kInlineShapes);
    COleDispatchDriver range = GetObject(selection, kRange);
    static const BYTE parms[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
    // Not linked but saved with the document, so the document doesn't depend on the picture file
    // afterwards. The range places the picture at the selection. The variants are named locals
    // because the call receives pointers into them.
    Variant link = Variant::Bool(false), save = Variant::Bool(true),
            where = Variant::Object(range.m_lpDispatch);
    LPDISPATCH pShape = nullptr;
    shapes.InvokeHelper(kAddPicture, DISPATCH_METHOD, VT_DISPATCH, &pShape, parms,
                        strPicture.GetString(), link.Get(), save.Get(), where.Get());
    COleDispatchDriver shape(pShape);
    // With the ratio locked, setting one side could change the other; the callers set height and
    // width one after the other.
    shape.SetProperty(kLockAspectRatio, VT_I4, 0);
    return shape;
}

} // namespace

void AddPicture(COleDispatchDriver& selection, const CString& strPicture, float fScale)
{
    COleDispatchDriver shape = InsertPicture(selection, strPicture);
    // The scale is a percentage: 50 halves both sides, and 0 or less leaves the picture as
    // inserted.
    if (fScale > 0) {
        shape.SetProperty(kScaleHeight, VT_R4, fScale);
        shape.SetProperty(kScaleWidth, VT_R4, fScale);
    }
}

void AddSizedPicture(COleDispatchDriver& selection, const CString& strPicture, float fWidth,
                     float fHeight)
{
    COleDispatchDriver shape = InsertPicture(selection, strPicture);
    // Both values are in points, so a width of 10 cm is 10 * kPointsPerCm = 283.5.
    shape.SetProperty(kWidth, VT_R4, fWidth);
    shape.SetProperty(kHeight, VT_R4, fHeight);
}

void TypeParagraph(COleDispatchDriver& selection)
{
    selection.InvokeHelper(kTypeParagraph, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void AddTable(COleDispatchDriver& document, COleDispatchDriver& selection, LONG rows, LONG columns)
{
    COleDispatchDriver tables = GetObject(document, kTables);
    COleDispatchDriver range = GetObject(selection, kRange);
    // The last two arguments are Word's table behaviour 1, which gives a table with borders, and
    // its autofit behaviour 0, which keeps the column widths fixed.
    CallForObject(tables, kTablesAdd, DISPATCH_METHOD,
                  {Variant::Object(range.m_lpDispatch), Variant(rows), Variant(columns),
                   Variant(LONG{1}), Variant(LONG{0})},
                  true);
    Call(selection, kMoveEnd, DISPATCH_METHOD, {Variant::Missing(), Variant::Missing()}, true);
}

void ApplyGridStyle(COleDispatchDriver& document)
{
    COleDispatchDriver tables = GetObject(document, kTables);
    // Word's collections count from 1.
    COleDispatchDriver table = CallForObject(tables, kItem, DISPATCH_METHOD, {Variant(LONG{1})});
    CString strStyle;
    table.GetProperty(kStyle, VT_BSTR, &strStyle);
    // Returning here also leaves the four options as the document has them, so a template that
    // already uses the style keeps its own choice.
    if (strStyle == kGridStyle)
        return;
    // The style goes first, since the options after it say which parts of that style apply.
    Call(table, kStyle, DISPATCH_PROPERTYPUT, {Variant(CString(kGridStyle))});
    for (DISPID id : {kApplyStyleHeadingRows, kApplyStyleLastRow, kApplyStyleFirstColumn,
                      kApplyStyleLastColumn})
        table.SetProperty(id, VT_BOOL, TRUE);
}

void TypeRow(COleDispatchDriver& selection, std::span<const CString> cells)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        // Moving only between cells leaves the selection in the last cell typed: three texts make
        // two moves. NewRowBelow can then add the next row from there. An empty span does nothing.
        if (i > 0)
            Move(selection, kMoveRight, kUnitCell, 1);
        TypeText(selection, cells[i]);
    }
}

void NewRowBelow(COleDispatchDriver& selection)
{
    // Word selects the row it has inserted; the move left turns that into a position from which
    // TypeRow can start.
    Call(selection, kInsertRowsBelow, DISPATCH_METHOD, {Variant(LONG{1})}, true);
    Move(selection, kMoveLeft, kUnitCell, 1);
}

void SaveDocument(COleDispatchDriver& document, const CString& strPath)
{
    // The arguments are positional, in the order of Document.SaveAs. Format 0 is Word's binary
    // document format, whatever extension strPath has. The "true" puts the file in Word's list of
    // recent files.
    Call(document, kSaveAs, DISPATCH_METHOD,
         {Variant(strPath), Variant(LONG{0}), Variant::Bool(false), Variant(CString()),
          Variant::Bool(true), Variant(CString()), Variant::Bool(false), Variant::Bool(false),
          Variant::Bool(false), Variant::Bool(false), Variant::Bool(false)},
         true);
}

} // namespace analysis::word
