// The outside checkers of the Office files: Debian's python3-openpyxl and python3-docx read the
// workbooks and documents (openpyxl from a file object, since it refuses names that do not end
// in ".xlsx"), and headless LibreOffice converts them. A test whose checker is missing skips
// with a message (SKIP_WITHOUT_PYTHON_MODULE, SKIP_WITHOUT_LIBREOFFICE), never passes.
#pragma once

#include "testsupport/OutsideTools.h"

#include <string>

namespace testsupport {

// Whether /usr/bin/python3 imports the module.
bool HavePythonModule(const std::string& module);
// Runs the Python script with the path as sys.argv[1]; its standard output and status.
ToolResult RunPythonOn(const std::string& script, const std::string& path);
// Whether soffice is on the PATH.
bool HaveLibreOffice();
// Converts the file headlessly into the folder as the format ("pdf", "ods", "odt"); true when
// the converted file exists afterwards.
bool ConvertWithLibreOffice(const std::string& path, const std::string& format,
                            const std::string& folder);

} // namespace testsupport

#define SKIP_WITHOUT_PYTHON_MODULE(module, package)                                                \
    do {                                                                                           \
        if (!testsupport::HavePythonModule(module))                                                \
            GTEST_SKIP() << package << " not installed: the file check is skipped";                \
    } while (0)

#define SKIP_WITHOUT_LIBREOFFICE()                                                                 \
    do {                                                                                           \
        if (!testsupport::HaveLibreOffice())                                                       \
            GTEST_SKIP() << "soffice (libreoffice-calc-nogui, libreoffice-writer-nogui) not "      \
                            "installed: the conversion check is skipped";                          \
    } while (0)
