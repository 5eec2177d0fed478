// gige-camsim: a simulated GigE camera on one IPv4 address, until interrupted.
//
//   gige-camsim --ip 127.0.0.5 [--model NAME] [--version TEXT] [--size WxH]
//               [--interval MS] [--ack-delay MS] [--drop-acks N] [--dup-acks]
//               [--corrupt-acks RATE] [--drop-packets RATE] [--dup-packets RATE]
//               [--corrupt-packets RATE] [--seed N]
#include "camsim/CamSimServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns the command line into a camera profile and fault settings, runs one server with them and
// sleeps until a signal asks it to end. Options are read in order, so a repeated --ip keeps its
// last value. The exit status is 2 for a bad command line, 1 when the server cannot start and 0
// after a normal stop.
volatile std::sig_atomic_t g_stop = 0;

// Sets a flag and nothing else, since little more is allowed inside a signal handler; main does
// the actual shutdown.
void OnSignal(int)
{
    g_stop = 1;
}

struct Options {
    std::string ip = "127.0.0.1";
    camsim::CamSimProfile profile;
    camsim::CamSimFaults faults;
};

// Both numbers must be present and above zero, as in 640x480; otherwise the profile is left as it
// was.
bool ParseSize(const char* text, camsim::CamSimProfile* profile)
{
    unsigned width = 0, height = 0;
    if (std::sscanf(text, "%ux%u", &width, &height) != 2 || width == 0 || height == 0) {
        return false;
    }
    profile->sensorWidth = width;
    profile->sensorHeight = height;
    return true;
}

// Returns false for an unknown name or a bad size. The numeric options go through atoi and atof,
// which turn text that is no number into 0.
bool ParseOption(const std::string& name, const char* value, Options* options)
{
    camsim::CamSimFaults& f = options->faults;
    if (name == "--ip") {
        options->ip = value;
    } else if (name == "--model") {
        options->profile.model = value;
        // The family follows from the model name, so it is applied as soon as the name is set.
        camsim::ApplyModelFamily(&options->profile);
    } else if (name == "--version") {
        options->profile.version = value;
    } else if (name == "--size") {
        return ParseSize(value, &options->profile);
    } else if (name == "--interval") {
        options->profile.frameIntervalMs = static_cast<uint32_t>(std::atoi(value));
    } else if (name == "--ack-delay") {
        f.ackDelayMs = static_cast<uint32_t>(std::atoi(value));
    } else if (name == "--drop-acks") {
        f.dropAcks = static_cast<uint32_t>(std::atoi(value));
    } else if (name == "--corrupt-acks") {
        f.ackCorruptRate = std::atof(value);
    } else if (name == "--drop-packets") {
        f.packetDropRate = std::atof(value);
    } else if (name == "--dup-packets") {
        f.packetDuplicateRate = std::atof(value);
    } else if (name == "--corrupt-packets") {
        f.packetCorruptRate = std::atof(value);
    } else if (name == "--seed") {
        f.seed = static_cast<uint32_t>(std::atoi(value));
    } else {
        return false;
    }
    return true;
}

bool ParseArguments(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // The one option without a value, handled before the check for a following argument so
        // that it may stand last.
        if (name == "--dup-acks") {
            options->faults.duplicateAcks = true;
            continue;
        }
        if (i + 1 >= argc || !ParseOption(name, argv[i + 1], options)) {
            std::fprintf(stderr, "gige-camsim: bad option %s\n", name.c_str());
            return false;
        }
        // Steps over the value that ParseOption has just used.
        ++i;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, &options)) {
        return 2;
    }
    in_addr address{};
    if (inet_pton(AF_INET, options.ip.c_str(), &address) != 1) {
        std::fprintf(stderr, "gige-camsim: %s is not an IPv4 address\n", options.ip.c_str());
        return 2;
    }
    // Installed before Start, so an early interrupt sets the flag instead of killing the process.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    camsim::CamSimServer server(options.profile);
    // Set before the worker thread runs, so the very first acknowledge is already subject to them.
    server.SetFaults(options.faults);
    if (!server.Start(address.s_addr)) {
        std::fprintf(stderr, "gige-camsim: cannot bind %s:3956: %s\n", options.ip.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("gige-camsim: %s on %s:3956\n", options.profile.model.c_str(), options.ip.c_str());
    // Output to a pipe is buffered; flushing lets a script that launched the camera see at once
    // that it is ready.
    std::fflush(stdout);
    while (g_stop == 0) {
        pause();
    }
    server.Stop();
    return 0;
}
