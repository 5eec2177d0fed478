// Helpers for the archive tests: store into bytes, load from bytes.
#pragma once

#include "mfc/CArchive.h"
#include "mfc/CMemFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace archive_test {

typedef std::vector<unsigned char> Bytes;

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs a storing archive over a memory file and returns the file's bytes.
template <class StoreFn>
Bytes Store(StoreFn store, int nBufSize = 4096)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, nBufSize);
        store(ar);
        ar.Close();
    }
    const ULONGLONG nLength = file.GetLength();
    Bytes bytes(static_cast<size_t>(nLength));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(nLength));
    return bytes;
}

// Runs a loading archive over exactly these bytes, held in a heap block of their size, so that
// reading past them is a heap overflow the sanitizer reports. Returns the file position after
// closing the archive.
template <class LoadFn>
ULONGLONG Load(const Bytes& bytes, LoadFn load, int nBufSize = 4096)
{
    BYTE* block = static_cast<BYTE*>(std::malloc(bytes.size() + (bytes.empty() ? 1 : 0)));
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    CMemFile file(block, static_cast<UINT>(bytes.size()));
    ULONGLONG nPosition = 0;
    try {
        CArchive ar(&file, CArchive::load, nBufSize);
        load(ar);
        ar.Close();
        nPosition = file.GetPosition();
    } catch (...) {
        std::free(file.Detach());
        throw;
    }
    std::free(file.Detach());
    return nPosition;
}

// The archive exception cause a call raises, or -1 when it raises none.
template <class Fn>
int ArchiveCause(Fn fn)
{
    try {
        fn();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace archive_test
