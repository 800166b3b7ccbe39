#pragma once
// The base of the joints between physics objects: the two bodies and the working
// fields, stepped by the physics manager in two phases of every fixed step
// (ComputeConstraint before the integration, ApplyConstraint after the collision
// response). Its four record operations move nothing; the file forms go through the
// stream forms over the file.

#include <cstdint>
#include <cstdio>

#include "engine/core/math/Vector.h"

class cPhysicsObject;
class cStream;

class cConstraint
{
public:
    cConstraint();
    virtual void Init() {}
    // Stores both; marks the rigid body of each that is given as held by a constraint.
    virtual void SetBodies(cPhysicsObject* first, cPhysicsObject* second);
    virtual void ComputeConstraint() {}
    virtual void ApplyConstraint() {}
    // The joint's record; 1 when it went through. A short stream raises an error.
    virtual int Load(cStream* stream) { return 1; }
    virtual int Load(FILE* file);
    virtual int Save(cStream* stream) { return 1; }
    virtual int Save(FILE* file);
    virtual void Build() {}
    virtual ~cConstraint() = default;
    cConstraint(const cConstraint&) = delete;
    cConstraint& operator=(const cConstraint&) = delete;

    // Whether the bodies the joint reads are there: the manager steps it only then.
    virtual bool HasRequiredBodies() const;
    // A joint that made its own first body saves no slot for it.
    virtual bool OwnsFirstBody() const { return false; }

    cPhysicsObject* m_pFirst = nullptr;   // body A, not owned
    cPhysicsObject* m_pSecond = nullptr;  // body B, not owned; null stands for the world
    tVect3 m_vConstraint = g_vZero;       // what ComputeConstraint leaves for ApplyConstraint
    float m_mFrame[9];                    // the working frame some joints build
    int32_t m_bFirstStep = 1;
    int32_t m_bMissingReported = 0;       // the manager logged once that a body is missing

protected:
    // Whether the object and its rigid body exist.
    static bool Present(const cPhysicsObject* object);
    // The frame's rows: the side made unit, the normal x side made unit, the normal;
    // a side no longer than the least gives the other matrix instead.
    void SetFrame(const tVect3& side, const tVect3& normal, float least, const float* otherwise);
};

// The fields of the joints' records, raw in the host's order. A read that falls short
// raises the error naming the field, its size, the stream and its position.
static_assert(sizeof(tVect3) == 12, "a vector field is three floats");
void PutField(cStream* stream, const void* field, int size);
void GetField(cStream* stream, void* field, int size, const char* function);
