// Running the Office files' outside checkers.
#include "testsupport/OfficeChecks.h"

#include <filesystem>

namespace testsupport {

bool HavePythonModule(const std::string& module)
{
    return RunTool(std::string(kPython) + " -c " + Quoted("import " + module) + " >/dev/null 2>&1")
               .status == 0;
}

ToolResult RunPythonOn(const std::string& script, const std::string& path)
{
    return RunTool(std::string(kPython) + " -c " + Quoted(script) + " " + Quoted(path));
}

bool HaveLibreOffice()
{
    return HaveProgram("soffice");
}

bool ConvertWithLibreOffice(const std::string& path, const std::string& format,
                            const std::string& folder)
{
    // A profile of its own in the folder, so that no user profile is touched or locked.
    const std::string profile = "file://" + folder + "/lo-profile";
    const ToolResult result =
        RunTool("soffice -env:UserInstallation=" + Quoted(profile) +
                " --headless --norestore --convert-to " + Quoted(format) + " --outdir " +
                Quoted(folder) + " " + Quoted(path) + " >/dev/null 2>&1");
    const std::filesystem::path converted =
        std::filesystem::path(folder) /
        (std::filesystem::path(path).stem().string() + "." + format);
    return result.status == 0 && std::filesystem::exists(converted) &&
           std::filesystem::file_size(converted) > 0;
}

} // namespace testsupport
