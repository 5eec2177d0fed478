// The registry functions: keys, values of each type with their size rules, enumeration and
// deletion, over a private registry file per test.
#include "win32/registry.h"
#include "win32/error.h"

#include "RegistryFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Runs the wide registry functions through their contract: sizes and nulls of stored values, names
// that ignore case, the order of enumeration, and the errors for bad handles, paths and buffers.
// Value rules are driven by a table that pairs the bytes written with the bytes expected back; the
// other tests build small key trees and walk or delete them. Sizes are in and out parameters
// throughout, so they are set anew before a call that depends on them.
class Registry : public RegistryFixture {};

// Copies the object's raw bytes, so numbers appear in the machine's own byte order, just as the
// registry call receives them.
std::vector<BYTE> Bytes(const void* data, size_t size)
{
    const auto* begin = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(begin, begin + size);
}

// A null name selects the key's default value. The two byte lists differ where a text has no null,
// holds one in the middle or ends in a partial character.
struct ValueCase {
    const char* what;
    LPCWSTR name;
    DWORD type;
    std::vector<BYTE> data; // as passed to RegSetValueExW
    std::vector<BYTE> read; // as RegQueryValueExW returns it
};

std::vector<ValueCase> ValueCases()
{
    const std::wstring text = L"Qmmk File";
    const std::wstring chinese = L"\x6d4b\x91cf \x3bcm";
    const DWORD white = 16777215;
    const BYTE blob[] = {0x00, 0xff, 0x10, 0x00, 0x80};
    // Sizes are in bytes, with 4 per wide character, and one more character for the null.
    // L"ab\0cd"s keeps all five characters and so gives 24 bytes.
    auto withNull = [](const std::wstring& s) { return Bytes(s.c_str(), (s.size() + 1) * 4); };
    // The short sizes are deliberate: 16 bytes are the four characters "Qmmk", and 6 bytes are one
    // and a half, of which only "Q" counts. Text types always read back with a null, so even the
    // empty one has 4 bytes, while binary data comes back exactly as written.
    return {
        {"REG_SZ with its null", L"Text", REG_SZ, withNull(text), withNull(text)},
        {"REG_SZ without a null gets one", L"NoNull", REG_SZ, Bytes(text.c_str(), 16),
         withNull(L"Qmmk")},
        {"REG_SZ cut at its first null", L"Cut", REG_SZ, withNull(L"ab\0cd"s), withNull(L"ab")},
        {"REG_SZ partial character ignored", L"Odd", REG_SZ, Bytes(text.c_str(), 6),
         withNull(L"Q")},
        {"REG_SZ empty", L"Empty", REG_SZ, {}, withNull(L"")},
        {"REG_SZ Chinese and micro", L"Unit", REG_SZ, withNull(chinese), withNull(chinese)},
        {"REG_EXPAND_SZ", L"Path", REG_EXPAND_SZ, withNull(L"%HOME%/x"), withNull(L"%HOME%/x")},
        {"REG_DWORD", L"BrowserFlags", REG_DWORD, Bytes(&white, 4), Bytes(&white, 4)},
        {"REG_BINARY with zero bytes", L"Blob", REG_BINARY, Bytes(blob, sizeof blob),
         Bytes(blob, sizeof blob)},
        {"REG_BINARY empty", L"NoBytes", REG_BINARY, {}, {}},
        {"another type keeps its bytes", L"Quad", REG_QWORD, Bytes(blob, 5), Bytes(blob, 5)},
        {"default value", nullptr, REG_SZ, withNull(text), withNull(text)},
    };
}

TEST_F(Registry, ValuesOfEachTypeFollowTheSizeRules)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Scopyra\\Values");
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.what);
        // An empty value is passed as a null pointer with size 0, which is allowed. A null pointer
        // with a size above 0 is an error, as the next test shows.
        ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data.empty() ? nullptr : c.data.data(),
                                 static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
        DWORD type = 0;
        DWORD size = 0;
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.read.size());

        // The 8 spare bytes filled with 0xAA reveal writing past the data and keep buffer[room] in
        // range even for an empty value.
        std::vector<BYTE> buffer(c.read.size() + 8, 0xAA);
        // An empty value has no smaller buffer to try, and size - 1 would wrap around to a huge
        // number.
        if (!c.read.empty()) {
            // One byte too few is already refused. The call then replaces this number with the
            // full size needed.
            DWORD small = size - 1;
            EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, nullptr, buffer.data(), &small),
                      ERROR_MORE_DATA);
            EXPECT_EQ(small, c.read.size());
            EXPECT_EQ(buffer[0], 0xAA) << "a refused buffer stays untouched";
        }
        DWORD room = static_cast<DWORD>(buffer.size());
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buffer.data(), &room),
                  ERROR_SUCCESS);
        EXPECT_EQ(room, c.read.size());
        EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + room), c.read);
        EXPECT_EQ(buffer[room], 0xAA) << "nothing written past the data";
    }
    // This reads the table's last row, stored under a null name. The next line reads the first
    // row, stored as "Text".
    EXPECT_EQ(QueryText(key, L""), L"Qmmk File") << "\"\" names the default value too";
    EXPECT_EQ(QueryText(key, L"TEXT"), L"Qmmk File") << "value names ignore case";
    RegCloseKey(key);
}

