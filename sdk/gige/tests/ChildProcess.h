// An outside program that a test starts and stops: its standard error goes to a file that the
// test can watch.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace netlynx::testing {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(SIGTERM); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program (a path, or a name looked up on the PATH) with arguments, its standard
    // output and error going to outputFile.
    bool Start(const std::vector<std::string>& arguments, const std::string& outputFile)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const int error = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        m_output = outputFile;
        if (error != 0) {
            m_pid = 0;
        }
        return error == 0;
    }

    std::string Output() const
    {
        std::ifstream file(m_output);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    bool Running() { return m_pid != 0 && waitpid(m_pid, &m_status, WNOHANG) == 0; }

    // Sends signal to the program (only the one this object started) and waits for it; the CPU
    // time it used, user and system, in seconds.
    double Stop(int signal)
    {
        if (m_pid == 0) {
            return 0.0;
        }
        kill(m_pid, signal);
        rusage usage{};
        wait4(m_pid, &m_status, 0, &usage);
        m_pid = 0;
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

private:
    pid_t m_pid = 0;
    int m_status = 0;
    std::string m_output;
};

} // namespace netlynx::testing
