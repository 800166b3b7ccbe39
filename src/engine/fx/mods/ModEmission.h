#pragma once
// The modifiers that shape a particle system's emission, and the one through
// which game code steers an effect by a single input value.
// - The emission modifiers make the particle through the owner's own
//   generation and decline (-1) for an owner that has none.
// - cModInput writes only into sprite particle systems' parameters.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/fx/mods/ModBase.h"

class cFXPS;

// New particles on a random vertex of a mesh of the carrying model, leaving
// along the vertex normal at the speed they were generated with.
class cModGenerator : public cModBase
{
public:
    cModGenerator()
    {
        classId = CLASSID_CMODGENERATOR;
        phases = FXMODPHASE_EMISSION;
    }
    int32_t Do() override;
    // Each step that finds nothing leaves the particle as it was.
    void GetValues(tVect3& position, tVect3& velocity);

    int32_t useTris = 0;
};

// Emission thinned with the camera's distance: all at the near distance, none
// beyond the far one.
class cModLodDebit : public cModBase
{
public:
    cModLodDebit()
    {
        classId = CLASSID_CMODLODDEBIT;
        phases = FXMODPHASE_EMISSION;
    }
    int32_t Do() override;

    float nearDistance = 4.0f;
    float farDistance = 20.0f;
};

// Life, scale, speed and the debit of new particles follow the effect's speed.
class cModSpeeder : public cModBase
{
public:
    cModSpeeder()
    {
        classId = CLASSID_CMODSPEEDER;
        phases = FXMODPHASE_EMISSION;
    }
    int32_t Do() override;

    float speedMin = 0.0f;
    float speedMax = 10.0f;
    float debitMin = 0.0f;
    float debitMax = 10.0f;
    float lifeFactor = 0.0f;
    float scaleFactor = 0.0f;
    float speedFactor = 0.0f;
    float speed = 0.0f;
};

enum : uint32_t
{
    MODINPUT_DEBIT = 0x01,
    MODINPUT_VELMUL = 0x02,
    MODINPUT_SCALE = 0x04,
    MODINPUT_LIFE = 0x08,
    MODINPUT_COLOR = 0x10,
    MODINPUT_ALPHA = 0x20,
};

// One input value mapped from its range onto the owner's parameters; an
// update that sees the value unchanged writes nothing.
class cModInput : public cModBase
{
public:
    cModInput()
    {
        classId = CLASSID_CMODINPUT;
        phases = FXMODPHASE_UPDATE;
    }
    int32_t Update(float dt) override;

    uint32_t targets = 0;
    float low = 0.0f;
    float high = 1.0f;
    float debit[2] = { 10.0f, 10.0f };
    float velMul[2] = { 1.0f, 1.0f };
    float scale[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    float life[4] = { 10.0f, 10.0f, 10.0f, 10.0f };
    float color[8] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float value = 0.0f;
    float previous = 1.0f;
};

// The first input modifier of an effect that can take one, or null.
cModInput* FXFindInput(cFXBase* fx);

// Makes the modifiers known to the modifier registry.
void FXRegisterEmissionModifiers();
