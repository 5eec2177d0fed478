// Loading libraries by Windows name, entry points and module file names.
#include "FileTestFolder.h"

#include "core/Paths.h"
#include "win32/error.h"
#include "win32/module.h"

#include <filesystem>

namespace platform::core::testing {
namespace {

// Follows the link that Linux keeps to the running executable, so the expected path comes from the
// kernel and not from the module functions being checked. read_symlink throws on failure, so a
// test stops instead of comparing with an empty path.
std::wstring ProgramFile()
{
    return Utf8ToWide(std::filesystem::read_symlink("/proc/self/exe").string());
}

// Null asks for the program itself. A result equal to the buffer size means the name was cut, so
// it becomes an empty string, which no expected path equals; the longest name returned whole has
// 1023 characters.
std::wstring FileOf(HMODULE module)
{
    WCHAR buffer[1024];
    DWORD length = GetModuleFileNameW(module, buffer, 1024);
    return std::wstring(buffer, length < 1024 ? length : 0);
}

// A missing entry point gives -1, which differs from both 42 and 43, the answers the tests expect,
// so a failed look-up is told apart from a call that reached the wrong function.
int CallAnswer(HMODULE module)
{
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "CoreTestPluginAnswer"));
    return answer ? answer() : -1;
}

TEST(ModuleProgram, FileHandleAndAddressNameTheProgram)
{
    EXPECT_EQ(FileOf(nullptr), ProgramFile());
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    // The program's handle is stable: asking again gives the same value, and there is nothing to
    // free in between.
    EXPECT_EQ(GetModuleHandleW(nullptr), program);
    EXPECT_EQ(FileOf(program), ProgramFile());
    // The address of a function compiled into this test binary has to lead back to the program's
    // own handle, while the null address below belongs to no module.
    EXPECT_EQ(platform::core::ModuleFromAddress(reinterpret_cast<const void*>(&ProgramFile)),
              program);
    EXPECT_EQ(platform::core::ModuleFromAddress(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModuleProgram, FileNameTruncatesToTheBufferAndTerminates)
{
    std::wstring full = ProgramFile();
    const DWORD length = DWORD(full.size());
    // The sizes surround the edge: 1 has room for the null only, length lacks just the place for
    // the null, and length + 1 is the first that fits.
    for (DWORD size : {1u, 2u, 10u, length, length + 1, length + 50}) {
        SCOPED_TRACE(size);
        // Four more cells than the function is told about, so that buffer[size] can be read and
        // still shows the filler if the function kept to its limit.
        std::wstring buffer(size + 4, L'#');
        SetLastError(ERROR_SUCCESS);
        DWORD result = GetModuleFileNameW(nullptr, buffer.data(), size);
        // Strictly greater, because the null needs a place too. With size 10 and a longer path the
        // result is 10, nine characters are kept, the null is at index 9 and index 10 still holds
        // '#'.
        bool fits = size > length;
        EXPECT_EQ(result, fits ? length : size);
        EXPECT_EQ(GetLastError(), fits ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_INSUFFICIENT_BUFFER));
        size_t kept = fits ? length : size - 1;
        EXPECT_EQ(buffer.substr(0, kept), full.substr(0, kept));
        EXPECT_EQ(buffer[kept], L'\0');
        EXPECT_EQ(buffer[size], L'#'); // nothing written past the buffer
    }
    // With no buffer at all the result is 0, but the last error still reports a buffer that is too
    // small.
    EXPECT_EQ(GetModuleFileNameW(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char narrow[8];
    // The narrow form cuts the same way: eight bytes give a result of 8, seven bytes of the path
    // and a null.
    EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, sizeof(narrow)), sizeof(narrow));
    EXPECT_EQ(std::string(narrow), WideToUtf8(full).substr(0, 7));
}

TEST(ModuleLoad, WindowsNamesMapToTheLibraryInTheProgramFolder)
{
    const std::wstring programFolder = ProgramFolder();
    const std::wstring names[] = {L"CoreTestPlugin.dll", L"CoreTestPlugin.DLL", L"CoreTestPlugin",
                                  programFolder + L"CoreTestPlugin.dll"};
    HMODULE first = LoadLibraryW(names[0].c_str());
    ASSERT_NE(first, nullptr);
    // The Windows name gains the "lib" prefix and its ending becomes ".so".
    EXPECT_EQ(FileOf(first), programFolder + L"libCoreTestPlugin.so");
    EXPECT_EQ(CallAnswer(first), 42);
    // Each spelling must give the same handle. LoadLibraryW adds a reference that FreeLibrary
    // returns in the same round, and GetModuleHandleW adds none, so the one held by first keeps
    // the library loaded throughout.
    for (const std::wstring& name : names) {
        SCOPED_TRACE(WideToUtf8(name));
        HMODULE again = LoadLibraryW(name.c_str());
        EXPECT_EQ(again, first);
        EXPECT_EQ(GetModuleHandleW(name.c_str()), first);
        EXPECT_TRUE(FreeLibrary(again));
    }
    // A library that is already loaded is found whatever the case of the name, although file names
    // on Linux usually distinguish it.
    EXPECT_EQ(GetModuleHandleW(L"coretestplugin.dll"), first);
    EXPECT_EQ(LoadLibraryA("CoreTestPlugin.dll"), first);
    // Two references are left, one from the first load and one from LoadLibraryA, hence two calls.
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(FreeLibrary(first));
}

TEST(ModuleLoad, OtherExtensionsLoadTheFileItselfWhichFindsItsOwnFile)
{
    HMODULE source = LoadLibraryW(L"CoreTestSource.ds");
    ASSERT_NE(source, nullptr);
    // The code inside the library is asked for its own path; the answer must name the library and
    // not the program that loaded it.
    auto ownFile =
        reinterpret_cast<DWORD (*)(WCHAR*, DWORD)>(GetProcAddress(source, "CoreTestSourceOwnFile"));
    ASSERT_NE(ownFile, nullptr);
    WCHAR buffer[1024];
    DWORD length = ownFile(buffer, 1024);
    EXPECT_EQ(std::wstring(buffer, length), ProgramFolder() + L"CoreTestSource.ds");
    EXPECT_EQ(GetModuleHandleW(L"CoreTestSource.ds"), source);
    EXPECT_TRUE(FreeLibrary(source));
}

TEST(ModuleLoad, NameWithAFolderMapsInsideThatFolderOnly)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::wstring plugin = ProgramFolder() + L"libCoreTestPlugin.so";
    // Both copies are the same plugin under names that need different mapping, so the answer 42
    // shows the code is the plugin's while FileOf shows which file was chosen.
    ASSERT_TRUE(CopyFileW(plugin.c_str(), folder.Path("Alt.so").c_str(), TRUE));
    ASSERT_TRUE(CopyFileW(plugin.c_str(), folder.Path("libSource.ds").c_str(), TRUE));
    struct Case {
        std::wstring name;
        std::wstring file; // empty: not found
    } cases[] = {
        {folder.Path("Alt.dll"), folder.Path("Alt.so")},         // X.so after libX.so
        {folder.Path("Source.ds"), folder.Path("libSource.ds")}, // libX.ds after X.ds
        {folder.Path("CoreTestPlugin.dll"), L""}, // the program folder is not searched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.name));
        HMODULE module = LoadLibraryW(c.name.c_str());
        // The third case names a library that exists in the program folder but was not copied
        // here. A name with a folder must not fall back to another place, and there is no handle
        // to free.
        if (c.file.empty()) {
            EXPECT_EQ(module, nullptr);
            EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
            continue;
        }
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(FileOf(module), c.file);
        EXPECT_EQ(CallAnswer(module), 42);
        EXPECT_EQ(GetModuleHandleW(c.name.c_str()), module);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(ModuleLoad, ANameWithoutFolderFindsTheLibraryLoadedElsewhere)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::wstring copy = folder.Path("libCoreTestPlugin.so");
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"libCoreTestPlugin.so").c_str(), copy.c_str(), TRUE));
    HMODULE loaded = LoadLibraryW(copy.c_str());
    ASSERT_NE(loaded, nullptr);
    // The bare name matches the copy already in memory, even though the program folder holds a
    // file of that name which a first load would have taken.
    HMODULE byName = LoadLibraryW(L"CoreTestPlugin.dll");
    EXPECT_EQ(byName, loaded);
    EXPECT_EQ(FileOf(byName), copy);
    // Both loads returned the same handle but each counts, so the copy goes away only after the
    // second call; the next load depends on that.
    EXPECT_TRUE(FreeLibrary(byName));
    EXPECT_TRUE(FreeLibrary(loaded));
    // Once it is gone, the name finds the program folder's library again.
    HMODULE own = LoadLibraryW(L"CoreTestPlugin.dll");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(FileOf(own), ProgramFolder() + L"libCoreTestPlugin.so");
    EXPECT_TRUE(FreeLibrary(own));
}

