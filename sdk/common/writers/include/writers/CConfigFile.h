// Integer settings in one private-profile file of a library's folder ("AWB.ini" for the USB
// camera library, "QMGE.ini" for the GigE library).
#pragma once

#include "win32/types.h"

#include <string>

// Bound to one thread at a time; the profile functions below it are thread-safe.
class CConfigFile {
public:
    explicit CConfigFile(LPCWSTR fileName);
    virtual ~CConfigFile();

    // The file is folder/fileName from now on (no separator is added after a folder that ends
    // in one). Until then the object names no file: Exists and Create give 0, WriteInt FALSE
    // and ReadInt the default.
    void SetFileFolder(LPCWSTR folder);
    LPCWSTR GetPath() const { return m_path.c_str(); }

    // 1 when the path names an existing file.
    BOOL Exists() const;
    // Creates the file empty (an existing one is emptied); 1, or 0 when that fails.
    BOOL Create();
    // Writes value as decimal text ("%d"); FALSE when the file cannot be written.
    BOOL WriteInt(int value, LPCWSTR section, LPCWSTR key);
    // Reads a key as a number (defaultValue when missing), stores it in *value when value is
    // not null and returns it.
    int ReadInt(int* value, LPCWSTR section, LPCWSTR key, int defaultValue) const;

private:
    std::wstring m_fileName;
    std::wstring m_path;
};
