#pragma once
// An invisible brush of the level that marks every character touching it as on a
// ladder. It owns a motionless mover shaped by the box of its brush model; each
// collision the physics manager reports calls SetOnLadder(1) on the other owner,
// which characters answer and every other entity ignores.

#include "common/objects/ObjBaseEntity.h"

class cObjLadder : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // The physics object's collision-mode word once linked.
    static constexpr uint32_t COLLISION_MODE = 1;

    cObjLadder();
    ~cObjLadder() override = default;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void EnumEntities(cList<cObjEntity*>* list) override;
    void Precache() override {}
    // Hidden and out of ray and sight tests; the bounds come from the model once.
    void Spawn() override;
    void LinkWithPhysics(cPhysManager* manager) override;
    void UpdateAABB() override {}
    void CheckPhysics() override {}

    // The body's collision callback: the ladder's owner first. Nothing when either is null.
    static void OnCollision(void* ladder, void* other);
};

cObjEntity* CreatecObjLadder();
