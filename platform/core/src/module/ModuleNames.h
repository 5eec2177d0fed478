// How a Windows library name maps to the files of the module loader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

// The files a library name stands for, in the order they are tried.
struct ModuleFileNames {
    // The folder of a name that holds a '/', with its trailing '/'; empty otherwise.
    std::string folder;
    // The file names to try, in that folder or else in the program folder and then by the
    // system's search.
    std::vector<std::string> names;
};

// "X.dll" (extension in any case) -> libX.so, X.so; "X" -> as "X.dll"; "X." -> X;
// "X.other" -> X.other, libX.other. name is UTF-8.
ModuleFileNames MapModuleName(std::string_view name);

// True when name (without folder) ends in ".dll" in any case.
bool HasDllExtension(std::string_view name);

} // namespace platform::core
