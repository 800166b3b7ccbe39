/*
 * Runs the modifiers attached to an effect: a registry turns class ids into new objects, attaching
 * fills the effect's slots in order, and each phase walks those slots and calls the modifiers
 * whose flags name it. Arguments and results travel through the modifier's own fields, so one
 * modifier object serves one particle at a time.
 */
#include "engine/fx/mods/ModBase.h"

#include "engine/fx/FXBase.h"
#include "engine/fx/core/FXMakers.h"

namespace {

cFXMakers<cModBase>& Makers()
{
    // Being local, the table is built at the first call, so registration works even from another
    // file's static initialisers.
    static cFXMakers<cModBase> makers = { { CLASSID_CMODBASE, []() { return new cModBase; } } };
    return makers;
}

} // namespace

void RegisterModifier(int32_t classId, cModBase* (*create)())
{
    Makers().Register(classId, create);
}

cModBase* CreateModifier(int32_t classId)
{
    return Makers().Create(classId);
}

void FXModsInit(cFXBase* fx)
{
    for (int32_t i = 0; i < fx->modCount; ++i)
        if (fx->mods[i]->phases & FXMODPHASE_INIT)
            fx->mods[i]->Init();
}

void FXModsUpdate(cFXBase* fx, float dt)
{
    for (int32_t i = 0; i < fx->modCount; ++i)
        if (fx->mods[i]->phases & FXMODPHASE_UPDATE)
            fx->mods[i]->Update(dt);
}

cModBase* FXFirstMod(const cFXBase* fx, uint32_t phase)
{
    for (int32_t i = 0; i < fx->modCount; ++i)
        if (fx->mods[i]->phases & phase)
            return fx->mods[i];
    return nullptr;
}

int32_t FXModEmit(cModBase* mod, int32_t i, float f)
{
    mod->particleIndex = i;
    mod->params[0] = f;
    return mod->Do();
}

void FXModsForce(cFXBase* fx, int32_t i, tVect3* accel)
{
    for (int32_t m = 0; m < fx->modCount; ++m) {
        cModBase* mod = fx->mods[m];
        if (!(mod->phases & FXMODPHASE_FORCE))
            continue;
        mod->particleIndex = i;
        mod->Do();
        // The words are not cleared between particles, so a modifier that means to add nothing
        // writes zeros, as cModPerturbator does between kicks.
        accel->x += mod->params[0];
        accel->y += mod->params[1];
        accel->z += mod->params[2];
    }
}

bool FXModsCollide(cFXBase* fx, int32_t i)
{
    cModBase* mod = FXFirstMod(fx, FXMODPHASE_COLLISION);
    if (!mod)
        return false;
    mod->particleIndex = i;
    mod->Do();
    return true;
}

void FXModsDraw(cFXBase* fx)
{
    for (int32_t i = 0; i < fx->modCount; ++i)
        if (fx->mods[i]->phases & FXMODPHASE_DRAW)
            fx->mods[i]->Draw();
}

void FXModsDelete(cFXBase* fx)
{
    // Destroy is not called here; a modifier that holds resources frees them in its destructor, as
    // cModTrail does.
    for (cModBase*& mod : fx->mods) {
        delete mod;
        mod = nullptr;
    }
    fx->modCount = 0;
}

bool FXModsAttach(cFXBase* fx, cModBase* mod)
{
    if (!mod)
        return false;
    if (fx->modCount >= cFXBase::kMaxMods) {
        delete mod;
        return false;
    }
    fx->mods[fx->modCount++] = mod;
    // The owner is unknown until this point, so constructors cannot use it, and Init is left to
    // FXModsInit.
    mod->owner = fx;
    return true;
}
