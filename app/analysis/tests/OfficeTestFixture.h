// The fixture of the Office export tests: a private program folder with Config.ini ([Option]
// LAN 1) and its "Files" folder, the Chinese language library for the texts, the program's
// exported-files list on a hidden window, the messages the exports show (answered with OK)
// and the files handed to the desktop opener (none is launched).
#pragma once

#include "CExportFileList.h"

#include "mfc/CWnd.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace officetest {

class OfficeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a workbook of rows "title 1".."title N" on Sheet1 (and an empty Sheet2): the Excel
    // template of that language in the program folder, or, for language -1, an existing
    // target in "Files". Returns its path.
    std::wstring WriteExcelTemplate(int nLanguage, int nRows);
    // "Template<n>.dot" in the program folder: lines "line 0".. and two empty lines.
    void WriteWordTemplate(int nNumber, int nLines);
    void WriteSetting(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue);
    const std::vector<std::wstring>& Messages() const { return m_messages; }
    void ClearMessages() { m_messages.clear(); }

    testsupport::TempDir m_dir;
    CWnd m_parent;
    std::unique_ptr<CExportFileList> m_files; // made after the program folder is set
    std::vector<std::wstring> m_opened;

private:
    std::vector<std::wstring> m_messages;
    HINSTANCE m_hLanguage = nullptr;
    HINSTANCE m_hOldResources = nullptr;
};

} // namespace officetest
