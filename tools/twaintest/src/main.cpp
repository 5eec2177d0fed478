// twaintest: takes one picture from the TWAIN data source PIXTWAIN into a BMP file, as a
// scanning application would.
//
//   twaintest [--ui] native|memory|file OUT.bmp
//
// --ui enables the source with its dialog (the user presses its capture button; without a user
// twaintest accepts the dialog itself). Exit status 0 when the picture was written, 1 when the
// acquisition failed, 2 for a wrong command line.
#include "TwainTestApp.h"

#include "user/Application.h"

#include <cstdio>
#include <cstring>

namespace {

bool ParseArguments(int argc, char** argv, twaintest::Options* options)
{
    int next = 1;
    if (next < argc && std::strcmp(argv[next], "--ui") == 0) {
        options->showUI = true;
        ++next;
    }
    if (argc - next != 2) {
        return false;
    }
    const char* mechanism = argv[next];
    if (std::strcmp(mechanism, "native") == 0) {
        options->mechanism = twaintest::Mechanism::Native;
    } else if (std::strcmp(mechanism, "memory") == 0) {
        options->mechanism = twaintest::Mechanism::Memory;
    } else if (std::strcmp(mechanism, "file") == 0) {
        options->mechanism = twaintest::Mechanism::File;
    } else {
        return false;
    }
    options->output = argv[next + 1];
    return !options->output.empty();
}

} // namespace

int main(int argc, char** argv)
{
    twaintest::Options options;
    if (!ParseArguments(argc, argv, &options)) {
        std::fprintf(stderr, "usage: twaintest [--ui] native|memory|file OUT.bmp\n");
        return 2;
    }
    platform::user::EnsureApplication();
    twaintest::TwainTestApp app(options);
    return app.Run();
}
