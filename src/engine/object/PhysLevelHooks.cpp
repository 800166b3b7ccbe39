// The body layer's view of the loaded level and of the entities that own bodies.

#include "engine/core/math/RayHit.h"
#include "engine/object/EntityReplicator.h"
#include "engine/object/ObjEntity.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysColModel.h"
#include "engine/physics/manager/PhysLevel.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/terrain/Terrain.h"
#include "engine/world/bsp/BspModel.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/UncountedScope.h"

namespace {

// Tells the body layer whether there is a level to ask.
int LevelLoaded()
{
    return g_pLevel ? 1 : 0;
}

// Without a level the answer is 0 and the level output is left unwritten.
int LevelEntInWater(cObjEntity* entity, const tAABB& box, float* level)
{
    return g_pLevel ? g_pLevel->EntInWater(entity, box, level) : 0;
}

void LevelAddDebugAABB(const tAABB& box, uint32_t colour)
{
    if (!g_pLevel)
        return;
    // The level takes the box as six floats, the minimum corner first and then the maximum.
    const float bounds[6] = { box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z };
    g_pLevel->AddDebugAABB(bounds, colour);
}

// Null for a null entity as well as for one without a class record, so the caller must be ready
// for no name.
const char* EntityLevelName(cObjEntity* entity)
{
    const cEntityReplicator* record = entity ? entity->GetReplicator() : nullptr;
    return record ? record->m_pszLevelName : nullptr;
}

// The box tests' rays, through the loaded level's ray cache.
class cLevelBspQuery : public cPhysBspQuery
{
public:
    // None of these methods checks for a level: LevelBsp hands the query out only while one is
    // loaded. A caller must therefore not use it past the level's unloading.
    int GetLeaf(const tVect3& point) override { return g_pLevel->GetLeaf(point); }
    void SetHitCache(const tAABB& box, uint32_t mask) override { g_pLevel->SetHitCache(box, mask); }
    int HitCache(const tVect3& start, const tVect3& dir, float length, tRayHit* hit) override
    {
        return g_pLevel->HitCache(start, dir, length, hit);
    }
    void LeafPartners(cObjEntity* entity, std::vector<tPhysLeafPartner>& partners) override
    {
        // The entity follows its body first, since its box is copied into every pair made below.
        Sync(entity);
        // The caller's vector may already hold pairs. With two in it, first is 2 and m_Met[0]
        // belongs to partners[2], so both vectors must grow together.
        const size_t first = partners.size();
        m_Met.clear();
        // The calls for the next leaf and the next entity take no argument, so the level keeps the
        // position of the walk; another walk started inside would disturb it.
        for (int leaf = g_pLevel->GetEntFirstLeaf(entity); leaf != -1; leaf = g_pLevel->GetEntNextLeaf())
            for (cObjEntity* other = g_pLevel->GetLeafFirstEnt(leaf); other; other = g_pLevel->GetLeafNextEnt())
                if (other != entity && other->m_pPhysObj && other->m_pPhysObj->m_pPhysManager) {
                    // The last member is left empty here and filled after the walk, when the
                    // partner's box is up to date.
                    partners.push_back({ other->m_pPhysObj, entity->m_AABB, {} });
                    // Covers only the growth of m_Met; the pairs before it belong to the caller
                    // and are counted.
                    const platform::UncountedScope scratch;
                    m_Met.push_back(other);
                }
        // Following a body may move the entity in the level: only once the walk is over.
        for (size_t i = 0; i < m_Met.size(); ++i) {
            Sync(m_Met[i]);
            partners[first + i].m_Bounds = m_Met[i]->m_AABB;
        }
    }
    int GetHeightAndNormal(float x, float z, float* height, tVect3* normal) override
    {
        // The terrain takes the height pointer first, unlike this interface. A level without
        // terrain gives 0 and writes nothing.
        return g_pLevel->m_pTerrain ? g_pLevel->m_pTerrain->GetHeightAndNormal(height, x, z, normal) : 0;
    }
    void AddDebugLine(const tVect3& a, const tVect3& b, uint32_t colour) override
    {
        g_pLevel->AddDebugLine(a, b, colour);
    }
    void LeafObjects(int leaf, std::vector<cPhysicsObject*>& objects) override
    {
        // An index outside the leaf table adds nothing. Objects are appended, so what the caller
        // has gathered from other leafs stays.
        if (leaf < 0 || leaf >= static_cast<int>(g_pLevel->m_Leafs.size()))
            return;
        for (cObjEntity* entity = g_pLevel->GetLeafFirstEnt(leaf); entity; entity = g_pLevel->GetLeafNextEnt())
            if (entity->m_pPhysObj)
                objects.push_back(entity->m_pPhysObj);
    }

