#pragma once
// Drawn indexed triangles as a set: each by its three positions, turned so that the
// smallest position comes first (the winding kept), the whole list sorted. Two meshes
// that draw the same triangles in any batch order and vertex order give the same set.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/front/RenderRecords.h"

namespace test {

using tTriangle = std::array<float, 9>;

class cTriangleSet
{
public:
    void Add(const tRenderVertexColor* vertices, const uint16_t* indices, int indexCount)
    {
        for (int i = 0; i + 2 < indexCount; i += 3) {
            const float* p[3] = { vertices[indices[i]].m_afPos, vertices[indices[i + 1]].m_afPos,
                                  vertices[indices[i + 2]].m_afPos };
            int first = 0;
            for (int k = 1; k < 3; ++k)
                if (std::lexicographical_compare(p[k], p[k] + 3, p[first], p[first] + 3))
                    first = k;
            tTriangle t;
            for (int k = 0; k < 3; ++k)
                std::copy(p[(first + k) % 3], p[(first + k) % 3] + 3, t.begin() + 3 * k);
            m_Triangles.push_back(t);
        }
        m_bSorted = false;
    }
    void Clear()
    {
        m_Triangles.clear();
        m_bSorted = true;
    }
    const std::vector<tTriangle>& Sorted()
    {
        if (!m_bSorted)
            std::sort(m_Triangles.begin(), m_Triangles.end());
        m_bSorted = true;
        return m_Triangles;
    }
    size_t Size() const { return m_Triangles.size(); }
    // FNV-1a over the sorted set's bytes.
    uint64_t Digest()
    {
        uint64_t hash = 0xCBF29CE484222325ull;
        for (const tTriangle& t : Sorted()) {
            unsigned char bytes[sizeof(tTriangle)];
            std::memcpy(bytes, t.data(), sizeof bytes);
            for (const unsigned char b : bytes)
                hash = (hash ^ b) * 0x100000001B3ull;
        }
        return hash;
    }
    // Drops the triangle at the position in the sorted set.
    void Drop(size_t at)
    {
        Sorted();
        m_Triangles.erase(m_Triangles.begin() + std::ptrdiff_t(at));
    }

private:
    std::vector<tTriangle> m_Triangles;
    bool m_bSorted = true;
};

} // namespace test
