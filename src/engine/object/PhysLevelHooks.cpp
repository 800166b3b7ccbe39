// The body layer's view of the loaded level and of the entities that own bodies.

#include "engine/object/EntityReplicator.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysLevel.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/BspTree.h"

namespace {

int LevelLoaded()
{
    return g_pLevel ? 1 : 0;
}

int LevelEntInWater(cObjEntity* entity, const tAABB& box, float* level)
{
    return g_pLevel ? g_pLevel->EntInWater(entity, box, level) : 0;
}

void LevelAddDebugAABB(const tAABB& box, uint32_t colour)
{
    if (!g_pLevel)
        return;
    const float bounds[6] = { box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z };
    g_pLevel->AddDebugAABB(bounds, colour);
}

const char* EntityLevelName(cObjEntity* entity)
{
    const cEntityReplicator* record = entity ? entity->GetReplicator() : nullptr;
    return record ? record->m_pszLevelName : nullptr;
}

// The box tests' rays, through the loaded level's ray cache.
class cLevelBspQuery : public cPhysBspQuery
{
public:
    int GetLeaf(const tVect3& point) override { return g_pLevel->GetLeaf(point); }
    void SetHitCache(const tAABB& box, uint32_t mask) override { g_pLevel->SetHitCache(box, mask); }
    int HitCache(const tVect3& start, const tVect3& dir, float length, tRayHit* hit) override
    {
        return g_pLevel->HitCache(start, dir, length, hit);
    }
    void LeafPartners(cObjEntity* entity, std::vector<tPhysLeafPartner>& partners) override
    {
        for (int leaf = g_pLevel->GetEntFirstLeaf(entity); leaf != -1; leaf = g_pLevel->GetEntNextLeaf())
            for (cObjEntity* other = g_pLevel->GetLeafFirstEnt(leaf); other; other = g_pLevel->GetLeafNextEnt())
                if (other != entity && other->m_pPhysObj && other->m_pPhysObj->m_pPhysManager)
                    partners.push_back({ other->m_pPhysObj, entity->m_AABB, other->m_AABB });
    }
    int GetHeightAndNormal(float x, float z, float* height, tVect3* normal) override
    {
        return g_pLevel->m_pTerrain ? g_pLevel->m_pTerrain->GetHeightAndNormal(height, x, z, normal) : 0;
    }
    void AddDebugLine(const tVect3& a, const tVect3& b, uint32_t colour) override
    {
        g_pLevel->AddDebugLine(a, b, colour);
    }
    void LeafObjects(int leaf, std::vector<cPhysicsObject*>& objects) override
    {
        for (cObjEntity* entity = g_pLevel->GetLeafFirstEnt(leaf); entity; entity = g_pLevel->GetLeafNextEnt())
            if (entity->m_pPhysObj)
                objects.push_back(entity->m_pPhysObj);
    }
};

cPhysBspQuery* LevelBsp()
{
    static cLevelBspQuery s_Query;
    return g_pLevel ? &s_Query : nullptr;
}

const tPhysLevel s_Level = { LevelLoaded, LevelEntInWater, LevelAddDebugAABB, EntityLevelName, LevelBsp };

struct tRegisterLevel
{
    tRegisterLevel() { RegisterPhysLevel(&s_Level); }
} s_RegisterLevel;

} // namespace
