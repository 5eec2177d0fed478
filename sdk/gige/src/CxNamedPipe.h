// CxNamedPipe: the client end of one of the adapter server's two pipes. A pipe named
// "\\.\pipe\NAME" is the sequenced-packet Unix-domain socket NAME in the private per-user
// folder (gigeserver/AdapterServerProtocol.h); opening it succeeds only when the server at
// the other end runs as this process's user.
//
// Bound to the thread that initialises the library.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

namespace netlynx {

class CxNamedPipe {
public:
    // mode 1 or 2 with one stored value each; neither changes the behaviour.
    CxNamedPipe(const wchar_t* name, int mode, int value);
    virtual ~CxNamedPipe();
    CxNamedPipe(const CxNamedPipe&) = delete;
    CxNamedPipe& operator=(const CxNamedPipe&) = delete;

    // Connects; false when already open, when nothing listens or when the server runs as
    // another user.
    bool Open();
    bool IsOpen() const { return m_socket >= 0; }
    // The data followed by zeros up to the 10096 bytes of a message; true when all of it went.
    bool Write(const void* data, size_t length);
    // One message of at most 10095 bytes, and the descriptors that came with it (the caller
    // owns them): up to 50 attempts of 5 ms while nothing has come; false when none came or
    // the server closed the pipe (descriptors that came are closed then).
    bool Read(std::vector<BYTE>* message, std::vector<int>* descriptors);
    void Close();

    // The socket a pipe name stands for; empty when there is no private folder.
    static std::string SocketPath(const wchar_t* name);

private:
    std::wstring m_name;
    int m_mode;
    int m_values[2] = {0, 0};
    int m_socket = -1;
};

} // namespace netlynx
