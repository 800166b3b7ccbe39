/*
 * Keeps a joint linked to its bodies and turns world directions and points into body-frame ones.
 * The two nodes live inside the joint and are threaded crosswise through the bodies' joint lists,
 * so they must be unlinked before the joint's memory goes. Attach the bodies before setting axes
 * or anchors, because the conversion uses the pose each body has at that moment. Saving and
 * loading pass through the base header first and the limit unit second.
 */
#include "engine/dynamics/joints/PhysJoint.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/joints/JointRows.h"
#include "engine/dynamics/joints/PhysJointLimit.h"
#include "engine/dynamics/world/PhysObject.h"

using physjoint::ToBody;

namespace {

// Unlinks the first node of the joint from the body's list.
void Unlink(cPhysObject* body, const cPhysJoint* joint)
{
    // Walking the links rather than the nodes lets the head of the list be removed like any other
    // node.
    for (tPhysJointNode** link = &body->m_pJointList; *link; link = &(*link)->m_pNext) {
        if ((*link)->m_pJoint == joint) {
            *link = (*link)->m_pNext;
            // One node per call: a body at both ends has two nodes of this joint in its list, and
            // RemoveReferences calls once for each end.
            return;
        }
    }
}

} // namespace

cPhysJoint::cPhysJoint()
    : m_aNodes{ { this, nullptr, nullptr }, { this, nullptr, nullptr } },
      m_pLimit(new cPhysJointLimit(this))
{
}

cPhysJoint::~cPhysJoint()
{
    // The bodies' lists point at nodes stored in this object, so they have to let go before it is
    // destroyed.
    RemoveReferences();
    delete m_pLimit;
}

void cPhysJoint::SetBodies(cPhysObject* body1, cPhysObject* body2)
{
    guard(cPhysJoint::SetBodies);
    m_aNodes[0].m_pBody = body1;
    m_aNodes[1].m_pBody = body2;
    // Body 1's list receives the node that names body 2, so walking it leads to the neighbour.
    // With body 1 alone that node is still linked, and its null body stands for the fixed world.
    if (body1) {
        m_aNodes[1].m_pNext = body1->m_pJointList;
        body1->m_pJointList = &m_aNodes[1];
    }
    if (body2) {
        m_aNodes[0].m_pNext = body2->m_pJointList;
        body2->m_pJointList = &m_aNodes[0];
    }
    unguard;
}

void cPhysJoint::RemoveReferences()
{
    guard(cPhysJoint::RemoveReferences);
    // Both nodes are unlinked before either is cleared. Node 0 sits in body 2's list, so clearing
    // its next pointer while it is still linked would cut off the rest of that list.
    for (tPhysJointNode& node : m_aNodes)
        if (node.m_pBody)
            Unlink(node.m_pBody, this);
    for (tPhysJointNode& node : m_aNodes) {
        node.m_pBody = nullptr;
        node.m_pNext = nullptr;
    }
    unguard;
}

void cPhysJoint::SetLimitParam(int32_t param, float value)
{
    guard(cPhysJoint::SetLimitParam);
    if (m_pLimit)
        m_pLimit->SetParam(param, value);
    unguard;
}

void cPhysJoint::GetLimitParam(int32_t param, float* value)
{
    guard(cPhysJoint::GetLimitParam);
    if (m_pLimit)
        *value = m_pLimit->GetParam(param);
    unguard;
}

void cPhysJoint::GetLimit(int32_t index, cPhysJointLimit** limit)
{
    *limit = index == 0 ? m_pLimit : nullptr;
}

void cPhysJoint::SetAxes(float x, float y, float z, float* axis1, float* axis2)
{
    guard(cPhysJoint::SetAxes);
    cPhysObject* body1 = Body1();
    cPhysObject* body2 = Body2();
    // Without body 1 there is no frame to convert into: only the spare float is written.
    if (!body1) {
        axis1[3] = 0.0f;
        return;
    }
    // Normalised through its largest component, which cannot overflow or vanish.
    const float v[3] = { x, y, z };
    float q[3];
    physjoint::Normalise(v, q);
    ToBody(body1, q, axis1);
    if (axis2) {
        if (body2) {
            ToBody(body2, q, axis2);
        } else {
            axis2[0] = x;
            axis2[1] = y;
            axis2[2] = z;
        }
        axis2[3] = 0.0f;
    }
    axis1[3] = 0.0f;
    unguard;
}

void cPhysJoint::SetAnchors(float x, float y, float z, float* anchor1, float* anchor2)
{
    guard(cPhysJoint::SetAnchors);
    cPhysObject* body1 = Body1();
    cPhysObject* body2 = Body2();
    anchor1[3] = 0.0f;
    anchor2[3] = 0.0f;
    if (!body1)
        return;
    const float p[3] = { x, y, z };
    // The arm from the body's centre is turned into its frame. For an unrotated body at (10, 0,
    // 0), the point (12, 0, 0) becomes the anchor (2, 0, 0).
    const float d1[3] = { x - body1->m_vPos[0], y - body1->m_vPos[1], z - body1->m_vPos[2] };
    ToBody(body1, d1, anchor1);
    if (body2) {
        const float d2[3] = { x - body2->m_vPos[0], y - body2->m_vPos[1], z - body2->m_vPos[2] };
        ToBody(body2, d2, anchor2);
    } else {
        for (int i = 0; i < 3; i++)
            anchor2[i] = p[i];
    }
    unguard;
}

int cPhysJoint::Save(cStream* stream)
{
    guard(cPhysJoint::Save);
    const int header = cPhysicsBase::Save(stream);
    // Load reads in this same order; the sum is the byte count that derived joints add to.
    return header + m_pLimit->Save(stream);
    unguard;
}

int cPhysJoint::Load(cStream* stream)
{
    guard(cPhysJoint::Load);
    const int header = cPhysicsBase::Load(stream);
    return header + m_pLimit->Load(stream);
    unguard;
}
