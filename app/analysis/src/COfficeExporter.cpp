// COfficeExporter while the Office exports are not built: the exports write nothing, no driver
// is found, and values are formatted as the exports will format them.
#include "COfficeExporter.h"

// No workbook or document is written, so no file appears at the target.
void COfficeExporter::ExportToExcel(CString /*strTarget*/, CString /*strPicture*/) {}

void COfficeExporter::ExportToWord(CString /*strTarget*/, CString /*strPicture*/) {}

void COfficeExporter::ExportPicturesToWordTemplate(CString /*strTarget*/) {}

CString COfficeExporter::FindExcelOdbcDriver()
{
    return CString();
}

CString COfficeExporter::FormatValue(int nDecimals, float fValue)
{
    CString strFormat, strValue;
    strFormat.Format(L"%%.%df", nDecimals);
    strValue.Format(strFormat, static_cast<double>(fValue));
    return strValue;
}
