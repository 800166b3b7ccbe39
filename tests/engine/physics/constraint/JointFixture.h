#pragma once
// Bodies for the joint tests: boxes placed where asked, and a manager that steps them
// under gravity.

#include <gtest/gtest.h>
#include <memory>

#include "engine/physics/WorldConstants.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/constraint/Joint.h"
#include "engine/physics/constraint/JointMath.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/object/PhysicsObject.h"

namespace test {

inline void ExpectNearVec(const tVect3& v, const tVect3& expected, float tolerance, const char* what = "")
{
    EXPECT_NEAR(v.x, expected.x, tolerance) << what;
    EXPECT_NEAR(v.y, expected.y, tolerance) << what;
    EXPECT_NEAR(v.z, expected.z, tolerance) << what;
}

// A movable unit box at the position, owned by the caller.
inline std::unique_ptr<cPhysicsObject> JointBox(const tVect3& position, float mass = 1.0f)
{
    auto box = std::make_unique<cPhysicsObject>(mass, 0.5f, 0.5f, 0.5f, 0);
    box->SetPosition(position);
    return box;
}

// A manager that owns what is added to it; the world's gravity is set.
class cJointWorld
{
public:
    cJointWorld() : m_Manager(16, 8) { PhysWorldInit(); }
    cPhysicsObject* Add(const tVect3& position, float mass = 1.0f)
    {
        cPhysicsObject* box = JointBox(position, mass).release();
        m_Manager.AddObject(box, 1);
        return box;
    }
    cJoint* Join(int32_t type, cPhysicsObject* first, cPhysicsObject* second)
    {
        auto* joint = new cJoint(type);
        joint->SetBodies(first, second);
        EXPECT_EQ(m_Manager.AddJoint(joint), 1);
        return joint;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager.Update(PHYS_STEP);
    }
    cPhysManager m_Manager;
};

} // namespace test
