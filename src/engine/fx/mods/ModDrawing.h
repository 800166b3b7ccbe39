#pragma once
// The modifiers that draw: sparks stretched along every particle's velocity,
// and a ribbon laid behind a single-model effect.

#include <cstdint>

#include "engine/fx/classes/FXRibbon.h"
#include "engine/fx/mods/ModBase.h"

class cModSpark : public cModBase
{
public:
    cModSpark()
    {
        classId = CLASSID_CMODSPARK;
        phases = FXMODPHASE_DRAW;
    }
    int32_t Draw() override;

    float maxLength = 0.2f;  // seconds of travel
    float width = 0.1f;
    int32_t colorMode = 1;  // 0: the particle's colour
    float color[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    int32_t shader = -1;
    float mapping[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
};

// Works on a single-model effect only: any other owner gets no ribbon.
class cModTrail : public cModBase, public tTrailRibbon
{
public:
    cModTrail()
    {
        classId = CLASSID_CMODTRAIL;
        phases = FXMODPHASE_INIT | FXMODPHASE_UPDATE | FXMODPHASE_DRAW;
    }
    ~cModTrail() override;
    int32_t Init() override;
    void Destroy() override;
    int32_t Update(float dt) override;
    int32_t Draw() override;
};

void FXRegisterDrawingModifiers();
