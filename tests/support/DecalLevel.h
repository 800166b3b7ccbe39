/*
 * Surfaces sit in one vector, and the index AddSurface returns is the number the lookups take and
 * the listings give back. Head, shader and polygon lookups check that number first, while the two
 * listings walk the vector from the front and stop at the caller's capacity. Vertices and heads
 * are handed out as pointers into this storage, not as copies.
 */
#pragma once
// A level for the decals: one leaf of flat surfaces, each its own polygon, all
// reported by every query, all lit by one colour.

#include <cstdint>
#include <vector>

#include "engine/terrain/DecalLevel.h"

namespace test {

class cDecalLevel : public ::cDecalLevel
{
public:
    struct tSurf
    {
        std::vector<tVect3> m_Positions;
        tVect3 m_vNormal;
        uint16_t m_wHead = 0xFFFF;
        int m_nShader = 0;
    };

    // Answers the index.
    int AddSurface(std::vector<tVect3> positions, const tVect3& normal, int shader = 0)
    {
        tSurf surf;
        surf.m_Positions = std::move(positions);
        surf.m_vNormal = normal;
        surf.m_nShader = shader;
        m_Surfs.push_back(std::move(surf));
        return int(m_Surfs.size()) - 1;
    }

    int GetDecalLeafCount() const override { return 1; }
    int GetDecalSurfCount() const override { return int(m_Surfs.size()); }
    // The pointer leads into m_Surfs, so a later AddSurface that makes the vector grow leaves it
    // dangling.
    uint16_t* GetDecalSurfHead(int surf) override { return Valid(surf) ? &m_Surfs[size_t(surf)].m_wHead : nullptr; }
    int GetDecalSurfShader(int surf) const override { return Valid(surf) ? m_Surfs[size_t(surf)].m_nShader : -1; }
    bool GetDecalSurf(int surf, tDecalSurf& out) const override
    {
        // A surface without vertices has no first position to take the plane's distance from.
        if (!Valid(surf) || m_Surfs[size_t(surf)].m_Positions.empty())
            return false;
        const tSurf& s = m_Surfs[size_t(surf)];
        out.m_Plane.normal = s.m_vNormal;
        // Any vertex of a flat polygon gives the same distance: normal (0, 1, 0) and first vertex
        // (3, 2, 5) give 2.
        out.m_Plane.dist = VecDot(s.m_vNormal, s.m_Positions[0]);
        out.m_pPositions = s.m_Positions.data();
        out.m_nStride = int32_t(sizeof(tVect3));
        out.m_nVerts = int32_t(s.m_Positions.size());
        return true;
    }
    void GetDecalSurfColor(int surf, const tVect3& point, uint32_t* colour) const override { *colour = m_dwColour; }
    void DecalSurfsInBound(const tAABB& box, tProjPoly* polys, int32_t* count, int32_t capacity,
                           uint32_t contents) override
    {
        // The box filters nothing; it is kept so that a test can read what was asked for.
        m_LastBox = box;
        *count = 0;
        for (size_t i = 0; i < m_Surfs.size() && *count < capacity; ++i) {
            tSurf& s = m_Surfs[i];
            polys[(*count)++] = tProjPoly{ s.m_Positions.data(), uint32_t(s.m_Positions.size()), s.m_vNormal,
                                           uint32_t(i) };
        }
    }
    int GetDecalLeafNeighbours(int leaf, int32_t* leafs, int capacity) const override { return 0; }
    int GetDecalLeafSurfs(int leaf, const tAABB& box, int32_t* surfs, int capacity) const override
    {
        int n = 0;
        for (size_t i = 0; i < m_Surfs.size() && n < capacity; ++i)
            surfs[n++] = int32_t(i);
        return n;
    }

    std::vector<tSurf> m_Surfs;
    uint32_t m_dwColour = 0x00FFFFFF;
    tAABB m_LastBox{};

private:
    // The sign is tested before the cast, which would turn -1 into a huge index.
    bool Valid(int surf) const { return surf >= 0 && size_t(surf) < m_Surfs.size(); }
};

} // namespace test
