#pragma once
// Answers of many queries held as a reference: FNV-1a over the bytes of each
// block of 64 answers, one hex line a block, so that a test names the blocks
// that changed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/math/Vector.h"

namespace test {

class cDigests
{
public:
    template <class T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char b : bytes)
            m_nHash = (m_nHash ^ b) * 0x100000001B3ull;
    }
    void Add(const tVect3& v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void EndAnswer()
    {
        if (++m_nAnswers % 64 != 0)
            return;
        char line[24];
        snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(m_nHash));
        m_Text += line;
        m_nHash = 0xCBF29CE484222325ull;
    }
    const std::string& Text() const { return m_Text; }

private:
    uint64_t m_nHash = 0xCBF29CE484222325ull;
    int m_nAnswers = 0;
    std::string m_Text;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reference's blocks that differ, by number; all of them when the sizes differ.
inline std::string DifferingBlocks(const std::string& got, const std::string& want)
{
    if (got.size() != want.size())
        return "all (" + std::to_string(got.size() / 17) + " blocks against " + std::to_string(want.size() / 17) + ")";
    std::string differ;
    for (size_t i = 0; i < got.size(); i += 17)
        if (got.compare(i, 17, want, i, 17) != 0)
            differ += std::to_string(i / 17) + " ";
    return differ;
}

// With TOLVAR_WRITE_REFERENCE set, writes the digests there as a new
// reference and answers nothing; else nothing when they match the reference
// file, or the blocks that differ.
inline std::string ReferenceMismatch(const cDigests& digests, const std::string& path)
{
    if (const char* out = getenv("TOLVAR_WRITE_REFERENCE")) {
        std::ofstream(out) << digests.Text();
        return {};
    }
    const std::string want = ReadText(path);
    if (digests.Text() == want)
        return {};
    return "blocks of 64 answers that differ: " + DifferingBlocks(digests.Text(), want);
}

} // namespace test
