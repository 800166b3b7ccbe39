#pragma once
// The holder through which the rest of the system handles a joint: it makes the joint
// of a type id, carries its registration in the physics manager's joint table and
// forwards the bodies and the record.

#include <cstdint>
#include <cstdio>

#include "engine/physics/constraint/Constraint.h"

class cPhysManager;
class cPhysicsObject;
class cStream;

class cJoint
{
public:
    static constexpr int32_t TYPE_SPRING = 0;
    static constexpr int32_t TYPE_PLANAR = 1;
    static constexpr int32_t TYPE_PENDULUM = 2;
    static constexpr int32_t TYPE_PRISMATIC = 3;
    static constexpr int32_t TYPE_BALL_AND_SOCKET = 4;
    static constexpr int32_t TYPE_HINGE = 5;
    static constexpr int32_t TYPE_UNIVERSAL = 6;
    static constexpr int32_t TYPE_CAR_WHEEL = 7;
    static constexpr int32_t TYPE_PICKER = 8;
    static constexpr int32_t MAX_TYPE = TYPE_PICKER;

    // The joint of the type; another type raises an error and makes none.
    explicit cJoint(int32_t type);
    virtual ~cJoint();
    cJoint(const cJoint&) = delete;
    cJoint& operator=(const cJoint&) = delete;

    virtual void SetBodies(cPhysicsObject* first, cPhysicsObject* second);
    virtual cPhysManager* GetPhysManager() { return m_pPhysManager; }
    // The joint's record in a saved game: 1 for the known types (a picker moves
    // nothing), 0 for another. A record that falls short raises an error.
    virtual int Load(cStream* stream);
    virtual int Load(FILE* file);
    virtual int Save(cStream* stream);
    virtual int Save(FILE* file);
    virtual void Draw() {}

    cConstraint* m_pConstraint = nullptr;  // owned
    int32_t m_nType = -1;
    cPhysManager* m_pPhysManager = nullptr;
    int32_t m_nIndex = -1;                 // its slot in the manager's table

private:
    // The record goes through the constraint for the types 0 to 7.
    bool Forwards() const { return m_pConstraint && m_nType >= 0 && m_nType < TYPE_PICKER; }
    int Known() const { return m_nType >= 0 && m_nType <= MAX_TYPE ? 1 : 0; }
};
