#pragma once
// The rigid world's contact generator:
// - a list of collision geometries, the newest first, each given the next id of a
//   running counter;
// - once a step, every eligible pair of the global generator's list, every
//   geometry against the ground plane y = 0 and against the level, the contacts
//   written into the world's pool of contact joints;
// - a compound geometry keeps a generator of its own for its members;
// - a save block: the count, then each geometry's kind and its own block.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math/CollDatas.h"
#include "engine/dynamics/collide/geoms/CollGeom.h"
#include "engine/dynamics/joints/PhysContactGeom.h"
#include "engine/dynamics/joints/PhysJointContact.h"

class cStream;

class cCollMan
{
public:
    static constexpr int32_t PAIR_CONTACTS = 3;
    static constexpr int32_t LEVEL_CONTACTS = 64;

    cCollMan();
    // Deletes every geometry of the list.
    virtual ~cCollMan();
    cCollMan(const cCollMan&) = delete;
    cCollMan& operator=(const cCollMan&) = delete;

    // Bytes moved; loading stops at the first kind that cannot be made.
    virtual int32_t Load(cStream* stream);
    virtual int32_t Save(cStream* stream);

    // Takes the geometry from its owner and puts it first; the count before, or -1
    // for null.
    int32_t AddGeom(cCollGeom* geom);
    // A geometry not in the list only loses its next link.
    void RemoveGeom(cCollGeom* geom);
    cCollGeom* FindGeomId(int32_t id) const;
    // Removes and deletes every geometry.
    void Clean();
    static int32_t AreBodiesJoined(const cPhysObject* a, const cPhysObject* b);

    cCollBox* CreateCollBox();
    cCollSphere* CreateCollSphere();
    cCollCylinder* CreateCollCylinder();
    cCollTxGeom* CreateCollTransform();
    // Box, sphere or cylinder, added when add is not 0; null for any other kind.
    cCollGeom* CreateCollGeom(int32_t kind, int32_t add);

    // The world's collision callback, on the global generator.
    static int32_t Test(cPhysJointContact** pool, int32_t* count, int32_t capacity);
    void TestAll(cPhysJointContact** pool, int32_t* count, int32_t capacity);

    cCollGeom* m_pGeoms = nullptr;
    int32_t m_nGeoms = 0;
    int32_t m_nNextId = 0;
    cPhysJointContact m_aScratch[PAIR_CONTACTS];
    cCollDatas m_LevelData;

private:
    template <class tGeom>
    tGeom* Made();
    void TestPair(cCollGeom* a, cCollGeom* b, cPhysJointContact** pool, int32_t* count, int32_t capacity);
    void TestStatic(cCollGeom* a, cPhysJointContact** pool, int32_t* count, int32_t capacity);

    tPhysContactGeom m_aLevelScratch[LEVEL_CONTACTS];
    // The pairs (i, j), i < j in list order, whose bounds overlap, in that order.
    void FindOverlaps();

    // The list and its bounds in arrays for the pair loop, the list's positions in
    // order of their bounds' low x and the overlapping pairs, kept between steps.
    std::vector<cCollGeom*> m_Listed;
    std::vector<tAABB> m_Bounds;
    std::vector<int32_t> m_Sweep;
    std::vector<std::pair<int32_t, int32_t>> m_Overlaps, m_Found;
    std::vector<int32_t> m_OverlapStart, m_OverlapFill;
};

// A geometry made of the member geometries of its own generator, as a rag doll's
// bodies are while it is not in the world. It has no pair tests of its own.
class cCollComplex : public cCollGeom
{
public:
    cCollComplex();

    // The members' list only, without the geometry's own block.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    // The box around every member, recomputed on every call.
    const tAABB& GetBound() override;

    cCollMan m_Members;
};
