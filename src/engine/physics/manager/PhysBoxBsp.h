#pragma once
// Boxes against the level by short rays from the box centre, through the level's ray
// cache. Every ray ending inside a wall gives a contact record (point on the body, wall
// normal, depth). The level is asked through cPhysBspQuery, which the area that owns
// the level fills; the body layer never sees the tree itself.
// Each thread keeps its own hit records and work arrays, so two managers never share them.

#include <cstdint>
#include <vector>

#include "engine/core/math/AABB.h"
#include "engine/core/math/OOBB.h"
#include "engine/core/math/RayHit.h"
#include "engine/physics/body/ColisionData.h"

class cObjEntity;
class cPhysicsObject;

// A physics object met in a leaf of another's owner, with both owners' world bounds.
struct tPhysLeafPartner
{
    cPhysicsObject* m_pObject;
    tAABB m_OwnBounds;
    tAABB m_Bounds;
};

// A face of the level for the swept-sphere tests: its plane (a brush side's plane for the
// side of a brush), its flag word and its polygon, read in place with a byte stride.
struct tPhysFace
{
    tPlane m_Plane{};
    uint32_t m_dwFlags = 0;
    const tVect3* m_pVerts = nullptr;
    int32_t m_nVerts = 0;
    int32_t m_nStride = sizeof(tVect3);

    const tVect3& Vert(int i) const
    {
        return *reinterpret_cast<const tVect3*>(reinterpret_cast<const char*>(m_pVerts) + i * m_nStride);
    }
};

// What the box and pair tests ask of the level.
class cPhysBspQuery
{
public:
    virtual ~cPhysBspQuery() = default;
    // The leaf holding the point, -1 outside the level.
    virtual int GetLeaf(const tVect3& point) = 0;
    // Gathers what the rays inside the box may meet under the content mask.
    virtual void SetHitCache(const tAABB& box, uint32_t mask) = 0;
    // The segment start .. start + dir * length: -1 the start lies in solid, 0 miss, 1 hit.
    virtual int HitCache(const tVect3& start, const tVect3& dir, float length, tRayHit* hit) = 0;
    // Appends, for each leaf of the entity in link order, the other entities of the leaf
    // in link order that own a physics object of a manager: a partner sharing two leaves
    // comes twice. The walk ends before the caller tests anything.
    virtual void LeafPartners(cObjEntity* entity, std::vector<tPhysLeafPartner>& partners) {}
    // Appends the physics objects of the entities linked into the leaf; nothing for a
    // leaf outside the level.
    virtual void LeafObjects(int leaf, std::vector<cPhysicsObject*>& objects) {}
    // The terrain's height and unit normal under (x, z): 0 where it has no cell.
    virtual int GetHeightAndNormal(float x, float z, float* height, tVect3* normal) { return 0; }
    virtual void AddDebugLine(const tVect3& a, const tVect3& b, uint32_t colour) {}
    // 1 when the last SetHitCache gathered nothing and the bounds lie strictly inside its
    // box: every segment within the bounds then misses.
    virtual int HitCacheMisses(const tAABB& bounds) { return 0; }
    // The brushes the last SetHitCache gathered, in cache order.
    virtual int CachedBrushCount() { return 0; }
    // The planes of a cached brush in the level's order, at most the capacity; 0 for an
    // index outside the cache or a brush whose planes the level does not hold.
    virtual int CachedBrushPlanes(int index, tPlane* planes, int capacity) { return 0; }
    // The leaves within the box, at most the capacity; their number.
    virtual int LeafsInBound(const tAABB& box, int32_t* leafs, int capacity) { return 0; }
    // The faces of the leaf, then for each brush of the leaf that takes part in collisions
    // its sides that carry a face. Nothing for a leaf outside the level.
    virtual void LeafFaces(int leaf, std::vector<tPhysFace>& faces, std::vector<tPhysFace>& sides) {}
};

// Options of the box tests, over the object's level-test flags.
enum ePhysBspOption : uint32_t
{
    BSPOPT_MERGE_ALT = 0x01,    // as BSPOPT_MERGE
    BSPOPT_UPPER_BOX = 0x08,    // AABoxOnBsp: also the corner rays of the upper box
    BSPOPT_MERGE = 0x10,        // BABoxOnBsp: merge, report the raw points
    BSPOPT_LONG_X = 0x20,       // with BSPOPT_FACES: the two face rays along a0 lengthened
    BSPOPT_FACES = 0x40,        // six face rays after the corners; depth limit 0.1
    BSPOPT_MASK_NO_ENT = 0x80,  // content mask 0x107AB7
    BSPOPT_CACHE_READY = 0x100, // BABoxOnBsp: no leaf test, the caller set the cache up
    BSPOPT_MASK_PLAIN = 0x200,  // content mask 0x7ABD, before BSPOPT_MASK_NO_ENT
};

inline constexpr int BSP_BOX_RECORDS = 14;

// The content mask the box tests ask the level's cache with under the options.
uint32_t BspOptionMask(uint32_t options);

// The hit record of the last ray that made a contact, null until then; read it right
// after the test, the next ray overwrites it.
extern thread_local const tRayHit* g_pLastBspHit;

// The box on its own axes with world bounds for the cache: six axis rays (and with
// BSPOPT_UPPER_BOX the corners of its upper part), merged. 0 no contact, 1 contacts in
// the records (up to 14), 2 the centre is outside the level or inside solid.
int AABoxOnBsp(cPhysBspQuery* level, tOOBB* box, int32_t* count, tColisionData* records, uint32_t options);
// Eight corner rays (and six face rays with BSPOPT_FACES). A ray whose direction runs
// against the motion is skipped. With a merge the raw count (and raw points when given,
// room for 14) receive the unmerged points.
int BABoxOnBsp(cPhysBspQuery* level, tOOBB* box, const tVect3& motion, int32_t* count, tColisionData* records,
               int32_t* rawCount, tVect3* rawPoints, uint32_t options);
// Merges records of near-equal normals and planes in place and lowers the count.
void CheckCollisions(int32_t* count, tColisionData* records);
// The world box spanning the centre and the eight corners.
tAABB GetBoxAABB(const tOOBB& box);
