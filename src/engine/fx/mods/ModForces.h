#pragma once
// The modifiers that push particles, and the one that bounces them off boxes.
// - The force modifiers leave the force in parameter words 0..2 and decline
//   (-1, nothing written) when they cannot act.
// - The magnet and the collider take their bones from the carrier's lists
//   "fxmagnetic" and "fxcolider"; without a carrier they decline.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/fx/mods/ModBase.h"

struct tOOBB;
struct tRay;

// Toward every listed bone: a pull of 1 outside the radius, (R - d)^mode inside.
class cModMagnet : public cModBase
{
public:
    cModMagnet()
    {
        classId = CLASSID_CMODMAGNET;
        phases = FXMODPHASE_FORCE;
    }
    int32_t Do() override;

    float radius = 0.1f;
    int32_t mode = 1;
    int32_t scaleByCarrier = 0;
};

// Toward one point, in the effect's frame unless world is set.
class cModMagnetS : public cModBase
{
public:
    cModMagnetS()
    {
        classId = CLASSID_CMODMAGNETS;
        phases = FXMODPHASE_FORCE;
    }
    int32_t Do() override;

    tVect3 point = g_vZero;
    float radius = 1.0f;
    float strength = 1.0f;
    int32_t mode = 1;
    int32_t world = 0;
};

// Random kicks, at most debit per second of the owner's frame time.
class cModPerturbator : public cModBase
{
public:
    cModPerturbator()
    {
        classId = CLASSID_CMODPERTURBATOR;
        phases = FXMODPHASE_FORCE;
    }
    int32_t Do() override;

    float debit = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.2f;
    float factors[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };  // -x, +x, -y, +y, -z, +z
    float jitter = 0.0f;
    float accumulator = 0.0f;
};

// Bounces particles off the boxes of the listed bones.
class cModColider : public cModBase
{
public:
    cModColider()
    {
        classId = CLASSID_CMODCOLIDER;
        phases = FXMODPHASE_COLLISION;
    }
    int32_t Do() override;
};

// 1 with the face of the box the ray's line meets at the smallest t (behind
// the origin too), its point and its outward normal; 0 leaves both alone.
int32_t RayInBoxEx(const tRay* ray, const tOOBB* box, tVect3* point, tVect3* normal);

void FXRegisterForceModifiers();