    // Answers 1 only when the cache proves that nothing can be hit inside the bounds; 0 means not
    // known, and the caller has to test.
    int HitCacheMisses(const tAABB& bounds) override
    {
        // The cache must be valid and hold no brushes, surfaces or patches. Terrain is not among
        // those lists, so a level with terrain under a mask that includes it proves nothing.
        const auto& cache = g_pLevel->GetHitCache();
        if (!cache.m_bValid || cache.m_nBrushes || cache.m_nInvBrushes || cache.m_nSurfs || cache.m_nPatches ||
            (g_pLevel->m_pTerrain && (cache.m_dwMask & RAYMASK_TERRAIN)))
            return 0;
        // The bounds must lie strictly inside the cached box on all three axes. For a box from 0
        // to 10, bounds from 2 to 8 pass, while 0 to 8 touch the edge and fail. Written as a
        // negation, the test also fails on NaN.
        for (int k = 0; k < 3; ++k)
            if (!(bounds.min[k] > cache.m_Box.min[k] && bounds.max[k] < cache.m_Box.max[k]))
                return 0;
        return 1;
    }
    int CachedBrushCount() override { return g_pLevel->GetHitCache().m_nBrushes; }
    int CachedBrushPlanes(int index, tPlane* planes, int capacity) override
    {
        const auto& cache = g_pLevel->GetHitCache();
        if (index < 0 || index >= cache.m_nBrushes)
            return 0;
        // The index counts within the cache, whose entry gives the brush's number in the level.
        const tBspBrush* brush = Brush(cache.m_anBrushes[index]);
        if (!brush)
            return 0;
        int count = 0;
        // Stops at the capacity: a brush of 8 sides with room for 6 gives its first 6 planes.
        for (int i = 0; i < brush->m_nNumSides && count < capacity; ++i) {
            const tBspPlane* plane = Plane(g_pLevel->m_BrushSides[size_t(brush->m_nFirstSide + i)].m_nPlane);
            // One missing plane drops the whole brush, because a brush is the space behind all its
            // planes and would grow without one. Planes already written then do not count.
            if (!plane)
                return 0;
            planes[count++] = ToPlane(*plane);
        }
        return count;
    }
    int LeafsInBound(const tAABB& box, int32_t* leafs, int capacity) override
    {
        // The count goes in as the room in the array and comes back as the number of leafs.
        int32_t count = capacity;
        g_pLevel->LeafsInBound(box, leafs, &count);
        return count;
    }
    // The leaf's own surfaces go to one list and the sides of its brushes to the other. Both are
    // appended to, and a surface or side with a bad index is left out by itself.
    void LeafFaces(int leaf, std::vector<tPhysFace>& faces, std::vector<tPhysFace>& sides) override
    {
        if (leaf < 0 || leaf >= static_cast<int>(g_pLevel->m_Leafs.size()))
            return;
        const tBspLeaf& record = g_pLevel->m_Leafs[size_t(leaf)];
        for (int i = 0; i < record.m_wNumSurfs; ++i)
            if (const tBspSurf* surf = Surf(record.m_nFirstSurf + i))
                if (const tBspPlane* plane = Plane(int64_t(surf->m_dwPlane)))
                    faces.push_back(Face(*plane, *surf));
        for (int g = 0; g < record.m_wNumBrushGroups; ++g) {
            const size_t group = size_t(record.m_wFirstBrushGroup) + size_t(g);
            // The groups of a leaf follow one another, so once one is past the table the rest are
            // too.
            if (group >= g_pLevel->m_BrushGroups.size())
                return;
            const tBspBrushGroup& brushes = g_pLevel->m_BrushGroups[group];
            for (int b = 0; b < brushes.m_wNumBrushes; ++b) {
                const tBspBrush* brush = Brush(brushes.m_wFirstBrush + b);
                // A single content class outside the mask is enough to skip the brush, even if it
                // has others that are inside. Bits that are not content classes play no part.
                if (!brush || (brush->m_dwContents & RAYMASK_CONTENT_CLASSES & ~kLevelContents))
                    continue;
                for (int i = 0; i < brush->m_nNumSides; ++i) {
                    // Needs no check of its own, as Brush has already found the whole run of sides
                    // inside the table.
                    const tBspBrushSide& side = g_pLevel->m_BrushSides[size_t(brush->m_nFirstSide + i)];
                    const tBspPlane* plane = Plane(side.m_nPlane);
                    // A negative index marks a side without a surface; it gives no face, since the
                    // flags and vertices come from the surface.
                    const tBspSurf* surf = side.m_nSurf >= 0 ? Surf(side.m_nSurf) : nullptr;
                    if (plane && surf)
                        sides.push_back(Face(*plane, *surf));
                }
            }
        }
    }

private:
    // The content mask the sphere tests gather with: brushes of other contents take no part.
    static constexpr uint32_t kLevelContents = 0x107ABD;

