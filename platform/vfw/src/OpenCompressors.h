// The compressors opened with ICOpen, by handle. Each keeps the compressor instance that
// compresses its frames, made at the first frame or ICCompressBegin.
// Thread context: the table is thread-safe; an entry's instance is used under its own lock.
#pragma once

#include "VideoCompressor.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform::vfw {

struct OpenCompressor {
    const CompressorDescription* description;
    UINT mode;
    std::mutex mutex;                          // guards instance
    std::unique_ptr<VideoCompressor> instance; // made on demand
};

// Handle values count up and are never reused.
class OpenCompressorTable {
public:
    HIC Add(const CompressorDescription* description, UINT mode)
    {
        auto entry = std::make_shared<OpenCompressor>();
        entry->description = description;
        entry->mode = mode;
        std::lock_guard lock(m_mutex);
        const uintptr_t value = m_next++;
        m_open.emplace(value, std::move(entry));
        return reinterpret_cast<HIC>(value);
    }
    bool Remove(HIC hic)
    {
        std::shared_ptr<OpenCompressor> gone;
        std::lock_guard lock(m_mutex);
        const auto it = m_open.find(reinterpret_cast<uintptr_t>(hic));
        if (it == m_open.end())
            return false;
        gone = std::move(it->second);
        m_open.erase(it);
        return true;
    }
    const CompressorDescription* Find(HIC hic)
    {
        const std::shared_ptr<OpenCompressor> entry = Entry(hic);
        return entry ? entry->description : nullptr;
    }
    // The entry of an open handle, kept alive while the caller holds it; null otherwise.
    std::shared_ptr<OpenCompressor> Entry(HIC hic)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_open.find(reinterpret_cast<uintptr_t>(hic));
        return it == m_open.end() ? nullptr : it->second;
    }

private:
    std::mutex m_mutex;
    std::map<uintptr_t, std::shared_ptr<OpenCompressor>> m_open;
    uintptr_t m_next = 0x1001;
};

OpenCompressorTable& OpenCompressors();

} // namespace platform::vfw
