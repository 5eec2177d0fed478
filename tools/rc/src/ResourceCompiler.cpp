// The resource compiler's stages in one call.
#include "ResourceCompiler.h"

#include "ImageFiles.h"
#include "ScriptLexer.h"
#include "ScriptParser.h"
#include "TableWriter.h"
#include "user/ResourceFormat.h"

#include <cstdio>

namespace rc {

// Both stages report to the same Diagnostics, and parsing goes ahead even after tokenizer errors,
// so one run can list faults of both kinds.
CompileResult CompileText(std::string_view text, const std::string& fileName,
                          const std::filesystem::path& baseFolder)
{
    Diagnostics diagnostics(fileName);
    std::vector<ScriptLine> lines = TokenizeScript(text, diagnostics);
    ResourceScript script = ScriptParser(std::move(lines), baseFolder, diagnostics).Parse();
    CompileResult result;
    // The inputs are copied whether or not there are errors, so a failed compile still names the
    // image files it tried. The table is written only for an error-free script, since a resource
    // with a rejected line may be incomplete.
    result.inputs = script.inputs;
    result.errors = diagnostics.Errors();
    if (result.Ok())
        result.table = WriteTable(script);
    return result;
}

CompileResult CompileFile(const std::filesystem::path& script)
{
    std::vector<uint8_t> bytes;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(script, ec) || !ReadWholeFile(script.string(), bytes)) {
        CompileResult result;
        result.errors.push_back({script.string(), 0, "cannot read the script"});
        return result;
    }
    // The view borrows bytes, which must stay alive until CompileText returns.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return CompileText(text, script.string(), script.parent_path());
}

std::string EmitModuleSource(const std::vector<uint8_t>& table, const std::string& scriptName)
{
    std::string name = platform::user::resfmt::kEntryPointName;
    std::string out;
    out += "// Resources compiled from " + scriptName + " by the resource compiler.\n";
    out += "#include <cstddef>\n\n";
    // This declaration must precede the definition emitted below, which takes its C linkage and
    // default visibility from it.
    out += "extern \"C\" __attribute__((visibility(\"default\"))) const unsigned char* " + name +
           "(size_t* size);\n\n";
    out += "namespace {\n\nalignas(16) const unsigned char kTable[" + std::to_string(table.size()) +
           "] = {";
    char hex[8];
    for (size_t i = 0; i < table.size(); ++i) {
        out += i % 16 == 0 ? "\n    " : " ";
        std::snprintf(hex, sizeof hex, "0x%02x,", table[i]);
        out += hex;
    }
    out += "\n};\n\n} // namespace\n\n";
    out += "const unsigned char* " + name + "(size_t* size)\n{\n";
    out += "    if (size)\n        *size = sizeof kTable;\n    return kTable;\n}\n";
    return out;
}

} // namespace rc
