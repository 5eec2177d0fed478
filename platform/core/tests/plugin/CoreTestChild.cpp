// A small program that the process tests start: it writes what it was started with to a
// report file and ends with the status it is told.
//
//   CoreTestChild <report> <exit status> [arguments...]
// The report holds one line each: the current folder, the value of CORE_TEST_CHILD (or
// "<unset>"), the number of arguments, then every argument. An exit status "wait:<fifo>" first
// reads one line from the FIFO and ends with that number; "signal" ends through SIGTERM.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        return 64;
    }
    {
        std::ofstream report(argv[1]);
        char folder[4096] = {};
        report << (getcwd(folder, sizeof folder) != nullptr ? folder : "?") << '\n';
        const char* value = std::getenv("CORE_TEST_CHILD");
        report << (value != nullptr ? value : "<unset>") << '\n' << argc << '\n';
        for (int i = 0; i < argc; ++i) {
            report << argv[i] << '\n';
        }
    }
    const std::string status = argv[2];
    if (status == "signal") {
        std::raise(SIGTERM);
    }
    if (status.rfind("wait:", 0) == 0) {
        std::ifstream fifo(status.substr(5));
        std::string line;
        std::getline(fifo, line);
        return std::atoi(line.c_str());
    }
    return std::atoi(status.c_str());
}
