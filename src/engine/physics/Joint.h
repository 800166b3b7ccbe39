#pragma once
// A joint of the physics manager's second table: its type, the constraint that holds
// its two objects, the manager and the slot it sits in. Stand-in until the joints
// land: type 3 holds a rail (Prismatic.h) and type 5 a hinge (Hinge.h), which keep
// what they are given; every other type the plain holder. No constraint computes or
// applies anything, and a joint's saved record is empty.

#include <cstdint>

class cPhysManager;
class cPhysicsObject;
class cStream;

// Holds the two objects of a joint; the joint kinds will derive from it.
class cConstraint
{
public:
    virtual ~cConstraint() = default;
    virtual void ComputeConstraint() {}
    virtual void ApplyConstraint() {}

    cPhysicsObject* m_pFirst = nullptr;   // not owned
    cPhysicsObject* m_pSecond = nullptr;  // not owned
};

class cJoint
{
public:
    static constexpr int32_t MAX_TYPE = 8;  // 3 a rail, 5 a hinge, 7 a car wheel, 8 a picker
    static constexpr int32_t TYPE_PRISMATIC = 3;
    static constexpr int32_t TYPE_HINGE = 5;

    // A joint of no type, without a constraint.
    cJoint() = default;
    // The constraint of a type from 0 to 8; another type raises an error.
    explicit cJoint(int32_t type);
    virtual ~cJoint();
    cJoint(const cJoint&) = delete;
    cJoint& operator=(const cJoint&) = delete;

    virtual void SetBodies(cPhysicsObject* first, cPhysicsObject* second);
    // The joint's record in a saved game; 1 when it went through.
    virtual int Load(cStream* stream) { return 1; }
    virtual int Save(cStream* stream) { return 1; }

    cConstraint* m_pConstraint = nullptr;  // owned
    int32_t m_nType = -1;
    cPhysManager* m_pPhysManager = nullptr;
    int32_t m_nIndex = -1;                 // its slot in the manager's table
};