TEST(ModuleLoad, ACopyInATemporaryFileLoadsUnderItsOwnName)
{
    // Find a library, copy it to a new temporary file and load the copy.
    WCHAR found[MAX_PATH];
    // The search also accepts the Windows name and stores the path of the real file.
    ASSERT_GT(SearchPathW(nullptr, L"CoreTestPlugin.dll", nullptr, MAX_PATH, found, nullptr), 0u);
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    WCHAR copy[MAX_PATH];
    // A unique number of 0 makes the function create the file, which is why the copy below must be
    // allowed to overwrite.
    ASSERT_NE(GetTempFileNameW(folder.Path().c_str(), L"mp", 0, copy), 0u);
    ASSERT_TRUE(CopyFileW(found, copy, FALSE));
    HMODULE module = LoadLibraryW(copy);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(FileOf(module), std::wstring(copy));
    EXPECT_EQ(CallAnswer(module), 42);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleLoad, DecoratedNamesFindTheirElfForm)
{
    HMODULE module = LoadLibraryW(L"CoreTestPlugin.dll");
    ASSERT_NE(module, nullptr);
    // The decoration is a leading underscore and "@" with the byte count of the arguments. The
    // answer 43 instead of 42 proves that this name reaches a function of its own and not the
    // plain one.
    auto decorated = reinterpret_cast<int (*)()>(GetProcAddress(module, "_CoreTestPluginAnswer@0"));
    ASSERT_NE(decorated, nullptr);
    EXPECT_EQ(decorated(), 43);
    EXPECT_EQ(CallAnswer(module), 42);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleLoad, MissingLibrariesAndSymbolsGiveNull)
{
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    // "Broken.dll" maps to this existing file, so that case fails on the content and not on the
    // name, yet reports the same error as a missing library.
    folder.WriteFile("libBroken.so", "not a library");
    for (std::wstring name :
         {std::wstring(L"NoSuchLibrary.dll"), std::wstring(L"NoSuchLibrary"),
          std::wstring(L"/nonexistent/Plugin.dll"), folder.Path("Broken.dll")}) {
        // Cleared each time, or the code left by the previous name would satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryW(name.c_str()), nullptr) << WideToUtf8(name);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << WideToUtf8(name);
    }
    EXPECT_EQ(GetModuleHandleW(L"NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    HMODULE module = LoadLibraryW(L"CoreTestPlugin.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "NoSuchEntryPoint"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // Windows passes an ordinal as a small number in place of the name pointer. It must be
    // recognised before anything reads it as text, since address 1 cannot be read.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(uintptr_t(1))), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
} // namespace platform::core::testing
