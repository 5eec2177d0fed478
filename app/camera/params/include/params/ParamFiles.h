// The camera parameter sets: one private-profile file "<name>.ini" per set, in the folder of
// its camera family under the program folder's "Params", with every key in the section named
// like the folder.
//
//   kind letter   cameras                        folder and section
//   '0'           USB CMOS                       "CMOSE"
//   '1'           CCD                            "CCD"
//   '2'           GigE                           "GIGE"
//   '3'           USB CMOS microscope cameras    "CMOSE"
//
// The folders are not created here. A set name is a plain file name: names with a path
// separator or "..", which would reach files outside the family's folder, are refused.
// Thread context: reentrant (reads the file system and the application's program folder).
#pragma once

#include "mfc/CString.h"

#include <vector>

namespace params {

// The program folder + "Params/", which holds the family folders.
CString ParamRootFolder();
// "CMOSE", "CCD" or "GIGE"; empty for any other letter.
CString ParamSection(WCHAR chKind);
// The program folder + "Params/" + the section + "/"; empty for any other letter.
CString ParamFolder(WCHAR chKind);
// Whether strName may name a set: not empty, no '/' or '\', no "..".
bool IsValidParamName(const CString& strName);
// The names of the sets in strFolder ("*.ini" files that are not folders, without the
// extension), in the order the file system returns them.
std::vector<CString> ScanParamFiles(const CString& strFolder);
// The path of the set strName of the family; empty when the letter or the name is refused.
CString ParamFilePath(WCHAR chKind, const CString& strName);
// Whether the set at strPath exists but cannot be read as one: its section strSection is
// missing or empty, or a value there is not a whole number. A file that does not exist is not
// damaged (every key then reads as its default).
bool IsDamagedParamFile(const CString& strPath, const CString& strSection);

} // namespace params
