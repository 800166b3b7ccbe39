/*
 * Gives the collision shapes their placement, cached bounding boxes, records and choice of pair
 * test. A shape reads its position and rotation through pointers, which are borrowed from the
 * caller unless COLL_GEOM_OWNS_PLACEMENT is set. The plain shapes work out a bound on the first
 * GetBound and keep it under COLL_GEOM_BOUND_VALID; SetPos, SetRot and Scale leave that flag as it
 * is, so the kept box stands until the flag is cleared. cCollTxGeom wraps another shape, gives it
 * storage of its own and writes the combined placement there before asking for its bound.
 */
#include "engine/dynamics/collide/geoms/CollGeom.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/PhysContactGeom.h"
#include "engine/dynamics/solver/Quad.h"
#include "engine/dynamics/solver/SolverGeometry.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/SaveBlock.h"

using namespace physblock;
using namespace physquad;

namespace {

constexpr float EMPTY_BOUND = 9999999.0f;

// The fields whose preset is -1 and those read straight into the object.
int32_t Word(cStream* stream)
{
    return int32_t(GetWord(stream, 0xFFFFFFFFu));
}

void PutVect(cStream* stream, const tVect3& v)
{
    const float f[3] = { v.x, v.y, v.z };
    PutFloats(stream, f, 3);
}

void GetVect(cStream* stream, tVect3& v)
{
    // The current components go in first, so one that GetFloats does not write keeps its value.
    float f[3] = { v.x, v.y, v.z };
    GetFloats(stream, f, 3);
    v = tVect3(f[0], f[1], f[2]);
}

} // namespace

// stride counts bytes, not contacts, so the contacts may sit inside larger records: with a stride
// of 64, contact 2 starts 128 bytes on.
tPhysContactGeom* ContactAt(tPhysContactGeom* first, int32_t stride, int32_t i)
{
    return reinterpret_cast<tPhysContactGeom*>(reinterpret_cast<char*>(first) + ptrdiff_t(i) * stride);
}

cCollGeom::cCollGeom()
{
    ResetBound();
}

// Minimum above maximum marks the box as empty, and the first point given to GrowBound then sets
// both.
void cCollGeom::ResetBound()
{
    m_Bound = tAABB(EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND);
}

void cCollGeom::GrowBound(const float* p)
{
    tVect3& lo = m_Bound.min;
    tVect3& hi = m_Bound.max;
    lo = tVect3(std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2]));
    hi = tVect3(std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2]));
}

void cCollGeom::GetAABB(tAABB* box)
{
    *box = GetBound();
}

// Owned storage takes a copy of four floats. Otherwise only the pointer is kept, so p must outlive
// its use here, and later changes to the caller's array move the shape.
void cCollGeom::SetPos(const float* p)
{
    if (m_dwFlags & COLL_GEOM_OWNS_PLACEMENT)
        std::memcpy(m_pPos, p, 4 * sizeof(float));
    else
        m_pPos = const_cast<float*>(p);
}

// Works as SetPos does, with twelve floats: three rows of four, the fourth of each being padding.
void cCollGeom::SetRot(const float* R)
{
    if (m_dwFlags & COLL_GEOM_OWNS_PLACEMENT)
        std::memcpy(m_pRot, R, 12 * sizeof(float));
    else
        m_pRot = const_cast<float*>(R);
}

int cCollGeom::Save(cStream* stream)
{
    PutWord(stream, m_dwFlags);
    PutVect(stream, m_Bound.min);
    PutVect(stream, m_Bound.max);
    for (uint32_t word : { uint32_t(m_nType), m_dwCategory, m_dwCollide, m_dwReserved })
        PutWord(stream, word);
    // Without a body, the id it was loaded with (-1 for none).
    PutWord(stream, uint32_t(m_pBody ? m_pBody->m_nId : m_nBodyId));
    PutWord(stream, uint32_t(m_nId));
    return SAVE_BYTES;
}

