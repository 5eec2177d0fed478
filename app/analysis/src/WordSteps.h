// The steps the Word exports share: their members of "Word.Application" by DISPID and the calls
// that build a document through the selection. Every step throws the automation exceptions of
// COleDispatchDriver; the exports catch them at their boundary.
#pragma once

#include "office/COleDispatchDriver.h"

#include <span>

namespace analysis::word {

inline constexpr DISPID kVisible = 0x17, kDocuments = 0x6, kSelection = 0x5, kActiveDocument = 0x3,
                        kAdd = 0xE, kTables = 0x6, kSaveAs = 0x66, kRange = 0x190,
                        kInlineShapes = 0x19B, kMoveLeft = 0x1F4, kMoveRight = 0x1F5,
                        kMoveDown = 0x1F7, kMoveEnd = 0x6F, kTypeText = 0x1FB,
                        kInsertRowsBelow = 0x219, kAddPicture = 0x64, kScaleHeight = 0xA,
                        kScaleWidth = 0xB, kLockAspectRatio = 0xC, kTablesAdd = 0xC8, kItem = 0x0,
                        kStyle = 0xC9, kApplyStyleHeadingRows = 0xCA, kApplyStyleLastRow = 0xCB,
                        kApplyStyleFirstColumn = 0xCC, kApplyStyleLastColumn = 0xCD,
                        kParagraphFormat = 0x44E, kTypeParagraph = 0x200, kHeight = 0x8,
                        kWidth = 0x9, kAlignment = 0x65;
inline constexpr LONG kUnitCharacter = 1, kUnitLine = 5, kUnitCell = 12;
inline constexpr LONG kAlignCenter = 1;
// Points per centimetre of the picture sizes.
inline constexpr float kPointsPerCm = 28.35f;

// Shows Word and adds a document made from the template (empty: a blank document); bNewTemplate
// is Documents.Add's NewTemplate argument.
void AddDocument(COleDispatchDriver& app, const CString& strTemplate, bool bNewTemplate = false);
// Moves the selection by count units (kMoveLeft, kMoveRight or kMoveDown).
void Move(COleDispatchDriver& selection, DISPID move, LONG unit, LONG count);
void TypeText(COleDispatchDriver& selection, const CString& strText);
// Adds the picture at the selection, aspect ratio unlocked, scaled to fScale percent when that
// is greater than 0 (else kept at its own size).
void AddPicture(COleDispatchDriver& selection, const CString& strPicture, float fScale);
// Adds the picture at the selection, aspect ratio unlocked, sized to width x height points.
void AddSizedPicture(COleDispatchDriver& selection, const CString& strPicture, float fWidth,
                     float fHeight);
void TypeParagraph(COleDispatchDriver& selection);
// Adds a table of rows x columns at the selection, then moves the selection's end
// (both arguments omitted) so it stands in the first cell.
void AddTable(COleDispatchDriver& document, COleDispatchDriver& selection, LONG rows, LONG columns);
// Gives the first table of the document the grid style and its four options, unless it has
// that style already.
void ApplyGridStyle(COleDispatchDriver& document);
// Types the texts into the cells of the selection's row, moving one cell right between them.
void TypeRow(COleDispatchDriver& selection, std::span<const CString> cells);
// Inserts a row below the selection's row and moves back into its first cell.
void NewRowBelow(COleDispatchDriver& selection);
// Saves the document as strPath in format 0.
void SaveDocument(COleDispatchDriver& document, const CString& strPath);

} // namespace analysis::word
