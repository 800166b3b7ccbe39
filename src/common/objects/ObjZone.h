#pragma once
// The fog and ambient settings of a zone of the level, kept and saved for the
// zone's script: the zone itself changes neither the fog nor the ambient light.

#include "common/objects/ObjScriptedEntity.h"

class cObjZone : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr int32_t FOG_DEPTH = 1, FOG_LAYER = 2, FOG_NONE = 4;
    static constexpr uint32_t OPTION_USE_AMBIENT = 1;

    cObjZone() = default;
    ~cObjZone() override = default;

    int HandleKey(const char* key, const char* value) override;
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void Draw() override {}

    int32_t m_nFogType = FOG_NONE;
    uint32_t m_dwFogColor = 0x00FF0000;
    uint32_t m_dwAmbientLight = 0x00FF0000;
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 50.0f;
    float m_fFogBlend = 0.0f;
    tVect3 m_vFogAxis{ 0.0f, 0.0f, 0.0f };
    uint32_t m_dwOptions = 0;
};

cObjEntity* CreatecObjZone();
