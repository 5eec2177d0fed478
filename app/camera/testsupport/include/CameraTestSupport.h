// Private surroundings for the tests of the camera front end: a program folder of its own, and
// a language library loaded as the resource module. A program that uses them also gets an
// application object for the class library (a test of the camera front end links no shell, so
// it has no theApp), which exists from static initialisation to the end of the process.
// Thread context: bound to the test's thread.
#pragma once

#include "mfc/CString.h"

#include "core/Paths.h"
#include "testsupport/ScopedLanguage.h"
#include "testsupport/TempDir.h"
#include "win32/module.h"
#include "win32/resource.h"

#include <string>

namespace cameratest {

// Points the program-folder lookups at a private program folder (its "Config.ini", picture and
// video folders) for the life of the object, so that camera objects built meanwhile read and
// write only there.
class ScopedAppFolder {
public:
    ScopedAppFolder();
    ~ScopedAppFolder();
    ScopedAppFolder(const ScopedAppFolder&) = delete;
    ScopedAppFolder& operator=(const ScopedAppFolder&) = delete;

    // The program folder, with its trailing '/'.
    CString Folder() const { return CString(m_dir.WideFolder().c_str()); }
    const testsupport::TempDir& Dir() const { return m_dir; }
    // The program folder's "Config.ini", and one int key of it (nDefault when it is missing).
    CString ConfigPath() const { return Folder() + L"Config.ini"; }
    int ReadConfigInt(const wchar_t* pszSection, const wchar_t* pszKey, int nDefault) const;
    void WriteConfigInt(const wchar_t* pszSection, const wchar_t* pszKey, int nValue) const;

private:
    testsupport::TempDir m_dir;
};

using ScopedLanguage = testsupport::ScopedLanguage;

} // namespace cameratest
