// The resource compiler: rc <script> -o <output.cpp> [-d <depfile>]
// Compiles a resource script into the C++ source of a loadable resource module. Every fault is
// printed as "file:line: error: ..." and the exit status is 1; no output is left behind then.
#include "ResourceCompiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

struct Options {
    std::string script;
    std::string output;
    std::string depfile;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "-o" || arg == "-d") && i + 1 < argc)
            (arg == "-o" ? options.output : options.depfile) = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && options.script.empty())
            options.script = arg;
        else
            return false;
    }
    return !options.script.empty() && !options.output.empty();
}

// Make-style dependency line; blanks in names are escaped.
std::string DepName(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

bool WriteText(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: rc <script> -o <output.cpp> [-d <depfile>]\n";
        return 2;
    }
    rc::CompileResult result = rc::CompileFile(options.script);
    for (const rc::Diagnostic& error : result.errors)
        std::cerr << error.Format() << '\n';
    if (!result.Ok()) {
        std::remove(options.output.c_str());
        return 1;
    }
    if (!WriteText(options.output, rc::EmitModuleSource(result.table, options.script))) {
        std::cerr << options.output << ": error: cannot write the output\n";
        return 1;
    }
    if (!options.depfile.empty()) {
        std::string deps = DepName(options.output) + ":";
        for (const std::string& input : result.inputs) {
            deps += ' ';
            deps += DepName(input);
        }
        if (!WriteText(options.depfile, deps + "\n")) {
            std::cerr << options.depfile << ": error: cannot write the dependency file\n";
            return 1;
        }
    }
    return 0;
}
