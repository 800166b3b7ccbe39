// The physics object's dimensions, volume and geometric record, and its part in
// collision solving.

#include "engine/physics/object/PhysicsObject.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/GeomObject.h"
#include "engine/physics/body/PhysCilinder.h"
#include "engine/physics/body/PhysParalelipiped.h"
#include "engine/physics/body/PhysSphere.h"
#include "engine/physics/manager/PhysManager.h"

namespace {

// 8 pi and 32 pi / 3: the volumes from half sizes.
constexpr float CYLINDER_VOLUME = 25.132742f;
constexpr float SPHERE_VOLUME = 33.510323f;

} // namespace

void cPhysicsObject::SetDimensions(const tVect3& d)
{
    guard(cPhysicsObject::SetDimensions);
    // An all-zero vector changes nothing; a single zero component is allowed, as it selects a
    // shape below.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        return;
    m_vDimensions = d;
    // Types 2, 8 and 9 take their shape from the zero components, with y tested first: (0.5, 0, 0)
    // is a sphere, (0.4, 0.9, 0) a cylinder and (0.4, 0.9, 0.4) a box. Types 4, 5 and 6 have a
    // fixed shape and resize the body itself. If the body is not of the expected class, the
    // geometric type stays, though the dimensions are already stored.
    switch (m_iType) {
    case 2:
    case 8:
    case 9:
        m_iGeometricType = d.y == 0.0f ? GEOM_SPHERE : (d.z == 0.0f ? GEOM_CYLINDER : GEOM_BOX);
        break;
    case 4:
        if (auto* box = dynamic_cast<cPhysParalelipiped*>(m_pBody)) {
            box->m_fSizeX = d.x;
            box->m_fSizeY = d.y;
            box->m_fSizeZ = d.z;
            box->Init();
            m_iGeometricType = GEOM_BOX;
        }
        break;
    case 5:
        if (auto* cylinder = dynamic_cast<cPhysCilinder*>(m_pBody)) {
            cylinder->m_fRadius = d.x;
            cylinder->m_fHeight = d.y;
            cylinder->Init();
            m_iGeometricType = GEOM_CYLINDER;
        }
        break;
    case 6:
        if (auto* sphere = dynamic_cast<cPhysSphere*>(m_pBody)) {
            sphere->m_fRadius = d.x;
            sphere->Init();
            m_iGeometricType = GEOM_SPHERE;
        }
        break;
    default:
        break;
    }
    // This comes last because it works by the geometric type chosen above.
    ModifyBBox(m_vDimensions);
    unguard;
}

void cPhysicsObject::SetDimensions(float x, float y, float z)
{
    guard(cPhysicsObject::SetDimensions1);
    SetDimensions(tVect3(x, y, z));
    // The object is activated even when the call above refused an all-zero size.
    ForceActivateObject();
    unguard;
}

void cPhysicsObject::ModifyBBox(const tVect3& d)
{
    guard(cPhysicsObject::ModifyBBox);
    // Dimensions with a length below about 0.032, the root of 0.001, leave the volume and the
    // record as they were.
    if (VecLengthSq(&d) < 0.001f)
        return;
    // The record is written only when it is of the object's geometric type: a shape
    // of another kind has other fields.
    tGeomObject* record = nullptr;
    if (m_pPhysManager && m_pBody) {
        record = m_pPhysManager->GetGeomObject(m_pBody->m_nObjIndex);
        if (record && (record->m_nType != m_iGeometricType || !record->m_pShape))
            record = nullptr;
    }
    switch (m_iGeometricType) {
    case GEOM_BOX:
        // The dimensions are half sizes, hence 8 = 2 * 2 * 2: (0.5, 1, 2) gives a volume of 8.
        m_fVolume = 8.0f * d.x * d.y * d.z;
        if (record)
            static_cast<tOOBB*>(record->m_pShape)->m_vExtents = d;
        break;
    case GEOM_CYLINDER:
        m_fVolume = CYLINDER_VOLUME * d.x * d.x * d.y;
        if (record) {
            auto* cylinder = static_cast<tCylinder*>(record->m_pShape);
            cylinder->m_fRadius = d.x;
            cylinder->m_fHalfLength = d.y;
        }
        break;
    case GEOM_SPHERE:
        m_fVolume = SPHERE_VOLUME * d.x * d.x * d.x;
        if (record)
            static_cast<tSphere*>(record->m_pShape)->m_fRadius = d.x;
        break;
    default:
        m_fVolume = 1.0f;
        break;
    }
    unguard;
}

void cPhysicsObject::GetBBox(tVect3& out)
{
    guard(cPhysicsObject::GetBBox);
    // The body's own sizes where it is of the shape's class; a mover keeps the
    // dimensions that chose its shape.
    const tVect3& d = m_vDimensions;
    // The result holds half sizes along the body's axes, which GetDebugBox uses as the extents of
    // its box. A cylinder lies along y, so its radius fills x and z; a type that is none of the
    // three gives a zero box.
    switch (m_iGeometricType) {
    case GEOM_BOX:
        if (auto* box = dynamic_cast<cPhysParalelipiped*>(m_pBody))
            VecSet(&out, box->m_fSizeX, box->m_fSizeY, box->m_fSizeZ);
        else
            out = d;
        break;
    case GEOM_CYLINDER:
        if (auto* cylinder = dynamic_cast<cPhysCilinder*>(m_pBody))
            VecSet(&out, cylinder->m_fRadius, cylinder->m_fHeight, cylinder->m_fRadius);
        else
            VecSet(&out, d.x, d.y, d.x);
        break;
    case GEOM_SPHERE:
        if (auto* sphere = dynamic_cast<cPhysSphere*>(m_pBody))
            VecSet(&out, sphere->m_fRadius, sphere->m_fRadius, sphere->m_fRadius);
        else
            VecSet(&out, d.x, d.x, d.x);
        break;
    default:
        out = g_vZero;
        break;
    }
    unguard;
}

tVect3& cPhysicsObject::SolveColisions(tVect3& result, cPhysicsObject* other, tColisionData* contact,
                                       const tVect3* surfaceSpeed)
{
    guard(cPhysicsObject::SolveColisions);
    result = g_vZero;
    // 0.04 is a length of 0.2 squared. A normal shorter than that, or a negative depth, solves
    // nothing and returns zero.
    if (contact->m_fDepth < 0.0f || VecLengthSq(&contact->m_vNormal) < 0.04f)
        return result;
    const tVect3& speed = surfaceSpeed ? *surfaceSpeed : g_vZero;
    // Without another object, the body is solved against a null partner. With one, a pair that
    // ValidateColisionResult refuses is not solved, yet the push below is still returned.
    if (!other) {
        m_pBody->SolveColisions(nullptr, contact, speed);
    } else if (other->m_pBody && ValidateColisionResult(contact, this, other)) {
        // The object with the lower priority solves the contact; on a tie it is this one. When the
        // other solves, the normal is reversed to suit its side.
        if (other->GetColisionSolvePriority() < GetColisionSolvePriority()) {
            // The reversal is made in the caller's contact and is not undone, so the result below
            // follows the reversed normal.
            VectNegate(&contact->m_vNormal, &contact->m_vNormal);
            other->m_pBody->SolveColisions(m_pBody, contact, speed);
        } else {
            m_pBody->SolveColisions(other->m_pBody, contact, speed);
        }
    }
    VecScaleTo(&result, &contact->m_vNormal, contact->m_fDepth);
    return result;
    unguard;
}
