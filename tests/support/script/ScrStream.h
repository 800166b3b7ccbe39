#pragma once
// Test helpers of the script runtime: a memory stream and a log capture.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/Stream.h"
#include "support/Files.h"
#include "support/LogCapture.h"

namespace test {

// Writes append to the bytes; reads consume them from the front. A write limit
// makes writes past it fail, as a full medium would.
class cMemScrStream : public cStream
{
public:
    explicit cMemScrStream(std::string bytes = {}, size_t writeLimit = std::string::npos)
        : m_bytes(std::move(bytes)), m_writeLimit(writeLimit) {}

    int InternalRead(int size, void* destination) override
    {
        if (size < 0 || m_bytes.size() - m_pos < size_t(size))
            return 0;
        std::memcpy(destination, m_bytes.data() + m_pos, size);
        m_pos += size;
        return 1;
    }
    // A written stream is positioned at its end.
    int InternalWrite(int size, const void* source) override
    {
        if (size < 0 || m_bytes.size() + size > m_writeLimit)
            return 0;
        m_bytes.append(static_cast<const char*>(source), size);
        m_pos = m_bytes.size();
        return 1;
    }
    int GetPos() override { return int(m_pos); }
    int GetSize() override { return int(m_bytes.size()); }
    int64_t BytesLeft() const { return int64_t(m_bytes.size() - m_pos); }

    const std::string& Bytes() const { return m_bytes; }
    size_t Pos() const { return m_pos; }

private:
    std::string m_bytes;
    size_t m_pos = 0;
    size_t m_writeLimit;
};

inline std::string Words(std::initializer_list<int32_t> words)
{
    std::string bytes;
    for (int32_t w : words) {
        const uint32_t v = uint32_t(w);
        const char b[4] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
        bytes.append(b, 4);
    }
    return bytes;
}

// The log capture of the script tests: the log file goes to a fresh directory.
class cScrLog : public cLogCapture
{
public:
    cScrLog() : cLogCapture(TEMP_DIR) {}
};

} // namespace test
