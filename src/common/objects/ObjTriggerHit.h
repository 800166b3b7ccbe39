#pragma once
// A trigger activated by whatever collides with its mover body; other bodies
// pass through it. Its collision type (1 bound box, 2 brush) goes with the body.

#include "common/objects/ObjTrigger.h"

class cObjTriggerHit : public cObjTrigger
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr int32_t COLLISION_BOX = 1;
    static constexpr int32_t COLLISION_BRUSH = 2;

    cObjTriggerHit() = default;
    ~cObjTriggerHit() override = default;

    int HandleKey(const char* key, const char* value) override;
    void Spawn() override;
    // Activates on behalf of a scripted entity, or of none for any other.
    void OnHit(cObjEntity* other, const tVect3* point, const tVect3* direction) override;
    void OnHurt(cObjEntity*, float, int, const tVect3&, const tVect3&) override {}
    void OnDie() override {}
    int GetCollisionType() override { return m_nCollisionType; }

    int32_t m_nCollisionType = COLLISION_BOX;
};

cObjEntity* CreatecObjTriggerHit();
