// The rigid world's mass, body, bone-body and joint records: the first byte picks
// the loader; what was loaded is saved, loaded again (it must come back byte for
// byte), stepped and turned into its rows.

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "RigidRecords.h"
#include "engine/core/io/ByteStream.h"
#include "engine/dynamics/world/PhysMass.h"
#include "engine/dynamics/world/PhysObject.h"

namespace {

template <class T>
std::string Saved(T& record)
{
    cByteStream stream;
    record.Save(&stream);
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.GetSize()));
}

// Loads the record, then checks that its save reads back as it was written.
template <class T>
void RoundTrip(T& record, T& again, const uint8_t* data, size_t size)
{
    cByteStream input;
    input.InternalWrite(static_cast<int>(size), data);
    input.Rewind();
    record.Load(&input);
    const std::string first = Saved(record);
    cByteStream copy;
    copy.InternalWrite(static_cast<int>(first.size()), first.data());
    copy.Rewind();
    again.Load(&copy);
    if (Saved(again) != first)
        abort();
}

void Exercise(cPhysObject& body)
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t kind = data[0] % fuzz::RIGID_KINDS;
    data++;
    size--;
    fuzz::Load([&] {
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
            Exercise(again);
            break;
        }
        case fuzz::RIGID_BONE: {
            cPhysObjectBone bone, again;
            RoundTrip(bone, again, data, size);
            Exercise(again);
            break;
        }
        default: {
            // The bodies outlive the joints, whose destructors unlink them.
            cPhysObject a, b;
            fuzz::cRigidJoint joint, again;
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
            float j[4][4] = {}, rhs = 0, cfm = 0.001f, lo = -Infinity, hi = Infinity;
            int32_t findex = -1;
            tPhysJointExtInfo rows = { 33.3f, 0.2f, j[0], j[1], j[2], j[3], 4, &rhs, &cfm, &lo, &hi, &findex };
            if (count.m_nRows > 0)
                again.GetExtInfo(&rows);
            fuzz::Keep(rhs + lo + hi + a.m_vTorque[0] + b.m_vTorque[0]);
            break;
        }
        }
    });
    return 0;
}
