/*
 * Draws line sprites reaching back from each particle, worked out afresh on every draw, and a
 * ribbon whose state lasts from Init through Update to Draw. The ribbon modifier only forwards to
 * the functions of its tTrailRibbon base and does nothing while there are no segments.
 */
#include "engine/fx/mods/ModDrawing.h"

#include <cmath>

#include "engine/fx/FXBase.h"
#include "engine/fx/classes/FXPS.h"
#include "engine/fx/classes/FXTrail.h"
#include "engine/fx/classes/FXVecOps.h"
#include "engine/fx/mods/ModHelpers.h"
#include "engine/render/front/Render.h"

namespace {

using fxops::Byte;
using fxops::Mul;
using fxops::Sub;

} // namespace

int32_t cModSpark::Draw()
{
    if (!owner)
        return -1;
    float m[16];
    // Only the plain sprite system keeps its particles in its own frame.
    const bool local = owner->classId == CLASSID_CFXPS && static_cast<cFXPS*>(owner)->IsLocal();
    if (local)
        FXPlacementMatrix(owner, m);
    // The fourth component goes into the top byte, followed by the first, second and third.
    const uint32_t own = Byte(color[3]) << 24 | Byte(color[0]) << 16 | Byte(color[1]) << 8 | Byte(color[2]);
    for (int32_t i = 0; i < *owner->GetParticleCount() && g_pRender; ++i) {
        const float age = *owner->GetParticleAge(i);
        // Capping by age keeps the streak of a steadily moving particle from reaching behind its
        // starting point: at age 0.05, speed 10 and the default maximum of 0.2 it is 0.5 long, not
        // 2.
        const float length = age < maxLength ? age : maxLength;
        tVect3 head = *owner->GetParticlePos(i);
        tVect3 tail = Sub(head, Mul(*owner->GetParticleVel(i), length));
        if (local) {
            head = FXTransform(head, m);
            tail = FXTransform(tail, m);
        }
        const uint32_t colour = colorMode == 0 ? *owner->GetParticleColor(i) : own;
        g_pRender->DrawLineSprite(&head, &tail, width, width, colour, mapping, shader);
    }
    return 0;
}

cModTrail::~cModTrail()
{
    // Deleting the modifier is enough to release the ribbon. An earlier Destroy makes this the
    // second FreeRibbon, which has to cope with that.
    cModTrail::Destroy();
}

int32_t cModTrail::Init()
{
    StartRibbon();
    return 0;
}

void cModTrail::Destroy()
{
    FreeRibbon();
}

int32_t cModTrail::Update(float dt)
{
    if (!owner || owner->classId != CLASSID_CFXG || !segments)
        return -1;
    float m[16];
    FXPlacementMatrix(owner, m);
    StepRibbon(dt, m, owner->boxMin, owner->boxMax);
    return 0;
}

int32_t cModTrail::Draw()
{
    if (!segments || count == 0)
        return 0;
    const int32_t drawn = DrawRibbon();
    if (drawn == 0 && g_pRender)
        g_pRender->Flush();
    return drawn;
}

void FXRegisterDrawingModifiers()
{
    // The explicit return type is needed: a lambda returning cModSpark* would not convert to the
    // maker's function pointer type.
    RegisterModifier(CLASSID_CMODSPARK, []() -> cModBase* { return new cModSpark; });
    RegisterModifier(CLASSID_CMODTRAIL, []() -> cModBase* { return new cModTrail; });
}
