#pragma once
// A mesh of RENDER_VERTEX_MESH built in code for the segment queries: its
// positions, its groups of indices and its bone lookup are set directly. Its
// posed position is the stored one carried by the world transform of the
// bone the vertex is linked to (mesh bone 0 unless a link says otherwise).

#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Mesh.h"

namespace test {

class cRayMesh : public cMesh
{
public:
    struct tGroup
    {
        uint16_t m_wType;
        std::vector<uint16_t> m_Indices;
    };

    cRayMesh() = default;
    cRayMesh(const std::vector<tVect3>& positions, const std::vector<tGroup>& groups,
             const std::vector<uint16_t>& boneLUT = { 0 })
    {
        SetPositions(positions);
        SetGroups(groups);
        SetBones(boneLUT);
    }

    int GetVertFormat() const override { return RENDER_VERTEX_MESH; }
    tVect3* GetVertPos(uint16_t vertex) override { return cMesh::GetVertPos(vertex); }
    tVect3* GetVertPos(tVect3* out, cBoneStatic** bones, uint16_t vertex) override
    {
        const uint16_t link = vertex < m_Links.size() ? m_Links[vertex] : 0;
        cBoneStatic* bone = bones[m_pBoneLUT[link]];
        bone->MakeTMCurrent();
        VecMulMat43(GetVertPos(vertex), bone->GetTM(), out);
        ++m_nPosed;
        return out;
    }
    bool IsVertLinked(uint16_t vertex, uint16_t bone) override
    {
        return (vertex < m_Links.size() ? m_Links[vertex] : 0) == bone;
    }

    void SetPositions(const std::vector<tVect3>& positions)
    {
        ForgetRayIndex();
        Replace(m_pVertices, positions.size() * GetVertSize());
        m_wVertCount = uint16_t(positions.size());
        for (uint16_t v = 0; v < m_wVertCount; ++v)
            *GetVertPos(v) = positions[v];
    }
    void SetGroups(const std::vector<tGroup>& groups)
    {
        ForgetRayIndex();
        size_t count = 0;
        for (const tGroup& g : groups)
            count += g.m_Indices.size();
        Replace(m_pGroups, groups.size() * sizeof(tPrimGroup));
        Replace(m_pIndices, count * sizeof(uint16_t));
        m_wGroupCount = uint16_t(groups.size());
        size_t at = 0;
        for (size_t i = 0; i < groups.size(); ++i) {
            m_pGroups[i] = { groups[i].m_wType, uint16_t(groups[i].m_Indices.size()) };
            for (uint16_t index : groups[i].m_Indices)
                m_pIndices[at++] = index;
        }
    }
    // Mesh bone i is skeleton bone lut[i]; also gives each bone a box from its linked vertices.
    void SetBones(const std::vector<uint16_t>& lut)
    {
        Replace(m_pBoneLUT, lut.size() * sizeof(uint16_t));
        Replace(m_pBoneBoxes, lut.size() * sizeof(tAABB));
        m_wBoneCount = uint16_t(lut.size());
        for (size_t i = 0; i < lut.size(); ++i)
            m_pBoneLUT[i] = lut[i];
        for (uint16_t i = 0; i < m_wBoneCount; ++i) {
            tAABB box(9999999.0f, 9999999.0f, 9999999.0f, -9999999.0f, -9999999.0f, -9999999.0f);
            bool any = false;
            for (uint16_t v = 0; v < m_wVertCount; ++v)
                if (IsVertLinked(v, i)) {
                    const tVect3& p = *GetVertPos(v);
                    for (int k = 0; k < 3; ++k) {
                        box.min[k] = std::min(box.min[k], p[k]);
                        box.max[k] = std::max(box.max[k], p[k]);
                    }
                    any = true;
                }
            m_pBoneBoxes[i] = any ? box : tAABB(0, 0, 0, 0, 0, 0);
        }
    }

    std::vector<uint16_t> m_Links;  // the mesh bone of each vertex; missing ones are bone 0
    int m_nPosed = 0;               // posed positions asked for

private:
    template <class T>
    static void Replace(T*& block, size_t bytes)
    {
        if (block)
            cDebugSystem::SafeFree(block);
        block = bytes ? static_cast<T*>(cDebugSystem::SafeMalloc(bytes)) : nullptr;
        if (block)
            memset(block, 0, bytes);
    }
};

} // namespace test
