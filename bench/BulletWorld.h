#pragma once
// The peer benchmarks' Bullet world: its collision configuration, dispatcher,
// broadphase and solver with the world over them, gravity along -y.

#include <btBulletDynamicsCommon.h>

namespace bench {

struct cBulletWorld
{
    cBulletWorld(float gravity, int iterations)
    {
        m_World.setGravity(btVector3(0.0f, -gravity, 0.0f));
        m_World.getSolverInfo().m_numIterations = iterations;
    }

    btDefaultCollisionConfiguration m_Config;
    btCollisionDispatcher m_Dispatcher{ &m_Config };
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World{ &m_Dispatcher, &m_Broadphase, &m_Solver, &m_Config };
};

} // namespace bench