// Reads the fields in the order Save writes them. The body is not linked here: only its id is
// kept, which Save writes back as long as m_pBody is null.
int cCollGeom::Load(cStream* stream)
{
    // Whether the placement storage is the geometry's own is a fact of this object,
    // not of the one saved: the pointers it would copy through are not loaded.
    const uint32_t flags = uint32_t(Word(stream));
    m_dwFlags = (flags & ~uint32_t(COLL_GEOM_OWNS_PLACEMENT)) | (m_dwFlags & COLL_GEOM_OWNS_PLACEMENT);
    GetVect(stream, m_Bound.min);
    GetVect(stream, m_Bound.max);
    m_nType = Word(stream);
    m_dwCategory = uint32_t(Word(stream));
    m_dwCollide = uint32_t(Word(stream));
    m_dwReserved = uint32_t(Word(stream));
    m_nBodyId = Word(stream);
    m_nId = Word(stream);
    return SAVE_BYTES;
}

cCollPlane::cCollPlane()
{
    m_nType = COLL_GEOM_PLANE;
}

cCollPlane::cCollPlane(float a, float b, float c, float w) : cCollPlane()
{
    m_Plane[0] = a;
    m_Plane[1] = b;
    m_Plane[2] = c;
    m_Plane[3] = w;
}

int cCollPlane::Save(cStream* stream)
{
    cCollGeom::Save(stream);
    PutFloats(stream, m_Plane, 4);
    return SAVE_BYTES;
}

int cCollPlane::Load(cStream* stream)
{
    cCollGeom::Load(stream);
    GetFloats(stream, m_Plane, 4);
    return SAVE_BYTES;
}

cCollBox::cCollBox() : m_vSides{ g_vZero.x, g_vZero.y, g_vZero.z }
{
    m_nType = COLL_GEOM_BOX;
}

int cCollBox::Save(cStream* stream)
{
    // The common part comes first in the record, and Load has to read in the same order.
    cCollGeom::Save(stream);
    PutFloats(stream, m_vSides, 3);
    return SAVE_BYTES;
}

int cCollBox::Load(cStream* stream)
{
    cCollGeom::Load(stream);
    GetFloats(stream, m_vSides, 3);
    return SAVE_BYTES;
}

// A pair is answered by one of its two shapes: a box gives null for a sphere, while the sphere
// gives TestSphereBox for a box. A null may therefore mean that the other shape has to be asked.
tCollideFn cCollBox::GetColliderFn(int32_t kind)
{
    switch (kind) {
    case COLL_GEOM_PLANE: return TestBoxPlane;
    case COLL_GEOM_BOX: return TestBoxBox;
    default: return nullptr;
    }
}

const tAABB& cCollBox::GetBound()
{
    if (m_dwFlags & COLL_GEOM_BOUND_VALID)
        return m_Bound;
    m_dwFlags |= COLL_GEOM_BOUND_VALID;
    // Corner by corner, each the centre plus the half sides along the axes in
    // turn, four floats at once; the sums of the first axes are shared.
    const tQuad rows[3] = { QLoad3(m_pRot), QLoad3(m_pRot + 4), QLoad3(m_pRot + 8) };
    tQuad axes[3], half[3][2];
    QColumnsOf(rows, axes);
    // Half a side along each axis, in both directions; index 0 is the negative one.
    for (int i = 0; i < 3; i++)
        for (int sign = 0; sign < 2; sign++)
            half[i][sign] = QMul(axes[i], QSplat((sign ? 0.5f : -0.5f) * m_vSides[i]));
    tQuad along0[2], along1[4];
    const tQuad pos = QLoad3(m_pPos);
    for (int a = 0; a < 2; a++)
        along0[a] = QAdd(pos, half[0][a]);
    for (int a = 0; a < 4; a++)
        along1[a] = QAdd(along0[a & 1], half[1][a >> 1]);
    // As GrowBound takes them: the smaller unless the new one is smaller still.
    tQuad lo = QSplat(EMPTY_BOUND), hi = QSplat(-EMPTY_BOUND);
    // The bits of corner choose the signs of the three axes: 5 is binary 101, so plus on the
    // first, minus on the second and plus on the third.
    for (int corner = 0; corner < 8; corner++) {
        const tQuad p = QAdd(along1[corner & 3], half[2][corner >> 2]);
        lo = QMin(p, lo);
        hi = QMax(p, hi);
    }
    // Four floats each because QStore writes a full quad; the fourth is not used.
    float out[2][4];
    QStore(out[0], lo);
    QStore(out[1], hi);
    m_Bound = tAABB(out[0][0], out[0][1], out[0][2], out[1][0], out[1][1], out[1][2]);
    return m_Bound;
}

