// What the tests of the calibration and style dialogs share: the English language library as
// the resource module, a temporary program folder for "scale.ini" and "Config.ini", strict
// dialog answers, and a frame source the ruler reads its sizes from.
#pragma once

#include "dialogs/ActiveFrame.h"

#include "testsupport/TempDir.h"
#include "user/DialogHook.h"

#include "mfc/CString.h"

#include <gtest/gtest.h>

#include <string>

namespace dialogstest {

// The sizes and calibration position a test sets; records repaints.
class FakeFrame : public measure::IActiveFrame {
public:
    SIZE GetActiveFrameSize(int nFlag) override { return nFlag == 1 ? shown : picture; }
    int GetCalibrationPosition() override { return position; }
    void InvalidateActiveView() override { ++repaints; }

    SIZE picture{0, 0};
    SIZE shown{0, 0};
    int position = 0;
    int repaints = 0;
};

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file of the program folder (UTF-8).
    void WriteFile(const std::string& name, const std::string& text) const;
    std::string ReadFile(const std::string& name) const;
    bool FileExists(const std::string& name) const;
    // A key as stored; "NULL" when missing.
    CString Scale(const CString& section, const CString& key) const;
    CString Config(const CString& section, const CString& key) const;

    testsupport::TempDir m_folder;
    FakeFrame m_frame;

private:
    HINSTANCE m_hOldResources = nullptr;
    HMODULE m_hLanguage = nullptr;
    measure::IActiveFrame* m_pOldFrame = nullptr;
    platform::user::DialogHookScope m_hook;
};

// Selects row nRow of the report list nList of a dialog, as a click would.
void SelectRow(HWND hDlg, int nList, int nRow);

} // namespace dialogstest
