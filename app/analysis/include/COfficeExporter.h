// COfficeExporter: writes the measurement results of a canvas, and its picture, into Excel
// workbooks and Word documents through Office automation.
//
// Every image canvas embeds one exporter (and so does the pictures-to-Word-template dialog).
// Before each export the caller fills the two list pointers (borrowed; null for none) and, for
// Word, the template number, the use-template flag and the picture scale. The exports return
// nothing; their failures are reported to the user.
// The exports drive "Excel.Application" and "Word.Application" late-bound (platform/office);
// an automation failure ends the export with one message, and nothing is listed.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CList.h"
#include "mfc/CString.h"

#include <vector>

class CCLObject;
class COleDispatchDriver;
struct CounterKind;

class COfficeExporter {
public:
    // Insert position 14, picture scale 100.0, everything else empty or 0.
    COfficeExporter();
    // Frees the picture paths.
    virtual ~COfficeExporter();
    COfficeExporter(const COfficeExporter&) = delete;
    COfficeExporter& operator=(const COfficeExporter&) = delete;

    // Writes the results table of the objects and counter kinds behind the two pointers into
    // the workbook at strTarget (created or replaced), with the picture when strPicture is not
    // empty; nothing happens when both pointers are null.
    void ExportToExcel(CString strTarget, CString strPicture);
    // Writes the results table and the picture, scaled by m_fPictureScale when it is greater
    // than 0, into a new Word document saved at strTarget.
    void ExportToWord(CString strTarget, CString strPicture);
    // Writes the m_nPictureCount pictures of m_pPicturePaths, each centred and
    // m_nPictureWidth x m_nPictureHeight cm, two to a line, into a document made from Word
    // template m_nTemplateNumber from its insert position on, saves it at strTarget and lists
    // it; Word stays open with the document.
    void ExportPicturesToWordTemplate(CString strTarget);
    // The first installed ODBC driver whose name contains "Excel"; empty when none.
    CString FindExcelOdbcDriver();
    // The value in fixed-point notation with nDecimals decimals ("%.2f" for 2).
    CString FormatValue(int nDecimals, float fValue);

    CList<CCLObject*, CCLObject*>* m_pObjectList; // the canvas's objects, in list order
    std::vector<CounterKind*>* m_pCounterKinds;   // the canvas's counter kinds
    int m_nInsertPosition;                        // "Position" of the template section
    int m_nPictureWidth;                          // cm, for the template export
    int m_nPictureHeight;                         // cm, for the template export
    CString* m_pPicturePaths;                     // owned array of m_nPictureCount paths
    int m_nPictureCount;
    int m_nTemplateNumber; // picks "Template%d.dot"
    int m_bUseTemplate;    // 1: the Word table export starts from the template
    float m_fPictureScale; // percent; -100.0 keeps the picture's own size

private:
    // The steps of the exports after the application was created; automation failures throw.
    void WriteWorkbook(COleDispatchDriver& excel, const CString& strTarget,
                       const CString& strPicture);
    void WriteDocument(COleDispatchDriver& word, const CString& strTarget,
                       const CString& strPicture);
    void WriteWordTable(COleDispatchDriver& document, COleDispatchDriver& selection);
    void WritePictureDocument(COleDispatchDriver& word, const CString& strTarget);
};
