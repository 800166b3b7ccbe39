#pragma once
// The shapes through which the rigid world's bodies meet: a plane, a box, a
// sphere, a capped cylinder (a segment swept by a sphere) and a wrapper that
// places another geometry relative to its own placement.
// - placement: pointers to a position (four floats) and a rotation (three rows of
//   four, column i the local axis i), the caller's storage unless bit 0 of the
//   flags says the geometry owns it;
// - a cached world bound, valid while bit 1 is set (the contact generator clears
//   it every pass);
// - per kind a table of pair tests, all of one form: contacts written at a stride,
//   the low byte of the count word the capacity in and the number written out;
// - a 52-byte save block, then the kind's own fields.

#include <cstdint>

#include "engine/core/math/AABB.h"
#include "engine/dynamics/collide/CollBase.h"

class cCollDatas;
class cCollGeom;
class cCollMan;
class cPhysObject;
struct tPhysContactGeom;

// The one form of every pair test; a kind's tests are declared through it.
using tCollideTest = int32_t(cCollGeom* first, cCollGeom* second, tPhysContactGeom* contact, int32_t stride,
                             uint32_t* count);
using tCollideFn = tCollideTest*;

enum eCollGeomKind : int32_t
{
    COLL_GEOM_COMPLEX = 0,
    COLL_GEOM_PLANE = 1,
    COLL_GEOM_BOX = 2,
    COLL_GEOM_SPHERE = 3,
    COLL_GEOM_CYLINDER = 4,
    COLL_GEOM_TX = 5,
};

enum eCollGeomFlags : uint32_t
{
    COLL_GEOM_OWNS_PLACEMENT = 1,
    COLL_GEOM_BOUND_VALID = 2,
};

// The capacity a count word carries in, and the word with that many written.
inline int32_t ContactCapacity(uint32_t count) { return int32_t(count & 0xFFu); }
inline void SetContactCount(uint32_t* count, int32_t n) { *count = (*count & ~0xFFu) | (uint32_t(n) & 0xFFu); }
// The i-th record at that stride.
tPhysContactGeom* ContactAt(tPhysContactGeom* first, int32_t stride, int32_t i);

// In a solid shape's class among its public members: its save block, its pair
// tests, its bound, its volume and its scaling.
#define DECLARE_COLL_SHAPE_SLOTS()                   \
    int Load(cStream* stream) override;              \
    int Save(cStream* stream) override;              \
    tCollideFn GetColliderFn(int32_t kind) override; \
    const tAABB& GetBound() override;                \
    float GetVolume() override;                      \
    void Scale(float factor) override;

class cCollGeom : public cCollBase
{
public:
    static constexpr int SAVE_BYTES = 52;

    cCollGeom();

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void GetAABB(tAABB* box) override;
    virtual tCollideFn GetColliderFn(int32_t kind) { return nullptr; }
    virtual const tAABB& GetBound() { return m_Bound; }
    virtual float GetVolume() { return 0.0f; }
    virtual void Scale(float factor) {}
    // Contacts against the level's polygons and volumes in the bound, through the
    // geometry's plane test; the capacity is the count word's low byte.
    virtual int32_t TestWorld(tPhysContactGeom* contacts, int32_t stride, cCollDatas* data, uint32_t* count);
    // The level's hit cache for the bound.
    void PrepareWorldCollTest();

    void SetPos(const float* p);
    void SetRot(const float* R);
    // Column i of the rotation: the local axis i in the world.
    float Axis(int i, int k) const { return m_pRot[k * 4 + i]; }

    void (*m_pContactCallback)(void* data, tPhysContactGeom* contact) = nullptr;
    void* m_pCallbackData = nullptr;
    uint32_t m_dwFlags = 0;
    tAABB m_Bound;
    int32_t m_nType = COLL_GEOM_COMPLEX;
    float* m_pPos = nullptr;
    float* m_pRot = nullptr;
    cPhysObject* m_pBody = nullptr;
    // The id of the body the geometry was saved with, until the owner binds it.
    int32_t m_nBodyId = -1;
    cCollGeom* m_pNext = nullptr;
    uint32_t m_dwCategory = 0;
    uint32_t m_dwCollide = 1;
    uint32_t m_dwReserved = 0xFFFFFFFFu;
    int32_t m_nId = -1;
    cCollMan* m_pOwner = nullptr;

protected:
    void ResetBound();
    void GrowBound(const float* p);
};

class cCollPlane : public cCollGeom
{
public:
    static constexpr int SAVE_BYTES = cCollGeom::SAVE_BYTES + 16;

    cCollPlane();
    // Points x with (a, b, c) . x + w = 0, (a, b, c) of unit length.
    cCollPlane(float a, float b, float c, float w);

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;

    float m_Plane[4] = {};
};

class cCollBox : public cCollGeom
{
public:
    static constexpr int SAVE_BYTES = cCollGeom::SAVE_BYTES + 12;

    cCollBox();

    DECLARE_COLL_SHAPE_SLOTS()

    static tCollideTest TestBoxBox;
    static tCollideTest TestBoxPlane;

    // Full side lengths along the local axes.
    float m_vSides[3];
};

class cCollSphere : public cCollGeom
{
public:
    static constexpr int SAVE_BYTES = cCollGeom::SAVE_BYTES + 4;

    cCollSphere();

    DECLARE_COLL_SHAPE_SLOTS()

    // Normal along the plane's.
    static tCollideTest TestSpherePlane;
    // Normal from the second toward the first.
    static tCollideTest TestSphereSphere;
    // Normal from the sphere toward the box.
    static tCollideTest TestSphereBox;

    float m_fRadius = 0.0f;
};

class cCollCylinder : public cCollGeom
{
public:
    static constexpr int SAVE_BYTES = cCollGeom::SAVE_BYTES + 12;

    cCollCylinder();

    DECLARE_COLL_SHAPE_SLOTS()
    // The axis in the world; an axis id other than 0, 1 or 2 raises an error.
    void GetAxis(float* out);

    // Up to two contacts, normal along the plane's.
    static tCollideTest TestCylPlane;
    // Normal from the cylinder toward the sphere.
    static tCollideTest TestCylSph;
    // Normal from the cylinder toward the box.
    static tCollideTest TestCylBox;
    // Up to two contacts, normal from the second toward the first.
    static tCollideTest TestCylCyl;

    float m_fRadius = 0.0f;
    float m_fLength = 0.0f; // of the axis segment
    int32_t m_nAxis = 0;
};

// Places the wrapped geometry at its own placement composed with the wrapper's.
class cCollTxGeom : public cCollGeom
{
public:
    cCollTxGeom();
    // Frees the wrapped geometry's placement storage; the geometry itself stays.
    ~cCollTxGeom() override;

    const tAABB& GetBound() override;
    // Gives the geometry storage of its own for its local placement, set next.
    void SetGeometry(cCollGeom* geom);
    // The wrapped geometry's world placement from its local one and the wrapper's.
    void ComputeTransform();

    cCollGeom* m_pGeom = nullptr;

private:
    void Release();
    // The wrapped geometry's local placement, kept apart from the world one written
    // into its storage: storage that no longer holds what was written last has been
    // given a new local placement.
    float m_aLocal[16] = {};
    float m_aWritten[16] = {};
    bool m_bWritten = false;
};
