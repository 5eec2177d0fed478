// The 8-bit registry functions: UTF-8 names and texts at the boundary, byte sizes, and values
// shared with the wide functions.
#include "win32/error.h"
#include "win32/registry.h"

#include "RegistryFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises the 8-bit registry calls against the wide ones on the same store, so that a value
// written through one side is read through the other. The helpers keep byte counts exact: texts go
// out without an added null and come back with the full reported size, which lets the tests see
// where a null was added or a text was cut. Keys are made under HKEY_LOCAL_MACHINE in the private
// file that the base fixture selects, and each test closes the handles it opens.
class RegistryNarrow : public RegistryFixture {
protected:
    HKEY CreateNarrow(LPCSTR path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        // The class parameter is a pointer to non-const characters in the Windows signature, so a
        // string literal cannot be passed directly.
        char keyClass[] = "a";
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, keyClass, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }

    // Sends exactly the bytes given. Unlike SetText it adds no null, so a case can leave the null
    // out or put one in the middle.
    static LONG SetNarrowText(HKEY key, LPCSTR name, const std::string& bytes)
    {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                              static_cast<DWORD>(bytes.size()));
    }

    // The 8-bit text with its reported size, or the error.
    static std::string QueryNarrowText(HKEY key, LPCSTR name, DWORD* size)
    {
        char buffer[300] = {};
        *size = sizeof buffer;
        DWORD type = 0;
        const LONG status =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), size);
        if (status != ERROR_SUCCESS)
            return "<error " + std::to_string(status) + ">";
        // Built from the reported size rather than up to the first null, so the terminating null
        // is part of the result and a wrong size shows up.
        return std::string(buffer, *size);
    }
};

TEST_F(RegistryNarrow, TextsCrossTheBoundaryAsUtf8)
{
    struct Case {
        const char* what;
        std::string written; // the bytes given to RegSetValueExA
        std::wstring wide;   // what the wide query reads
    };
    // Explicit lengths keep the nulls inside the literals: "ab\0cd" with length 6 is five bytes
    // plus the literal's own null. The empty case passes a size of 0.
    const Case cases[] = {
        {"ASCII with its null", std::string("Pixtwain\0", 9), L"Pixtwain"},
        {"without a null", "Pixtwain", L"Pixtwain"},
        {"cut at the first null", std::string("ab\0cd", 6), L"ab"},
        {"micro and Chinese", "\xce\xbcm \xe6\xb5\x8b\xe9\x87\x8f", L"\x3bcm \x6d4b\x91cf"},
        {"empty", "", L""},
    };
    HKEY key = CreateNarrow("Software\\Narrow");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetNarrowText(key, "Text", c.written), ERROR_SUCCESS);
        EXPECT_EQ(QueryText(key, L"Text"), c.wide);
        DWORD size = 0;
        // For the bytes "ab\0cd" this gives "ab", so the query must return "ab" plus a null and
        // report a size of 3.
        const std::string expected(c.written.c_str()); // up to the first null
        EXPECT_EQ(QueryNarrowText(key, "Text", &size), expected + '\0');
        EXPECT_EQ(size, expected.size() + 1);
    }
    RegCloseKey(key);
}

TEST_F(RegistryNarrow, WideTextReadsBackWithItsUtf8Size)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Narrow");
    ASSERT_EQ(SetText(key, L"Unit", L"\x3bcm"), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer asks for type and size only. The size is counted in UTF-8 bytes, not in
    // the wide characters that were stored.
    ASSERT_EQ(RegQueryValueExA(key, "Unit", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 4u); // two bytes of micro, "m", null
    // One byte short of the 4 needed. The filler shows that a refused query writes no partial
    // text, while the size still reports what is needed.
    char small[3] = {'x', 'x', 'x'};
    size = sizeof small;
    EXPECT_EQ(
        RegQueryValueExA(key, "Unit", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string(small, 3), "xxx");
    RegCloseKey(key);
}

TEST_F(RegistryNarrow, DwordsAndNamesAreSharedWithTheWideFunctions)
{
    DWORD disposition = 0;
    HKEY key = CreateNarrow("Software\\\xe6\xb5\x8b\\CAPINFO", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    const DWORD mode = 2;
    ASSERT_EQ(RegSetValueExA(key, "SensitiveMode", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&mode), sizeof mode),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // The ASCII letters differ in case from the narrow path and the Chinese character is given as
    // a wide one. The "opened existing" result proves that both spellings reach the same key.
    HKEY wide = Create(HKEY_LOCAL_MACHINE, L"software\\\x6d4b\\capinfo", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    DWORD read = 0;
    DWORD size = sizeof read;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(wide, L"sensitiveMode", nullptr, &type,
                               reinterpret_cast<BYTE*>(&read), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(read, mode);
    read = 0;
    // A handle from the wide create call is used with the narrow query, so handles are
    // interchangeable as well. A DWORD passes as raw bytes with no text conversion.
    ASSERT_EQ(RegQueryValueExA(wide, "SENSITIVEMODE", nullptr, &type,
                               reinterpret_cast<BYTE*>(&read), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(read, mode);
    EXPECT_EQ(
        RegQueryValueExA(wide, "Missing", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
        ERROR_FILE_NOT_FOUND);
    RegCloseKey(wide);
}

TEST_F(RegistryNarrow, ArgumentErrors)
{
    HKEY key = CreateNarrow("Software\\Narrow");
    DWORD size = 4;
    DWORD reserved = 0;
    BYTE data[4] = {};
    // A null pointer is refused here because the count of 3 promises data. The next two calls
    // break other rules: the reserved pointer must be null, and a data buffer needs a size
    // pointer.
    EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_SZ, nullptr, 3), ERROR_NOACCESS);
    EXPECT_EQ(RegQueryValueExA(key, "V", &reserved, nullptr, data, &size), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, nullptr, data, nullptr), ERROR_INVALID_PARAMETER);
    HKEY refused = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "\\Leading", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &refused, nullptr),
              ERROR_BAD_PATHNAME);
    // The refused create leaves the handle null, so there is nothing to close.
    EXPECT_EQ(refused, nullptr);
    RegCloseKey(key);
}

} // namespace
