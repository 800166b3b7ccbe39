/*
 * Supplies what the joints share: the body pair, an orthonormal working frame, field transfer for
 * the records and rotation helpers. The FILE forms of Load and Save wrap the file in a temporary
 * stream and call the virtual stream forms, so a joint that overrides only those handles both.
 */
#include "engine/physics/constraint/Constraint.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <initializer_list>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/core/math/Matrix.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/FileStream.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/object/PhysicsObject.h"

cConstraint::cConstraint()
{
    Mat33Copy(m_mFrame, g_mIdentity33);
}

void cConstraint::SetBodies(cPhysicsObject* first, cPhysicsObject* second)
{
    m_pFirst = first;
    m_pSecond = second;
    for (cPhysicsObject* object : { first, second })
        if (Present(object))
            object->m_pBody->m_dwFlags |= PHYS_KEEP_SPEEDS;
}

int cConstraint::Load(FILE* file)
{
    cFileStream stream(file);
    return Load(&stream);
}

int cConstraint::Save(FILE* file)
{
    cFileStream stream(file);
    return Save(&stream);
}

bool cConstraint::HasRequiredBodies() const
{
    return Present(m_pFirst);
}

void cConstraint::SetFrame(const tVect3& side, const tVect3& normal, float least, const float* otherwise)
{
    // The negated test also sends a NaN length to the fallback matrix.
    if (!(Length(side) > least)) {
        Mat33Copy(m_mFrame, otherwise);
        return;
    }
    const tVect3 q = Unit(side);
    // The rows are orthonormal only if the normal is already unit and at right angles to the side;
    // neither is checked here.
    const tVect3 r = Unit(VecCross(normal, q));
    const float frame[9] = { q.x, q.y, q.z, r.x, r.y, r.z, normal.x, normal.y, normal.z };
    Mat33Copy(m_mFrame, frame);
}

bool cConstraint::Present(const cPhysicsObject* object)
{
    return object && object->m_pBody;
}

void PutField(cStream* stream, const void* field, int size)
{
    StreamWrite(stream, field, size);
}

void GetField(cStream* stream, void* field, int size, const char* function)
{
    if (!StreamRead(stream, field, size))
        error_exit_in(function, CH_PHYS,
                      "Couldn't load structure 0x%" PRIXPTR " with size %d from Stream 0x%" PRIXPTR " at position %d\n",
                      reinterpret_cast<uintptr_t>(field), size, reinterpret_cast<uintptr_t>(stream), stream->GetPos());
}

float AcosDeg(float cosine)
{
    // Rounding can give two unit vectors a dot product such as 1.0000001, for which acos returns
    // NaN; clamped, it gives 0 degrees.
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * RAD2DEG;
}

tVect3 RotatedAbout(const tVect3& point, const tVect3& centre, const tVect3& direction, float degrees)
{
    const tVect3 k = Unit(direction);
    if (Length(k) == 0.0f)
        return point;
    const float radians = degrees * DEG2RAD;
    const float c = std::cos(radians), s = std::sin(radians);
    const tVect3 r = VecDiff(point, centre);
    // Rodrigues' formula. Turning r = (1, 0, 0) by 90 degrees about Z has c = 0 and s = 1, which
    // leaves k x r = (0, 1, 0).
    const tVect3 turned =
        VecSum(VecSum(VecTimes(r, c), VecTimes(VecCross(k, r), s)), VecTimes(k, VecDot(k, r) * (1.0f - c)));
    return VecSum(centre, turned);
}
