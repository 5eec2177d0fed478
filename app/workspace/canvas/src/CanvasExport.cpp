// CImageCanvas: the Excel and Word export entries and the Excel version probe.
//
// The picture file handed to the exporter is a temporary of the canvas: "name_T.ext" beside the
// picture, or, when a file of that name already exists, "name_T1.ext", "name_T2.ext", ... so
// that the export never overwrites (and afterwards deletes) a file of the user's.
#include "canvas/CImageCanvas.h"

#include "CanvasInternal.h"
#include "OfficeVersion.h"

#include "cximage/CxImage.h"
#include "win32/file.h"
#include "win32/time.h"

namespace {

SYSTEMTIME SystemLocalTime()
{
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return st;
}

canvas::LocalTimeSource g_localTime = SystemLocalTime;
canvas::ExcelVersionProbe g_excelProbe = nullptr;
bool g_excelProbed = false;

CString& ExcelVersion()
{
    static CString version(L"11.0");
    return version;
}

bool FileExists(const CString& strPath)
{
    return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

// Splits a path at the extension of its file name (the folder's dots do not count).
void SplitExtension(const CString& strPath, CString* pStem, CString* pExtension)
{
    const int nSlash = strPath.ReverseFind(L'/');
    const int nDot = strPath.ReverseFind(L'.');
    if (nDot > nSlash) {
        *pStem = strPath.Left(nDot);
        *pExtension = strPath.Mid(nDot);
    } else {
        *pStem = strPath;
        pExtension->Empty();
    }
}

// The first of stem_T.ext, stem_T1.ext, ... that names no file.
CString FreeTemporaryName(const CString& strStem, const CString& strExtension)
{
    CString strCandidate = strStem + L"_T" + strExtension;
    for (int n = 1; FileExists(strCandidate); ++n)
        strCandidate.Format(L"%s_T%d%s", strStem.GetString(), n, strExtension.GetString());
    return strCandidate;
}

// The exporter's list of the canvas's objects, in list order.
void FillObjectList(const CObList& objects, CList<CCLObject*, CCLObject*>* pOut)
{
    pOut->RemoveAll();
    for (POSITION pos = objects.GetHeadPosition(); pos;)
        pOut->AddTail(static_cast<CCLObject*>(objects.GetNext(pos)));
}

} // namespace

namespace canvas {

void SetLocalTimeSourceForTesting(LocalTimeSource source)
{
    g_localTime = source ? source : SystemLocalTime;
}

void SetExcelVersionProbe(ExcelVersionProbe probe)
{
    g_excelProbe = probe;
}

void ResetExcelVersionForTesting()
{
    g_excelProbed = false;
    ExcelVersion() = L"11.0";
}

} // namespace canvas

CString CImageCanvas::GetExcelVersion()
{
    if (!g_excelProbed) {
        g_excelProbed = true;
        CString strVersion;
        if (g_excelProbe && g_excelProbe(&strVersion) && !strVersion.IsEmpty())
            ExcelVersion() = strVersion;
    }
    return ExcelVersion();
}

CString CImageCanvas::ExportTimeStamp() const
{
    const SYSTEMTIME st = g_localTime();
    CString strStamp;
    strStamp.Format(L"%4d%02d%02d%02d%02d%02d%04d", st.wYear, st.wMonth, st.wDay, st.wHour,
                    st.wMinute, st.wSecond, st.wMilliseconds);
    return strStamp;
}

// A TIFF picture goes to the exporter as BMP (format code 1).
CString CImageCanvas::ExportPicturePath(int* pFormat) const
{
    CString strStem, strExtension;
    SplitExtension(fromMeasurementFile ? companionPath : picturePath, &strStem, &strExtension);
    *pFormat = imageType;
    if (imageType == CXIMAGE_FORMAT_TIF) {
        strExtension = L".bmp";
        *pFormat = CXIMAGE_FORMAT_BMP;
    }
    return FreeTemporaryName(strStem, strExtension);
}

CString CImageCanvas::ExcelWorkbookPath()
{
    const CString strExtension =
        analysis::IsOldExcelVersion(GetExcelVersion()) ? L".xls" : L".xlsx";
    if (exportOptions.m_bExportExcelOne) {
        if (!exportOptions.m_bExportExcelOneDefault &&
            !exportOptions.m_strExportExcelOneFile.IsEmpty())
            return exportOptions.m_strExportExcelOneFile;
        return exportOptions.exportFolder + L"ExcelDefault" + strExtension;
    }
    return exportOptions.exportFolder + ExportTimeStamp() + strExtension;
}

void CImageCanvas::ExportObjectsToExcel(const CString& strTarget, const CString& strPicture)
{
    CList<CCLObject*, CCLObject*> list;
    FillObjectList(objects, &list);
    exporter.m_pObjectList = &list;
    exporter.m_pCounterKinds = &counterKinds;
    exporter.ExportToExcel(strTarget, strPicture);
    exporter.m_pObjectList = nullptr;
    exporter.m_pCounterKinds = nullptr;
}

void CImageCanvas::ExportObjectsToWord(const CString& strTarget, const CString& strPicture,
                                       float fPictureScale)
{
    exporter.m_fPictureScale = fPictureScale;
    CList<CCLObject*, CCLObject*> list;
    FillObjectList(objects, &list);
    exporter.m_pObjectList = &list;
    exporter.ExportToWord(strTarget, strPicture);
    exporter.m_pObjectList = nullptr;
}

void CImageCanvas::ExportToExcel()
{
    if (!window)
        return;
    CString strPicture;
    if (exportOptions.m_bExportExcelPic) {
        int nFormat = 0;
        const CString strCandidate = ExportPicturePath(&nFormat);
        if (RenderToFile(strCandidate, nFormat, 0, zoom))
            strPicture = strCandidate;
    }
    ExportObjectsToExcel(ExcelWorkbookPath(), strPicture);
    if (!strPicture.IsEmpty())
        ::DeleteFileW(strPicture);
}

void CImageCanvas::ExportToWord()
{
    if (!window)
        return;
    int nFormat = 0;
    const CString strCandidate = ExportPicturePath(&nFormat);
    const CString strTarget = exportOptions.exportFolder + ExportTimeStamp() + L".doc";
    const BOOL bAutoSize = exportOptions.m_bExportWordPicAutoSize;
    CString strPicture;
    if (RenderToFile(strCandidate, nFormat, 0, bAutoSize ? zoom : 1.0f))
        strPicture = strCandidate;
    ExportObjectsToWord(strTarget, strPicture, bAutoSize ? -100.0f : 100.0f);
    if (!strPicture.IsEmpty())
        ::DeleteFileW(strPicture);
}
