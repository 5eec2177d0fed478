// The data sources the manager offers: the ".ds" libraries in its source folder.
#pragma once

#include "twain/TwainTypes.h"

#include <string>
#include <vector>

namespace platform::twain {

// One data source file and the identity it reported (Id 0: the manager assigns one at opening).
struct SourceFile {
    std::wstring path;
    TW_IDENTITY identity{};
};

// The folder the manager takes its sources from: "twain_32/" in the program folder, with a
// trailing '/'. Never the working folder.
std::wstring SourceFolder();

// The sources in folder and its subfolders, in path order: every ".ds" file (the extension in
// any case) that loads, exports DS_Entry and answers DG_CONTROL / DAT_IDENTITY / MSG_GET for
// the application. Each library is unloaded again after its identity was read. A missing folder
// gives no sources.
std::vector<SourceFile> FindSources(const std::wstring& folder, TW_IDENTITY* application);

// Whether a source identity names the wanted product (ProductName compared within its field).
bool SameProductName(const TW_IDENTITY& source, const TW_IDENTITY& wanted);

} // namespace platform::twain
