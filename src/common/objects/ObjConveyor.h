#pragma once
// A level's conveyor belt: a brush entity that never moves itself but carries what lies
// on it towards its pivot, the entity whose "target_name" is its "target", at its
// "speed" (a negative speed runs away from the pivot). Its body is a rolling band.

#include "common/objects/ObjScriptedEntity.h"

class cObjConveyor : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjConveyor();
    ~cObjConveyor() override = default;

    DECLARE_ENTITY_TEARDOWN()
    // A loaded belt runs at its saved velocity.
    DECLARE_ENTITY_RECORD()
    // Without a pivot the belt keeps the velocity it has, logged on "AI".
    void Spawn() override;
    // The belt's velocity as a red dart from the entity.
    void DrawDebug() override;
    void OnHurt(cObjEntity* attacker, float amount, int type, const tVect3& point, const tVect3& direction) override {}
    void OnDie() override {}

    float m_fSpeed = 0.0f;
    tVect3 m_vBeltVelocity;
};

cObjEntity* CreatecObjConveyor();
