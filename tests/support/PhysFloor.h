#pragma once
// A level for the box tests without a tree: solid below a floor at y = 0 and, when
// given, above a ceiling; no leaf outside |x|, |z| < 100. Every ray cache set-up is counted.
// Entities are linked into numbered leaves by hand, in link order.

#include <cmath>
#include <utility>
#include <vector>

#include "engine/object/ObjEntity.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysLevel.h"

namespace test {

class cPhysFloor : public cPhysBspQuery
{
public:
    int GetLeaf(const tVect3& p) override
    {
        return std::fabs(p.x) < 100.0f && std::fabs(p.z) < 100.0f ? 1 : -1;
    }
    void SetHitCache(const tAABB& box, uint32_t mask) override
    {
        ++m_nCaches;
        m_nMask = mask;
        m_Cache = box;
    }
    int HitCache(const tVect3& s, const tVect3& dir, float length, tRayHit* hit) override
    {
        ++m_nRays;
        if (s.y < 0.0f || (m_bCeiling && s.y > m_fCeiling))
            return -1;
        const float ey = s.y + dir.y * length;
        float wall;
        float normal;
        if (ey < 0.0f) {
            wall = 0.0f;
            normal = 1.0f;
        } else if (m_bCeiling && ey > m_fCeiling) {
            wall = m_fCeiling;
            normal = -1.0f;
        } else {
            return 0;
        }
        const float t = (wall - s.y) / (ey - s.y);
        hit->m_vPoint = tVect3(s.x + dir.x * length * t, wall, s.z + dir.z * length * t);
        hit->m_vNormal = tVect3(0.0f, normal, 0.0f);
        return 1;
    }

    void LeafPartners(cObjEntity* entity, std::vector<tPhysLeafPartner>& partners) override
    {
        for (const auto& [own, leaf] : m_Links)
            if (own == entity)
                for (const auto& [other, otherLeaf] : m_Links)
                    if (otherLeaf == leaf && other != entity && other->m_pPhysObj)
                        partners.push_back({ other->m_pPhysObj, entity->m_AABB, other->m_AABB });
    }
    void LeafObjects(int leaf, std::vector<cPhysicsObject*>& objects) override
    {
        for (const auto& [entity, at] : m_Links)
            if (at == leaf && entity->m_pPhysObj)
                objects.push_back(entity->m_pPhysObj);
    }
    // The terrain is the floor itself, flat, within the leaves.
    int GetHeightAndNormal(float x, float z, float* height, tVect3* normal) override
    {
        if (GetLeaf(tVect3(x, 0.0f, z)) == -1)
            return 0;
        *height = 0.0f;
        *normal = tVect3(0.0f, 1.0f, 0.0f);
        return 1;
    }
    void AddDebugLine(const tVect3&, const tVect3&, uint32_t colour) override { m_Lines.push_back(colour); }
    void Link(cObjEntity* entity, int leaf) { m_Links.emplace_back(entity, leaf); }

    std::vector<std::pair<cObjEntity*, int>> m_Links;
    std::vector<uint32_t> m_Lines;
    bool m_bCeiling = false;
    float m_fCeiling = 0.0f;
    int m_nCaches = 0;
    int m_nRays = 0;
    uint32_t m_nMask = 0;
    tAABB m_Cache{};
};

// The floor as the bodies' loaded level for its scope, dry everywhere; the level
// registered before comes back after.
class cRegisteredFloor : public cPhysFloor
{
public:
    cRegisteredFloor() : m_pPrevious(GetPhysLevel())
    {
        s_pCurrent = this;
        RegisterPhysLevel(&s_Level);
    }
    ~cRegisteredFloor() override
    {
        RegisterPhysLevel(m_pPrevious);
        s_pCurrent = nullptr;
    }
    cRegisteredFloor(const cRegisteredFloor&) = delete;
    cRegisteredFloor& operator=(const cRegisteredFloor&) = delete;

private:
    static int Loaded() { return 1; }
    static int Dry(cObjEntity*, const tAABB&, float*) { return 0; }
    static void NoDebug(const tAABB&, uint32_t) {}
    static const char* NoName(cObjEntity*) { return nullptr; }
    static cPhysBspQuery* Bsp() { return s_pCurrent; }

    static inline cRegisteredFloor* s_pCurrent = nullptr;
    static inline const tPhysLevel s_Level = { Loaded, Dry, NoDebug, NoName, Bsp };
    const tPhysLevel* m_pPrevious;
};

} // namespace test
