// The Word export of a count's results: the marked picture, the statistics table and the
// object table of the count results dialog in a new Word document, through Office automation.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CCountResultModel.h"

#include "mfc/CString.h"

class CxImage;

namespace countexport {

// More listed objects than this ask before the export starts.
inline constexpr int kQuietLimit = 150;

// The results dialog's "导出数据" button: asks first when more than kQuietLimit objects are
// listed, then for the document's name; writes the picture as a new JPEG of a unique name in the
// private per-user folder, exports the tables with it and deletes that JPEG, whatever the export
// did. Cancel at either question ends it with nothing written.
void ExportCountResults(const CCountResultModel& results, const CxImage& highlight);

// Builds the document from the results' two tables, with the picture when strPicture is not
// empty, saves it at strDocument and lists it with the exported files. Word missing, or an
// automation failure while building: one message, nothing saved or listed; what was typed stays
// in the open document.
void ExportCountsToWord(const CString& strDocument, const CString& strPicture,
                        const CCountResultModel& results);

} // namespace countexport
