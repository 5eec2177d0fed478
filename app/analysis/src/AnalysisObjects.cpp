// The construction and the plain reads of the analysis features' objects, the same in the
// program's build and in the tests' doubles (testsupport/ compiles this file too).
#include "CDxfOverlay.h"
#include "CExportFileList.h"
#include "COfficeExporter.h"

COfficeExporter::COfficeExporter()
    : m_pObjectList(nullptr), m_pCounterKinds(nullptr), m_nInsertPosition(14), m_nPictureWidth(0),
      m_nPictureHeight(0), m_pPicturePaths(nullptr), m_nPictureCount(0), m_nTemplateNumber(0),
      m_bUseTemplate(0), m_fPictureScale(100.0f)
{}

COfficeExporter::~COfficeExporter()
{
    delete[] m_pPicturePaths;
}

CString CDxfOverlay::GetFilePath()
{
    return m_strFilePath;
}
