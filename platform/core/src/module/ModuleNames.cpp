// Mapping Windows library names to shared-object file names.
#include "module/ModuleNames.h"

#include <algorithm>
#include <cctype>

namespace platform::core {

// Turns a library name into candidate file names by text work alone, without looking at the disk.
// MapModuleName cuts the folder off at the last '/', then chooses names by the ending, asking
// HasDllExtension about the ".dll" case.
bool HasDllExtension(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string_view ext = name.substr(name.size() - 4);
    return std::equal(ext.begin(), ext.end(), ".dll", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

ModuleFileNames MapModuleName(std::string_view name)
{
    ModuleFileNames mapped;
    size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos) {
        mapped.folder = std::string(name.substr(0, slash + 1));
        name = name.substr(slash + 1);
    }
    // A name such as "plugins/" keeps its folder and yields no file names.
    if (name.empty())
        return mapped;
    std::string file(name);
    if (file.back() == '.') {
        // A trailing '.' names a file without extension.
        file.pop_back();
        // A lone "." has nothing left here, so the list stays empty.
        if (!file.empty())
            mapped.names.push_back(file);
        return mapped;
    }
    if (file.find('.') == std::string::npos)
        file += ".dll";
    if (HasDllExtension(file)) {
        std::string base = file.substr(0, file.size() - 4);
        mapped.names = {"lib" + base + ".so", base + ".so"};
    } else {
        mapped.names = {file, "lib" + file};
    }
    return mapped;
}

} // namespace platform::core
