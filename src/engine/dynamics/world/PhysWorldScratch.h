#pragma once
// The working arrays of the world's step, kept between steps so that a warm step
// allocates nothing; sized by cPhysWorld::Reserve.

#include <cstdint>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/dynamics/joints/PhysJoint.h"
#include "engine/dynamics/solver/DenseMatrix.h"
#include "engine/dynamics/solver/LCP.h"
#include "engine/dynamics/world/PhysWorld.h"

// What the group step keeps per body, indexed by the body's tag: the force and
// torque saved at its start and the body inertia as its three columns.
struct tPhysBodyScratch
{
    float m_vForce[4];
    float m_vTorque[4];
    float m_mICols[3][4];
};

// A body as the group step's joints solve against it, the group's side by side in
// one array: the forces of the sub-step so far, the velocities, and the inverse
// mass and world inverse inertia (as three columns). The body's own velocities
// follow these at each sub-step's end, for the joints' rows and the move.
struct alignas(16) tPhysFlatBody
{
    float m_vForce[4];
    float m_vTorque[4];
    float m_vLinVel[4];
    float m_vAngVel[4];
    float m_mInvICols[3][4];
    float m_fInvMass;
};

// What the island step keeps per body: world inertia and its inverse, the constraint
// force (force, spare, torque, spare) and the unconstrained velocity term.
struct tIslandBody
{
    float m_mI[3][4];
    float m_mInvI[3][4];
    float m_afForce[8];
    float m_afTerm[8];
};

// A joint of the fast step with its present bodies and their inverse inertia, as
// the step's start finds them.
struct tFastJoint
{
    cPhysJoint* m_pJoint;
    int32_t m_nIndex;
    tPhysFlatBody* m_apBody[2];
    const float* m_apInvI[2];
    // A contact writes its rows whole, spare entries 0.
    bool m_bWholeRows;
};

struct cPhysWorld::tScratch
{
    std::vector<cPhysObject*> m_Bodies;
    std::vector<cPhysJoint*> m_Joints;
    std::vector<cPhysJoint*> m_Group;
    std::vector<tPhysJointInfo> m_Info;
    std::vector<int32_t> m_Offset;
    std::vector<tPhysJointExtInfo> m_Ext;
    std::vector<float> m_Target, m_Cfm, m_Lo, m_Hi;
    std::vector<int32_t> m_FrictionIdx;
    std::vector<float> m_J;
    std::vector<tPhysBodyScratch> m_BodyState;
    std::vector<tPhysFlatBody> m_Flat;
    std::vector<tFastJoint> m_Fast;
    // The island step's: a stack of bodies, the bodies, and the system of at most
    // MAX_LCP_ROWS rows.
    std::vector<cPhysObject*> m_Stack;
    std::vector<tIslandBody> m_Island;
    std::vector<float> m_JinvM, m_A, m_Rhs, m_Lambda, m_W;
    tLCPScratch m_LCP;
    int32_t m_nSystemRows = 0;

    // The first m rows as they stand before the joints write theirs: no target,
    // the world's mixing, unbounded and no friction row.
    void ResetRows(int32_t m, float cfm)
    {
        for (int32_t i = 0; i < m; i++) {
            m_Target[size_t(i)] = 0.0f;
            m_Cfm[size_t(i)] = cfm;
            m_Lo[size_t(i)] = -Infinity;
            m_Hi[size_t(i)] = Infinity;
            m_FrictionIdx[size_t(i)] = -1;
        }
    }

    void ReserveSystem(int32_t rows)
    {
        rows = rows < MAX_LCP_ROWS ? rows : MAX_LCP_ROWS;
        if (rows <= m_nSystemRows)
            return;
        const size_t n = size_t(rows);
        m_JinvM.resize(n * 16);
        m_A.resize(n * size_t(MatrixSkip(rows)));
        for (std::vector<float>* v : { &m_Rhs, &m_Lambda, &m_W })
            v->resize(n);
        m_LCP.Reserve(rows);
        m_nSystemRows = rows;
    }

    void Reserve(int32_t bodies, int32_t joints)
    {
        if (bodies > int32_t(m_Bodies.size())) {
            m_Bodies.resize(size_t(bodies));
            m_BodyState.resize(size_t(bodies));
            m_Flat.resize(size_t(bodies));
            m_Stack.resize(size_t(bodies));
            m_Island.resize(size_t(bodies));
        }
        if (joints > int32_t(m_Joints.size())) {
            const size_t n = size_t(joints), rows = n * size_t(MAX_JOINT_ROWS);
            m_Joints.resize(n);
            m_Group.resize(n);
            m_Info.resize(n);
            m_Offset.resize(n);
            m_Ext.resize(n);
            m_Fast.resize(n);
            for (std::vector<float>* v : { &m_Target, &m_Cfm, &m_Lo, &m_Hi })
                v->resize(rows);
            m_FrictionIdx.resize(rows);
            m_J.resize(rows * 16);
            ReserveSystem(int32_t(rows));
        }
    }
};