TEST_F(Registry, ValueErrorsAndReplacement)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Scopyra");
    DWORD size = 4;
    BYTE data[4];
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, data, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND)
        << "an unset default value";
    EXPECT_EQ(RegQueryValueExW(key, L"x", nullptr, nullptr, data, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, L"x", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);

    // The second write uses other letter case and another type. It must replace the text and not
    // add a second value beside it.
    ASSERT_EQ(SetText(key, L"Mode", L"text"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"MODE", 7), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD number = 0;
    // Set again because the failed queries above were given the same variable and may have changed
    // it.
    size = sizeof number;
    ASSERT_EQ(
        RegQueryValueExW(key, L"mode", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(number, 7u);

    // One deletion is enough, whatever the case of the name. The second finds nothing, which shows
    // that no twin under another spelling was left.
    EXPECT_EQ(RegDeleteValueW(key, L"MoDe"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"Mode"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QueryText(key, L"Mode"), L"<error 2>");
    RegCloseKey(key);
}

TEST_F(Registry, KeysAreCreatedOpenedAndNamedRegardlessOfCase)
{
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CLASSES_ROOT, L"Qmmk File\\shell\\open\\command", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // The path differs in case and ends in a backslash, yet it opens the existing key and does not
    // create a new one.
    RegCloseKey(Create(HKEY_CLASSES_ROOT, L"qmmk file\\SHELL\\Open\\Command\\", &disposition));
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

    HKEY shell = Create(HKEY_CLASSES_ROOT, L"QMMK FILE\\shell");
    HKEY opened = nullptr;
    // The path is relative to the shell key, so this handle and the first one refer to the same
    // command key. The text set through one is then read through the other.
    EXPECT_EQ(RegOpenKeyExW(shell, L"OPEN\\command", 0, KEY_READ, &opened), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, nullptr, L"/opt/Lumivue \"%1\""), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(opened, nullptr), L"/opt/Lumivue \"%1\"");
    RegCloseKey(opened);

    // A leading backslash is refused, while a doubled one between two names is accepted. The last
    // row uses a made-up handle value that no call returned.
    const struct {
        HKEY root;
        LPCWSTR path;
        LONG expected;
    } opens[] = {
        {HKEY_CURRENT_USER, L"Qmmk File", ERROR_FILE_NOT_FOUND}, // roots are apart
        {HKEY_CLASSES_ROOT, L"Qmmk File\\shell\\print", ERROR_FILE_NOT_FOUND},
        {HKEY_CLASSES_ROOT, L"\\Qmmk File", ERROR_BAD_PATHNAME},
        {HKEY_CLASSES_ROOT, L"Qmmk File\\\\shell", ERROR_SUCCESS},
        {reinterpret_cast<HKEY>(0x1234), L"x", ERROR_INVALID_HANDLE},
    };
    for (const auto& o : opens) {
        HKEY result = nullptr;
        EXPECT_EQ(RegOpenKeyExW(o.root, o.path, 0, KEY_READ, &result), o.expected)
            << testing::PrintToString(std::wstring(o.path));
        if (result != nullptr)
            RegCloseKey(result);
    }
    // One character more than the 255 that Windows allows in a key name.
    const std::wstring tooLong(256, L'k');
    HKEY unused = nullptr;
    EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, tooLong.c_str(), &unused), ERROR_INVALID_PARAMETER);
    HKEY root = nullptr;
    // A null path gives back the predefined root itself and not a new handle. Closing a root is
    // accepted as well.
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, nullptr, &root), ERROR_SUCCESS);
    EXPECT_EQ(root, HKEY_CURRENT_USER);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);

    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // No key is opened after the close, so the old handle value cannot have been given out again.
    // Both calls must recognise it as stale.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetText(key, L"x", L"y"), ERROR_INVALID_HANDLE);
    RegCloseKey(shell);
}