float cCollBox::GetVolume()
{
    return ComputeBoxVolume(m_vSides[0], m_vSides[1], m_vSides[2]);
}

void cCollBox::Scale(float factor)
{
    for (float& side : m_vSides)
        side *= factor;
}

cCollSphere::cCollSphere()
{
    m_nType = COLL_GEOM_SPHERE;
}

int cCollSphere::Save(cStream* stream)
{
    cCollGeom::Save(stream);
    PutFloat(stream, m_fRadius);
    return SAVE_BYTES;
}

int cCollSphere::Load(cStream* stream)
{
    cCollGeom::Load(stream);
    m_fRadius = GetFloat(stream, 0.0f);
    return SAVE_BYTES;
}

tCollideFn cCollSphere::GetColliderFn(int32_t kind)
{
    switch (kind) {
    case COLL_GEOM_PLANE: return TestSpherePlane;
    case COLL_GEOM_BOX: return TestSphereBox;
    case COLL_GEOM_SPHERE: return TestSphereSphere;
    default: return nullptr;
    }
}

const tAABB& cCollSphere::GetBound()
{
    if (m_dwFlags & COLL_GEOM_BOUND_VALID)
        return m_Bound;
    m_dwFlags |= COLL_GEOM_BOUND_VALID;
    m_Bound = tAABB(tVect3(m_pPos[0], m_pPos[1], m_pPos[2]), m_fRadius, m_fRadius, m_fRadius);
    return m_Bound;
}

float cCollSphere::GetVolume()
{
    return ComputeSphereVolume(m_fRadius);
}

void cCollSphere::Scale(float factor)
{
    m_fRadius *= factor;
}

cCollCylinder::cCollCylinder()
{
    m_nType = COLL_GEOM_CYLINDER;
}

int cCollCylinder::Save(cStream* stream)
{
    cCollGeom::Save(stream);
    PutFloat(stream, m_fRadius);
    PutFloat(stream, m_fLength);
    PutWord(stream, uint32_t(m_nAxis));
    return SAVE_BYTES;
}

int cCollCylinder::Load(cStream* stream)
{
    cCollGeom::Load(stream);
    m_fRadius = GetFloat(stream, 0.0f);
    m_fLength = GetFloat(stream, 0.0f);
    m_nAxis = Word(stream);
    return SAVE_BYTES;
}

tCollideFn cCollCylinder::GetColliderFn(int32_t kind)
{
    switch (kind) {
    case COLL_GEOM_PLANE: return TestCylPlane;
    case COLL_GEOM_BOX: return TestCylBox;
    case COLL_GEOM_SPHERE: return TestCylSph;
    case COLL_GEOM_CYLINDER: return TestCylCyl;
    default: return nullptr;
    }
}

void cCollCylinder::GetAxis(float* out)
{
    guard(cCollCylinder::GetAxis);
    // Checked before the index reaches Axis. A loaded axis is covered too, as Load stores the word
    // without checking it.
    if (m_nAxis < 0 || m_nAxis > 2)
        error_exit(CH_SYSTEM, "Invalid cylinder axis id ()\n");
    for (int k = 0; k < 3; k++)
        out[k] = Axis(m_nAxis, k);
    unguard;
}

const tAABB& cCollCylinder::GetBound()
{
    if (m_dwFlags & COLL_GEOM_BOUND_VALID)
        return m_Bound;
    float a[3];
    // Fetched before the bound is reset, so a bad axis raises its error with the old bound still
    // in place.
    GetAxis(a);
    ResetBound();
    const float half = 0.5f * m_fLength;
    for (float sign : { -1.0f, 1.0f }) {
        for (float r : { -m_fRadius, m_fRadius }) {
            float p[3];
            for (int k = 0; k < 3; k++)
                p[k] = m_pPos[k] + sign * half * a[k] + r;
            GrowBound(p);
        }
    }
    m_dwFlags |= COLL_GEOM_BOUND_VALID;
    return m_Bound;
}

