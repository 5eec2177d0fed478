// A private registry file and user data folder for the association tests, and small readers
// of what an association wrote.
#pragma once

#include "testsupport/TempDir.h"

#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shelltest {

// Sets an environment variable for the lifetime of the object and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class AssociationFixture : public ::testing::Test {
protected:
    std::filesystem::path DataFolder() const { return m_dir.Path() / "data"; }
    std::filesystem::path MimePackage() const
    {
        return DataFolder() / "mime/packages/lumivue-qmmk.xml";
    }
    std::filesystem::path DesktopEntry() const
    {
        return DataFolder() / "applications/lumivue-qmmk.desktop";
    }

    // The full path of this test program, as the association writes it.
    static std::wstring ProgramPath()
    {
        return platform::core::Utf8ToWide(std::filesystem::read_symlink("/proc/self/exe").string());
    }
    static std::wstring ProgramFolder()
    {
        std::wstring path = ProgramPath();
        return path.substr(0, path.rfind(L'/') + 1);
    }

    // The names of the subkeys of a key under HKEY_CLASSES_ROOT ("" for the root itself).
    static std::vector<std::wstring> SubKeys(const std::wstring& key)
    {
        std::vector<std::wstring> names;
        HKEY hKey = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return names;
        for (DWORD i = 0;; ++i) {
            WCHAR name[300];
            DWORD length = 300;
            if (RegEnumKeyExW(hKey, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.emplace_back(name, length);
        }
        RegCloseKey(hKey);
        return names;
    }

    // A string value with the byte size the registry reports for it; nullopt when missing.
    static std::optional<std::wstring> StringValue(const std::wstring& key, const WCHAR* name,
                                                   DWORD* pSize = nullptr)
    {
        HKEY hKey = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return std::nullopt;
        WCHAR text[2048] = {};
        DWORD type = 0;
        DWORD size = sizeof(text);
        LONG status =
            RegQueryValueExW(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(hKey);
        if (status != ERROR_SUCCESS || type != REG_SZ)
            return std::nullopt;
        if (pSize != nullptr)
            *pSize = size;
        return std::wstring(text);
    }

    static std::optional<DWORD> DwordValue(const std::wstring& key, const WCHAR* name)
    {
        HKEY hKey = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD value = 0;
        DWORD type = 0;
        DWORD size = sizeof(value);
        LONG status =
            RegQueryValueExW(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(hKey);
        if (status != ERROR_SUCCESS || type != REG_DWORD)
            return std::nullopt;
        return value;
    }

    // Writes a string value, creating the key under HKEY_CLASSES_ROOT.
    static void SetString(const std::wstring& key, const WCHAR* name, const std::wstring& text)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
                  ERROR_SUCCESS);
        RegCloseKey(hKey);
    }

    testsupport::TempDir m_dir;
    ScopedEnv m_registry{"SCOPYRA_REGISTRY_FILE", (m_dir.Path() / "registry").string()};
    ScopedEnv m_data{"XDG_DATA_HOME", DataFolder().string()};
};

} // namespace shelltest