TEST_F(Registry, EnumerationListsSubkeysByNameAndValuesInOrder)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, L"Software\\Group\\CAPINFO");
    // "beta" is created before "Alpha", so the expected list cannot simply be the order of
    // creation.
    for (LPCWSTR name : {L"beta", L"Alpha", L"gamma"})
        RegCloseKey(Create(key, name));
    ASSERT_EQ(SetDword(key, L"HOffset320", 215), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, L"Name", L"cam"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"Exposure", 100), ERROR_SUCCESS);

    std::vector<std::wstring> names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // Goes in as the room in characters and comes out as the name's length without the null.
        // Left alone, a short name would shrink the room for the next one.
        DWORD length = 256;
        LONG status = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        // Any other error leaves the test here, so the loop without an end condition cannot run
        // forever.
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(length, std::wcslen(name));
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"beta", L"gamma"}));
    DWORD length = 5; // "Alpha" needs 6 with its null
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);

    names.clear();
    std::vector<DWORD> types;
    for (DWORD i = 0;; ++i) {
        length = 256;
        DWORD type = 0;
        BYTE data[64];
        DWORD size = sizeof data;
        LONG status = RegEnumValueW(key, i, name, &length, nullptr, &type, data, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        names.push_back(name);
        types.push_back(type);
        if (type == REG_DWORD) {
            EXPECT_EQ(size, 4u);
        }
    }
    // Values keep the order in which they were set, unlike subkeys: by name, Exposure would come
    // first.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"HOffset320", L"Name", L"Exposure"}));
    EXPECT_EQ(types, (std::vector<DWORD>{REG_DWORD, REG_SZ, REG_DWORD}));
    length = 256;
    DWORD size = 2;
    BYTE small[2];
    // Index 1 is Name with the text "cam", which is four characters with the null, or 16 bytes.
    // The name has enough room, so the 2-byte data buffer alone causes the error, and the size
    // reports what is needed.
    EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, nullptr, small, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 16u);
    RegCloseKey(key);
}

// Deletes a key with everything below it, the way the file association does: take subkey 0
// until none is left, then the key.
LONG DeleteTree(HKEY parent, const std::wstring& name)
{
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS)
        return status;
    WCHAR child[256];
    DWORD length = 256;
    // A failed deletion must end the loop, because subkey 0 would still be there and be tried
    // forever. If the enumeration itself fails, the loop ends too and RegDeleteKeyW below decides
    // the result.
    while (status == ERROR_SUCCESS && RegEnumKeyExW(key, 0, child, &length, nullptr, nullptr,
                                                    nullptr, nullptr) == ERROR_SUCCESS) {
        status = DeleteTree(key, child);
        // The enumeration replaced this with the child's name length, so the full room is restored
        // for the next name.
        length = 256;
    }
    // The handle is closed on failure as well. The key is then deleted by name through its parent,
    // and the first error met below is passed up unchanged.
    RegCloseKey(key);
    return status != ERROR_SUCCESS ? status : RegDeleteKeyW(parent, name.c_str());
}

TEST_F(Registry, DeletionRefusesKeysWithSubkeys)
{
    // This handle stays open on purpose, to see what it reports once its key has been deleted.
    HKEY command = Create(HKEY_CLASSES_ROOT, L"Qmmk File\\shell\\open\\command");
    RegCloseKey(Create(HKEY_CLASSES_ROOT, L"Qmmk File\\DefaultIcon"));
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"Qmmk File"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"Qmmk File\\nothing"), ERROR_FILE_NOT_FOUND);
    // An empty path means the root itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"qmmk file\\SHELL\\open\\COMMAND"), ERROR_SUCCESS);
    // A handle to a deleted key gives its own error, apart from the invalid handle error for a
    // closed one. It still has to be closed.
    EXPECT_EQ(SetText(command, L"x", L"y"), ERROR_KEY_DELETED) << "an open handle sees it go";
    RegCloseKey(command);

    EXPECT_EQ(DeleteTree(HKEY_CLASSES_ROOT, L"Qmmk File"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyW(HKEY_CLASSES_ROOT, L"Qmmk File", &gone), ERROR_FILE_NOT_FOUND);
    // The second run fails at the first open, and DeleteTree returns that status without trying to
    // delete anything.
    EXPECT_EQ(DeleteTree(HKEY_CLASSES_ROOT, L"Qmmk File"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, DefaultValueFunctions)
{
    // The key .qmmk does not exist yet, so this call creates it as well. The size of 0 does not
    // shorten the text: the whole string is stored, as the query shows.
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, L".qmmk", REG_SZ, L"Qmmk File", 0), ERROR_SUCCESS);
    WCHAR text[32];
    LONG size = sizeof text;
    ASSERT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, L".QMMK", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, L"Qmmk File");
    // Nine characters and the null make 10. The size is in bytes, and after the refused call below
    // it again reports the full need, although 8 bytes had room for only two characters.
    EXPECT_EQ(size, static_cast<LONG>(10 * sizeof(WCHAR)));
    size = 8;
    EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, L".qmmk", text, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, static_cast<LONG>(10 * sizeof(WCHAR)));

    HKEY key = Create(HKEY_CLASSES_ROOT, L"NoDefault");
    size = sizeof text;
    // An unset default value reads as an empty text with success here, whereas RegQueryValueExW
    // reports ERROR_FILE_NOT_FOUND for it. A missing key is still an error.
    EXPECT_EQ(RegQueryValueW(key, nullptr, text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, L"");
    EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, L"Missing", text, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, L"x", REG_DWORD, L"1", 0), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

} // namespace