float cCollCylinder::GetVolume()
{
    return ComputeCylinderVolume(m_fRadius, m_fLength);
}

void cCollCylinder::Scale(float factor)
{
    m_fRadius *= factor;
    m_fLength *= factor;
}

cCollTxGeom::cCollTxGeom()
{
    m_nType = COLL_GEOM_TX;
}

// Release looks into the wrapped geometry, so that must still exist here, or have been taken out
// with SetGeometry(nullptr) before.
cCollTxGeom::~cCollTxGeom()
{
    Release();
}

// Frees only the placement arrays, not the geometry. Clearing the flag returns the shape to
// borrowed pointers, which are null until SetPos and SetRot are called.
void cCollTxGeom::Release()
{
    if (!m_pGeom || !(m_pGeom->m_dwFlags & COLL_GEOM_OWNS_PLACEMENT))
        return;
    delete[] m_pGeom->m_pPos;
    delete[] m_pGeom->m_pRot;
    m_pGeom->m_pPos = m_pGeom->m_pRot = nullptr;
    m_pGeom->m_dwFlags &= ~uint32_t(COLL_GEOM_OWNS_PLACEMENT);
}

// The geometry starts at the origin with the identity rotation; a placement it borrowed before is
// not copied. Setting the same geometry again frees its arrays first and so also starts it afresh.
// One that already owns its storage keeps it.
void cCollTxGeom::SetGeometry(cCollGeom* geom)
{
    guard(cCollTxGeom::SetGeometry);
    Release();
    m_pGeom = geom;
    // Makes the next ComputeTransform take whatever the storage then holds as the local placement.
    m_bWritten = false;
    if (!geom)
        return;
    if (!(geom->m_dwFlags & COLL_GEOM_OWNS_PLACEMENT)) {
        geom->m_pPos = new float[4]();
        geom->m_pRot = new float[12]{ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
        geom->m_dwFlags |= COLL_GEOM_OWNS_PLACEMENT;
    }
    unguard;
}

// The geometry's arrays serve as input and output: SetPos and SetRot put the local placement
// there, and this replaces it with the world one. m_aLocal keeps the local values, so repeated
// calls do not add up: local x 1 under a wrapper at x 10 gives 11 each time, not 21 on the second
// call.
void cCollTxGeom::ComputeTransform()
{
    cCollGeom* g = m_pGeom;
    if (!g)
        return;
    float* pos = g->m_pPos;
    float* rot = g->m_pRot;
    // Storage that differs from the last output has been set from outside, so position and
    // rotation are taken over together as the new local placement. The sizes are bytes: four
    // floats and twelve.
    if (!m_bWritten || std::memcmp(pos, m_aWritten, 16) != 0 || std::memcmp(rot, m_aWritten + 4, 48) != 0) {
        std::memcpy(m_aLocal, pos, 16);
        std::memcpy(m_aLocal + 4, rot, 48);
    }
    const float* p = m_aLocal;
    const float* Rw = m_aLocal + 4;
    const float* t = m_pPos;
    const float* R = m_pRot;
    // World position is t + R * p and world rotation R * Rw. The inputs come from m_aLocal, so
    // writing pos and rot in place does not disturb the sums.
    for (int i = 0; i < 3; i++) {
        pos[i] = t[i] + R[i * 4] * p[0] + R[i * 4 + 1] * p[1] + R[i * 4 + 2] * p[2];
        for (int j = 0; j < 3; j++)
            rot[i * 4 + j] = R[i * 4] * Rw[j] + R[i * 4 + 1] * Rw[4 + j] + R[i * 4 + 2] * Rw[8 + j];
        rot[i * 4 + 3] = 0.0f;
    }
    pos[3] = p[3];
    // Kept bit for bit, padding included, as the comparison above covers all sixteen floats.
    std::memcpy(m_aWritten, pos, 16);
    std::memcpy(m_aWritten + 4, rot, 48);
    m_bWritten = true;
}

const tAABB& cCollTxGeom::GetBound()
{
    // Without a geometry, the wrapper's own bound: empty.
    if (!m_pGeom)
        return m_Bound;
    // The wrapped shape works out its bound from its own arrays, so the world placement has to be
    // in them first.
    ComputeTransform();
    return m_pGeom->GetBound();
}
