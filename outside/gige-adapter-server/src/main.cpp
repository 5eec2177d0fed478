// gige-adapter-server: the GigE adapter server as a program. It serves the request and reply
// sockets in the private per-user folder (or --folder) until it is stopped with SIGINT or
// SIGTERM. The adapters are those the network driver may bind (QMGE_ADAPTERS).
#include "gigeserver/AdapterServer.h"

#include "core/Paths.h"
#include "core/StringConv.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            folder = argv[++i];
            if (!folder.empty() && folder.back() != '/') {
                folder += '/';
            }
        } else {
            std::fprintf(stderr, "usage: %s [--folder PATH]\n", argv[0]);
            return 2;
        }
    }
    if (folder.empty()) {
        folder = platform::core::WideToUtf8(platform::core::UserRuntimeFolder());
    }
    if (folder.empty()) {
        std::fprintf(stderr, "gige-adapter-server: no private folder for the sockets\n");
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr); // the serving thread never takes them
    gigeserver::AdapterServer server;
    if (!server.Start(folder)) {
        std::fprintf(stderr, "gige-adapter-server: cannot listen in %s\n", folder.c_str());
        return 1;
    }
    std::fprintf(stderr, "gige-adapter-server: listening in %s\n", folder.c_str());
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    sigset_t none;
    sigemptyset(&none);
    while (g_stop == 0) {
        sigsuspend(&none);
    }
    server.Stop();
    return 0;
}
