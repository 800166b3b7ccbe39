// The rigid world's mass, body, bone-body and joint records: the first byte picks
// the loader; what was loaded is saved, loaded again (it must come back byte for
// byte), stepped and turned into its rows.

#include <cstdlib>

#include "FuzzTarget.h"
#include "Records.h"
#include "RigidRecords.h"
#include "engine/dynamics/joints/PhysJointAngMot.h"
#include "engine/dynamics/joints/PhysJointBS.h"
#include "engine/dynamics/joints/PhysJointCarWheel.h"
#include "engine/dynamics/joints/PhysJointContact.h"
#include "engine/dynamics/joints/PhysJointLinear.h"
#include "engine/dynamics/world/PhysMass.h"
#include "engine/dynamics/world/PhysObject.h"

namespace {

// Loads the record, then checks that its save reads back as it was written.
template <class T>
void RoundTrip(T& record, T& again, const uint8_t* data, size_t size)
{
    fuzz::Fill(record, data, size);
    fuzz::ReloadSame(record, again);
}

void ExerciseBody(cPhysObject& body)
{
    body.SetMass(body.m_Mass);
    for (int step = 0; step < 3; step++) {
        const tVect3 f(1, 2, 3), p(0.5f, 0, -1);
        body.AddForceRelAtPosRel(&f, &p);
        body.MoveAndRotate(0.03f);
        fuzz::Keep(body.GetPosition()->x + body.GetOrientation()[4]);
    }
    fuzz::Keep(body.m_Mass.IsValid());
}

// Loads the joint, attaches it to two bodies, one of them turning, and has it
// count and write its rows.
template <class T>
void ExerciseJoint(const uint8_t* data, size_t size)
{
    // The bodies outlive the joints, whose destructors unlink them.
    cPhysObject a, b;
    T joint, again;
    RoundTrip(joint, again, data, size);
    const tVect3 spin(0, 3, 0);
    a.SetAngularSpeed(&spin);
    a.MoveAndRotate(0.1f);
    again.SetBodies(&a, &b);
    float axes[2][4], anchors[2][4];
    again.SetAxes(1.0f, -2.0f, 0.5f, axes[0], axes[1]);
    again.SetAnchors(1, 2, 3, anchors[0], anchors[1]);
    tPhysJointInfo count;
    again.GetInfo(&count);
    constexpr int kRows = 6, kSkip = 4;
    if (count.m_nRows < 0 || count.m_nRows > kRows)
        abort();
    float j[4][kRows * kSkip] = {}, rhs[kRows] = {}, cfm[kRows], lo[kRows], hi[kRows];
    int32_t findex[kRows];
    for (int r = 0; r < kRows; r++) {
        cfm[r] = 0.001f;
        lo[r] = -Infinity;
        hi[r] = Infinity;
        findex[r] = -1;
    }
    tPhysJointExtInfo rows = { 33.3f, 0.2f, j[0], j[1], j[2], j[3], kSkip, rhs, cfm, lo, hi, findex };
    if (count.m_nRows > 0)
        again.GetExtInfo(&rows);
    // Nothing may land beyond the rows counted.
    for (int r = count.m_nRows; r < kRows; r++)
        for (int m = 0; m < 4; m++)
            for (int i = 0; i < kSkip; i++)
                if (j[m][r * kSkip + i] != 0.0f)
                    abort();
    fuzz::Keep(rhs[0] + lo[0] + hi[0] + a.m_vTorque[0] + b.m_vTorque[0]);
}

} // namespace

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const uint8_t kind = data[0] % fuzz::RIGID_KINDS;
    data++;
    size--;
    switch (kind) {
    case fuzz::RIGID_MASS: {
        cPhysMass mass, again;
        RoundTrip(mass, again, data, size);
        fuzz::Keep(again.IsValid());
        break;
    }
    case fuzz::RIGID_BODY: {
        cPhysObject body, again;
        RoundTrip(body, again, data, size);
        ExerciseBody(again);
        break;
    }
    case fuzz::RIGID_BONE: {
        cPhysObjectBone bone, again;
        RoundTrip(bone, again, data, size);
        ExerciseBody(again);
        break;
    }
    case fuzz::RIGID_JOINT: ExerciseJoint<fuzz::cRigidJoint>(data, size); break;
    case fuzz::RIGID_CONTACT: ExerciseJoint<cPhysJointContact>(data, size); break;
    case fuzz::RIGID_BS: ExerciseJoint<cPhysJointBS>(data, size); break;
    case fuzz::RIGID_HINGE: ExerciseJoint<cPhysJointHinge>(data, size); break;
    case fuzz::RIGID_UNIVERSAL: ExerciseJoint<cPhysJointUniversal>(data, size); break;
    case fuzz::RIGID_LINEAR: ExerciseJoint<cPhysJointLinear>(data, size); break;
    case fuzz::RIGID_ANGMOT: ExerciseJoint<cPhysJointAngMot>(data, size); break;
    default: ExerciseJoint<cPhysJointCarWheel>(data, size); break;
    }
}
