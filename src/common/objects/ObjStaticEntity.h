#pragma once
// A model placed in the level that never moves: scaled once at spawn, bounded
// and linked once, and drawn with the lights that reach its bounds.

#include "engine/object/ObjEntity.h"

class cObjStaticEntity : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // A scale within this of 1 on every axis leaves the model as it is.
    static constexpr float SCALE_TOLERANCE = 0.1f;

    cObjStaticEntity();
    ~cObjStaticEntity() override = default;

    // "scale" fills custom floats 1 to 3; every other key goes to the entity base.
    int HandleKey(const char* key, const char* value) override;
    void Update(float) override {}
    void Precache() override;
    void Spawn() override;
    void UpdateAABB() override {}
    void CustomDataChanged() override;
    // Draws the model, hidden or not, with the lights of its bounds.
    void Draw() override;

    tVect3 GetScale() const { return tVect3(m_State.m_afCustom[0], m_State.m_afCustom[1], m_State.m_afCustom[2]); }
};

cObjEntity* CreatecObjStaticEntity();
