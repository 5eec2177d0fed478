// The Word export of a count's results.
//
// The picture goes into the document from a JPEG the export writes itself: a new file of a
// unique name in the private per-user folder (never a name derived from the document, which
// could be another file of the user), deleted when the export ends.
#include "CountWordExport.h"

#include "AppStrings.h"
#include "CMessageDlg.h"
#include "OfficeAutomation.h"
#include "WordSteps.h"

#include "core/Paths.h"
#include "cximage/CxImage.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace countexport {

namespace {

namespace word = analysis::word;
using analysis::GetObject;

// Asks the user for a document path, writes the highlighted picture to a temporary JPEG and drives
// Word through automation to build and save the document. The document holds the picture, a
// statistics table and a table with one row per result row. Every writing step acts at Word's
// current selection, so the order of the calls decides where the content lands. Automation errors
// are caught in ExportCountsToWord, which lets ExportCountResults go on to delete the JPEG.
constexpr UINT kIdsNoWordServer = 47046;
constexpr UINT kIdsLongExport = 47093;
constexpr UINT kIdsRowNumber = 47088;
// First of a run of consecutive ids, one per feature in feature order; ObjectHeader adds the
// feature number to it.
constexpr UINT kIdsFirstFeature = 47077;
constexpr UINT kIdsListedCount = 47089;
constexpr wchar_t kFilter[] = L"Word File(*.doc)\0*.doc\0";

// Writes the picture as JPEG into a new file of a unique name in the private per-user folder;
// the file's path, or empty (and no file left) when none can be made or written.
std::wstring WriteTemporaryJpeg(const CxImage& picture)
{
    const std::wstring folder = platform::core::UserRuntimeFolder();
    if (folder.empty())
        return {};
    // The name is appended without a separator, so the folder text must already end in one.
    std::string name = std::filesystem::path(folder + L"~tCount-XXXXXX.jpg").string();
    // mkstemps replaces the six X characters and creates the file in the same step, so no other
    // process can take the name in between. The 4 is the length of ".jpg", which stays as it is.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    const std::wstring path = std::filesystem::path(name).wstring();
    // By now the file exists, so a failed save has to remove it before returning empty.
    if (!picture.IsValid() || !picture.Save(path.c_str(), CXIMAGE_FORMAT_JPG)) {
        std::error_code ignored;
        std::filesystem::remove(name, ignored);
        return {};
    }
    return path;
}

std::vector<CString> ObjectHeader()
{
    std::vector<CString> header{appcore::LoadAppString(kIdsRowNumber)};
    for (int n = 0; n < countfeature::kCount; ++n)
        header.push_back(appcore::LoadAppString(kIdsFirstFeature + n));
    return header;
}

void WriteStatistics(COleDispatchDriver& document, COleDispatchDriver& selection,
                     const CCountResultModel& results)
{
    word::AddTable(document, selection, 2, 2);
    word::ApplyGridStyle(document);
    CString strListed;
    strListed.Format(L"%d", results.listed);
    word::TypeRow(selection,
                  std::vector<CString>{appcore::LoadAppString(kIdsListedCount), strListed});
    // The table starts with two rows, of which TypeRow has filled one; each further statistic
    // first asks for a row of its own.
    for (const CCountResultModel::Statistic& statistic : results.statistics) {
        word::NewRowBelow(selection);
        word::TypeRow(selection, std::vector<CString>{appcore::LoadAppString(statistic.labelId),
                                                      statistic.value});
    }
}

void WriteObjects(COleDispatchDriver& document, COleDispatchDriver& selection,
                  const CCountResultModel& results)
{
    // The column count must match ObjectHeader: one row number plus one column per feature.
    word::AddTable(document, selection, 2, 1 + countfeature::kCount);
    word::TypeRow(selection, ObjectHeader());
    for (const std::vector<CString>& row : results.rows) {
        word::NewRowBelow(selection);
        word::TypeRow(selection, row);
    }
}

void WriteDocument(COleDispatchDriver& app, const CString& strDocument, const CString& strPicture,
                   const CCountResultModel& results)
{
    // The document has to be added first, because the active document and the selection fetched
    // next are meant to be those of the new one.
    word::AddDocument(app, CString());
    COleDispatchDriver document = GetObject(app, word::kActiveDocument);
    COleDispatchDriver selection = GetObject(app, word::kSelection);
    // An empty path means that no JPEG could be written; the export then goes on without a
    // picture.
    if (!strPicture.IsEmpty())
        word::AddPicture(selection, strPicture, 100.0f);
    // Steps past the inserted picture, so that the line break and the table follow it instead of
    // replacing a selected picture.
    word::Move(selection, word::kMoveRight, word::kUnitCharacter, 1);
    word::TypeText(selection, L"\n");
    WriteStatistics(document, selection, results);
    // Takes the selection down out of the statistics table before the object table is added.
    word::Move(selection, word::kMoveDown, word::kUnitLine, 1);
    word::Move(selection, word::kMoveDown, word::kUnitLine, 1);
    WriteObjects(document, selection, results);
    word::SaveDocument(document, strDocument);
}

} // namespace

void ExportCountsToWord(const CString& strDocument, const CString& strPicture,
                        const CCountResultModel& results)
{
    COleDispatchDriver app;
    if (!app.CreateDispatch(L"Word.Application")) {
        analysis::ShowExportMessage(kIdsNoWordServer);
        return;
    }
    try {
        WriteDocument(app, strDocument, strPicture, results);
    } catch (CException* e) {
        analysis::ReportAutomationFailure(e);
        return;
    }
    // Reached only after SaveDocument returned without an exception, so a failed export is not
    // listed.
    analysis::ListExportedFile(strDocument);
}

void ExportCountResults(const CCountResultModel& results, const CxImage& highlight)
{
    // Long lists need a confirmation; a count of exactly kQuietLimit still goes through without
    // one.
    if (results.listed > kQuietLimit) {
        CMessageDlg question(appcore::LoadAppString(kIdsLongExport), L"Scopyra", TRUE);
        if (question.DoModal() != IDOK)
            return;
    }
    const CString strDocument = analysis::ChooseExportFile(true, kFilter);
    if (strDocument.IsEmpty())
        return;
    // Written after the path is chosen, so a cancelled dialog creates no temporary file.
    const std::wstring picture = WriteTemporaryJpeg(highlight);
    ExportCountsToWord(strDocument, CString(picture.c_str()), results);
    if (!picture.empty()) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(picture), ignored);
    }
}

} // namespace countexport
