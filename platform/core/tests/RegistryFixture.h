// A private registry file for each registry test, and small value helpers.
#pragma once

#include "win32/error.h"
#include "win32/registry.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Points the registry at a fresh file for the test and back afterwards.
class RegistryFixture : public ::testing::Test {
protected:
    // The path is only built here and no file is made, so each test starts without a registry
    // file. Tests that use fork rely on the variable too, since a child process inherits it.
    void SetUp() override
    {
        const char* previous = std::getenv("SCOPYRA_REGISTRY_FILE");
        // Copied into a string at once, because the later setenv may invalidate the pointer that
        // getenv returned.
        m_previous = previous != nullptr ? previous : "";
        m_file = (m_dir.Path() / "registry").string();
        setenv("SCOPYRA_REGISTRY_FILE", m_file.c_str(), 1);
    }
    void TearDown() override
    {
        // Unset and set to empty are both saved as an empty string, so both end up unset.
        if (m_previous.empty())
            unsetenv("SCOPYRA_REGISTRY_FILE");
        else
            setenv("SCOPYRA_REGISTRY_FILE", m_previous.c_str(), 1);
    }

    // A failure is recorded but does not stop the test, and the result may then be null. The
    // caller closes the key.
    HKEY Create(HKEY root, LPCWSTR path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }

    // The byte count includes the terminating null: "cam" goes out as 4 characters, 16 bytes where
    // WCHAR has 4.
    static LONG SetText(HKEY key, LPCWSTR name, const std::wstring& text, DWORD type = REG_SZ)
    {
        return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    }

    static LONG SetDword(HKEY key, LPCWSTR name, DWORD value)
    {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                              sizeof value);
    }

    // A failure comes back as text, such as "<error 2>", so a failed comparison shows the status.
    // The type is not checked.
    static std::wstring QueryText(HKEY key, LPCWSTR name)
    {
        WCHAR buffer[300] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        LONG status =
            RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        if (status != ERROR_SUCCESS)
            return L"<error " + std::to_wstring(status) + L">";
        return buffer;
    }

    testsupport::TempDir m_dir;
    std::string m_file;
    std::string m_previous;
};