    // The level's records by index, null for an index the level does not hold; a brush
    // also needs its sides inside the side table.
    static const tBspPlane* Plane(int64_t index)
    {
        // The 64-bit index lets signed and unsigned fields share one check: an unsigned 0xFFFFFFFF
        // arrives as 4294967295 and is refused as too large.
        return index >= 0 && index < int64_t(g_pLevel->m_Planes.size()) ? &g_pLevel->m_Planes[size_t(index)]
                                                                        : nullptr;
    }
    static const tBspSurf* Surf(int64_t index)
    {
        return index >= 0 && index < int64_t(g_pLevel->m_Surfs.size()) ? &g_pLevel->m_Surfs[size_t(index)] : nullptr;
    }
    static const tBspBrush* Brush(int64_t index)
    {
        if (index < 0 || index >= int64_t(g_pLevel->m_Brushes.size()))
            return nullptr;
        const tBspBrush& brush = g_pLevel->m_Brushes[size_t(index)];
        // Added in 64 bits so that large values cannot wrap past the check. The end is one past
        // the last side: first side 10 with 6 sides needs a table of at least 16.
        const int64_t end = int64_t(brush.m_nFirstSide) + brush.m_nNumSides;
        if (brush.m_nFirstSide < 0 || brush.m_nNumSides < 0 || end > int64_t(g_pLevel->m_BrushSides.size()))
            return nullptr;
        return &brush;
    }
    static tPlane ToPlane(const tBspPlane& plane)
    {
        tPlane out{};
        out.normal = plane.m_vNormal;
        out.dist = plane.m_fDist;
        out.type = plane.m_wType;
        out.signbits = plane.m_wSignBits;
        return out;
    }
    static tPhysFace Face(const tBspPlane& plane, const tBspSurf& surf)
    {
        tPhysFace face;
        face.m_Plane = ToPlane(plane);
        face.m_dwFlags = surf.m_dwFlags;
        // Points into the level's own vertices without copying, so a face may be used only while
        // the level keeps them. The count is 0 whenever the pointer is null.
        face.m_pVerts = surf.m_pVerts ? &surf.m_pVerts[0].m_vPos : nullptr;
        face.m_nVerts = surf.m_pVerts ? surf.m_nNumVerts : 0;
        // The positions lie inside larger vertex records, so a reader steps by the record's size
        // and not by that of a vector.
        face.m_nStride = static_cast<int32_t>(sizeof(tBspVertex));
        return face;
    }

    // An entity that has not followed its body since the last world update does so now,
    // so the pairs meet at the bodies' places.
    static void Sync(cObjEntity* entity)
    {
        if (!entity->m_bPhysSynced) {
            // The body is followed before the box is refreshed, so that the box is taken at the
            // new place.
            entity->CheckPhysics();
            entity->UpdateAABB();
        }
        // Cleared in both cases: a set flag spares one follow and is then used up, so the next
        // Sync follows the body again.
        entity->m_bPhysSynced = 0;
    }

    // Kept for the whole run: its blocks are not counted as the program's.
    std::vector<cObjEntity*> m_Met;
};

cPhysBspQuery* LevelBsp()
{
    // One query serves all callers and keeps m_Met between calls, so LeafPartners must not be
    // entered again while it runs.
    static cLevelBspQuery s_Query;
    return g_pLevel ? &s_Query : nullptr;
}

// The functions are matched to the members by position, so their order must follow the declaration
// of tPhysLevel.
const tPhysLevel s_Level = { LevelLoaded, LevelEntInWater, LevelAddDebugAABB, EntityLevelName, LevelBsp };

// A level brush model as a collision model: its box and its hulls as brushes.
int ColModelShape(cModel* model, tPhysColModel* out)
{
    // The cast gives null for a null model and for one of another kind; both return 0 with the
    // output unwritten.
    const auto* brushes = dynamic_cast<const cBspModel*>(model);
    if (!brushes)
        return 0;
    for (int k = 0; k < 3; ++k)
        out->m_avAxes[k] = brushes->m_avAxes[k];
    out->m_vHalf = tVect3(brushes->m_afHalf[0], brushes->m_afHalf[1], brushes->m_afHalf[2]);
    out->m_Bounds = brushes->GetWorldBounds();
    // This count is the range of indexes ColModelBrush accepts, from 0 up to one less.
    out->m_nBrushes = static_cast<int32_t>(brushes->GetHulls().size());
    return 1;
}

int ColModelBrush(cModel* model, int index, tBrushBox* out)
{
    const auto* brushes = dynamic_cast<const cBspModel*>(model);
    if (!brushes || index < 0 || index >= static_cast<int>(brushes->GetHulls().size()))
        return 0;
    const tBspBrushModelHull& hull = brushes->GetHulls()[static_cast<size_t>(index)];
    // Only the low eight bits of the flags are carried over: 0x104 becomes 0x04.
    out->m_bFlags = static_cast<uint8_t>(hull.m_dwFlags);
    out->m_vCentre = hull.m_vCentre;
    for (int k = 0; k < 3; ++k)
        out->m_avAxes[k] = hull.m_avAxes[k];
    out->m_vHalf = hull.m_vHalf;
    out->m_Bounds = hull.m_Bounds;
    return 1;
}

const tPhysColModels s_ColModels = { ColModelShape, ColModelBrush };

// Its constructor runs during static initialisation, so the hooks are registered without a call
// from elsewhere. The two tables are handed over by address and are static, so they last for the
// whole run.
struct tRegisterLevel
{
    tRegisterLevel()
    {
        RegisterPhysLevel(&s_Level);
        RegisterPhysColModels(&s_ColModels);
    }
} s_RegisterLevel;

} // namespace
