// A stand-in for the installers that Instlaunch starts: it appends to the log file that
// FAKE_INSTALLER_LOG names one line when it starts and one when it ends, each with the file it
// runs from, the wall-clock time in nanoseconds and its arguments, and it takes a while (so that a
// launcher that did not wait would be seen starting the next one too early). It ends with the
// status FAKE_INSTALLER_STATUS gives (0 without it).
//
// Log line: <program file>\t<start|end>\t<nanoseconds>\t<argument 1>\t<argument 2>...
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

void Log(const char* event, int argc, char** argv)
{
    const char* path = std::getenv("FAKE_INSTALLER_LOG");
    if (path == nullptr) {
        return;
    }
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::ofstream log(path, std::ios::app);
    log << program << '\t' << event << '\t'
        << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    for (int i = 1; i < argc; ++i) {
        log << '\t' << argv[i];
    }
    log << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    Log("start", argc, argv);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Log("end", argc, argv);
    const char* status = std::getenv("FAKE_INSTALLER_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
