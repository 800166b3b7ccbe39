#pragma once
// Steam filling the entity's box: slowly rising, spinning, wind-blown sprites
// that fade out above the top and are reborn at the bottom once they leave the
// box. The server half publishes the shader name (the effects' config string
// pool) and the particle parameters; the client half builds the particles once
// and moves and draws them every frame.
// - A sprite of width and height 0 is refused at spawn (logged) and builds no
//   particles; the count is held to 0..32767.

#include "common/objects/ObjScriptedEntity.h"
#include "engine/render/front/RenderRecords.h"

class cObjVolumetricSteam : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr uint8_t TYPE_STEAM = 6;

    struct tParticle
    {
        tVect3 m_vOffset;
        tVect3 m_vVelocity;
        float m_fAngle;
        float m_fSpin;
    };

    cObjVolumetricSteam();
    ~cObjVolumetricSteam() override;

    int HandleKey(const char* key, const char* value) override;
    void Draw() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void OnHurt(cObjEntity*, float, int, const tVect3&, const tVect3&) override {}
    virtual void ParticlesCreate();
    virtual void UpdateParticles(float frameTime);

    // The sprite's opacity factor at its height.
    float Fade(const tParticle& particle) const;
    bool IsClientHalf() const;

    float m_fHalfX = 0.0f, m_fHalfY = 0.0f, m_fHalfZ = 0.0f;
    float m_fMargin = -1.0f;
    char* m_pszShaderName = nullptr;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    float m_fDensity = 1.0f;
    float m_fWindX = 0.0f;
    float m_fWindZ = 0.0f;
    int32_t m_nShader = -1;
    int32_t m_nParticles = 0;
    tRenderVertexTMesh* m_pVertices = nullptr;
    tParticle* m_pParticles = nullptr;
    bool m_bBuilt = false;

private:
    void FreeArrays();
    // The box grown by d across and 2d up and down.
    void Widen(float d);
};

cObjEntity* CreatecObjVolumetricSteam();
