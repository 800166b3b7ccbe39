#pragma once
// An entity without a model that runs one effect instance: it follows the
// effect's position, takes its box, draws it and removes itself once the
// effect is missing or has ended. Code makes it with CreatePureFx or
// CreatePureFxFromTo and adds it to the world itself.

#include "engine/object/ObjEntity.h"

class cFXBase;

class cObjPureFX : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr int FX_NAME_SIZE = 64;

    cObjPureFX();
    ~cObjPureFX() override;

    void Update(float frameTime) override;
    void Precache() override {}
    void Spawn() override;
    void UpdateAABB() override;
    void Draw() override;

    // False, logged and the name kept, for a name that does not fit.
    bool SetFxName(const char* name);

    char m_szFxName[FX_NAME_SIZE] = {};
    cFXBase* m_pFx = nullptr;
};

cObjEntity* CreatecObjPureFX();

// A spawned effect entity at the place, not yet in the world; null, leaving
// nothing behind, when no instance of the effect could be made.
cObjPureFX* CreatePureFx(tVect3 position, tVect3 angle, const char* fxName);
// A spawned particle effect at from whose count particles lie along the segment to
// to; null for a count below 1 and for an effect that is not a plain particle system.
cObjPureFX* CreatePureFxFromTo(tVect3 from, tVect3 to, int count, float time, const char* fxName);
