// Loading libraries by Windows name, looking up their entry points and modules by address.
#include "core/Paths.h"
#include "core/StringConv.h"
#include "files/FileHelpers.h"
#include "module/ModuleNames.h"
#include "win32/error.h"
#include "win32/module.h"

#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>

namespace platform::core {

namespace {

// The mapped names of a library name, with a given folder made absolute so that the loader
// records full paths and loaded objects compare by folder.
ModuleFileNames MapName(LPCWSTR name)
{
    ModuleFileNames mapped = MapModuleName(WideToUtf8(name));
    if (!mapped.folder.empty())
        mapped.folder = FullPath(mapped.folder);
    return mapped;
}

std::atomic<unsigned long long> g_freeCount{0};

HMODULE ToModule(void* handle)
{
    return static_cast<HMODULE>(handle);
}

// The program's own module. dlopen(NULL) answers the same handle every time.
HMODULE ProgramModule()
{
    static void* program = ::dlopen(nullptr, RTLD_LAZY);
    return ToModule(program);
}

bool FileExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// Libraries are loaded with local symbols, as each library keeps its own names on Windows.
void* OpenLibrary(const std::string& file)
{
    return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

struct LoadedSearch {
    const ModuleFileNames* mapped;
    std::string found;
};

int MatchLoaded(dl_phdr_info* info, size_t, void* context);

// Tries the mapped names in the named folder, or else a loaded module of that name (as
// Windows finds a library that is loaded already, wherever it was loaded from), the program
// folder and then the system's search.
void* LoadMapped(const ModuleFileNames& mapped)
{
    if (mapped.folder.empty()) {
        LoadedSearch search{&mapped, {}};
        if (::dl_iterate_phdr(MatchLoaded, &search) != 0) {
            if (void* handle = OpenLibrary(search.found))
                return handle;
        }
    }
    std::string folder = mapped.folder.empty() ? WideToUtf8(ProgramFolder()) : mapped.folder;
    for (const std::string& name : mapped.names) {
        std::string path = folder + name;
        if (!FileExists(path))
            continue;
        if (void* handle = OpenLibrary(path))
            return handle;
    }
    if (!mapped.folder.empty())
        return nullptr;
    for (const std::string& name : mapped.names) {
        if (void* handle = OpenLibrary(name))
            return handle;
    }
    return nullptr;
}

// Finds a loaded object whose file name is one of the mapped names (without regard to case)
// and, for a name with a folder, whose folder is that folder.
int MatchLoaded(dl_phdr_info* info, size_t, void* context)
{
    auto* search = static_cast<LoadedSearch*>(context);
    const char* path = info->dlpi_name;
    if (!path || !*path)
        return 0;
    const char* slash = std::strrchr(path, '/');
    const char* file = slash ? slash + 1 : path;
    std::string folder(path, static_cast<size_t>(file - path));
    if (!search->mapped->folder.empty() && folder != search->mapped->folder)
        return 0;
    for (const std::string& name : search->mapped->names) {
        if (::strcasecmp(file, name.c_str()) == 0) {
            search->found = path;
            return 1;
        }
    }
    return 0;
}

// The handle of an object that is already loaded, without keeping a reference to it.
HMODULE HandleOfLoaded(const char* path)
{
    void* handle = ::dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle); // the object stays loaded: someone else holds it
    return ToModule(handle);
}

std::string ModulePath(HMODULE module)
{
    if (module && module != ProgramModule()) {
        link_map* map = nullptr;
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
            return map->l_name;
    }
    char path[4096];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Copies text by the module-file-name rules: truncated and terminated when it does not fit.
template <class Char>
DWORD CopyTruncated(const std::basic_string<Char>& text, Char* buffer, DWORD size)
{
    if (size == 0 || !buffer) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
        return static_cast<DWORD>(text.size());
    }
    std::memcpy(buffer, text.data(), (size - 1) * sizeof(Char));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

} // namespace

HMODULE ModuleFromAddress(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!address ||
        ::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (!map->l_name || !*map->l_name)
        return ProgramModule();
    HMODULE module = HandleOfLoaded(map->l_name);
    if (!module)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

unsigned long long ModuleFreeCount()
{
    return g_freeCount.load();
}

} // namespace platform::core

using namespace platform::core;

HMODULE LoadLibraryW(LPCWSTR lpLibFileName)
{
    return LoadLibraryExW(lpLibFileName, nullptr, 0);
}

HMODULE LoadLibraryA(LPCSTR lpLibFileName)
{
    if (!lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadLibraryExW(Utf8ToWide(lpLibFileName).c_str(), nullptr, 0);
}

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD)
{
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleFileNames mapped = MapName(lpLibFileName);
    void* handle = mapped.names.empty() ? nullptr : LoadMapped(mapped);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return ToModule(handle);
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    if (hLibModule)
        ++g_freeCount;
    if (!hLibModule || ::dlclose(hLibModule) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    // Names only: a value below 0x10000 is an ordinal, which these libraries do not have.
    if (!lpProcName || reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // ELF symbol names cannot hold '@' (it marks a symbol version), so the stdcall-decorated
    // names libraries export ("_Name@8") are exported with '_' in its place ("_Name_8").
    std::string name(lpProcName);
    std::replace(name.begin(), name.end(), '@', '_');
    void* symbol = ::dlsym(hModule ? hModule : ProgramModule(), name.c_str());
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::string path = ModulePath(hModule);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return CopyTruncated(Utf8ToWide(path), lpFilename, nSize);
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    std::string path = ModulePath(hModule);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // Never cut a character in two.
    if (path.size() >= nSize && nSize > 0) {
        size_t cut = nSize - 1;
        while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80)
            --cut;
        std::string kept = path.substr(0, cut);
        std::memcpy(lpFilename, kept.c_str(), kept.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    return CopyTruncated(path, lpFilename, nSize);
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName)
{
    if (!lpModuleName)
        return ProgramModule();
    ModuleFileNames mapped = MapName(lpModuleName);
    LoadedSearch search{&mapped, {}};
    HMODULE module = nullptr;
    if (!mapped.names.empty() && ::dl_iterate_phdr(MatchLoaded, &search) != 0)
        module = HandleOfLoaded(search.found.c_str());
    if (!module)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName)
{
    if (!lpModuleName)
        return ProgramModule();
    return GetModuleHandleW(Utf8ToWide(lpModuleName).c_str());
}
