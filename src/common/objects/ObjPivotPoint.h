#pragma once
// An invisible point that other objects turn about: they name it in their
// "target" key and find it by its target name. It has no behaviour of its own.

#include "common/objects/ObjBaseEntity.h"

class cObjPivotPoint : public cObjBaseEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjPivotPoint() = default;
    ~cObjPivotPoint() override = default;

    void Precache() override {}
    void Spawn() override {}
    void UpdateAABB() override {}
    void CheckPhysics() override {}
};

cObjEntity* CreatecObjPivotPoint();
