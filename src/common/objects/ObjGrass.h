#pragma once
// The level designer's settings of the terrain grass, kept for the editor only:
// the grass drawn on the terrain takes its settings from the level's grass block.
// Nothing of it is saved with the game.

#include "engine/object/ObjEntity.h"

class cObjGrass : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    cObjGrass() = default;
    ~cObjGrass() override;

    int HandleKey(const char* key, const char* value) override;
    void Draw() override {}
    void Precache() override {}
    void Spawn() override {}
    virtual void Use(int, cObjEntity*) {}
    virtual void Die(int, cObjEntity*) {}

    float m_fEdgeSize = 90.0f;
    int32_t m_nEdgeParticles = 64;
    char* m_pszShader = nullptr;    // owned, may be null
    char* m_pszMaskName = nullptr;  // owned, may be null
    float m_fGrassWidth = 1.0f;
    float m_fGrassHeight = 1.5f;
};

cObjEntity* CreatecObjGrass();
