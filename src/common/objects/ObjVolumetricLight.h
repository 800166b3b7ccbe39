#pragma once
// A shaft of light: camera-facing particles streaming across the widening
// cross-section of a projector that starts at the entity and runs along its
// forward axis. The server half reads the keys, aims at the target, publishes
// the shader name in a config string of the effects' pool and the shape in the
// state record; the client half rebuilds once from what was published, moves the
// particles every update and draws them in one batch.
// - Particle counts are held to 0..32767, the published 16-bit range.
// - Equal radii, a speed of 0 or less, an unknown projector type or a zero particle
//   size are refused at spawn (logged): the light publishes no particles.
// - A full config string pool publishes -1; the client then uses "DefaultFXShader".

#include "common/objects/ObjScriptedEntity.h"

class cObjVolumetricLight : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr int32_t PROJECTOR_SQUARE = 1, PROJECTOR_ROUND = 2;
    static constexpr uint8_t TYPE_VOLUMETRIC = 5;
    static constexpr int32_t MAX_PARTICLES = 32767;

    struct tParticle
    {
        tVect3 m_vStart;
        tVect3 m_vEnd;
        float m_fPlaneDepth;
        float m_fTime;
        float m_fTravelTime;
    };
    // RENDER_VERTEX_PRELITBSP.
    struct tVertex
    {
        tVect3 m_vPos;
        tVect3 m_vNormal;
        uint32_t m_dwColour;
        float m_afUV[2];
        float m_afST[2];
    };

    cObjVolumetricLight();
    ~cObjVolumetricLight() override;

    int HandleKey(const char* key, const char* value) override;
    void Draw() override;
    void Update(float frameTime) override;
    void Spawn() override;
    virtual void CreateParticles();

    // The second texture coordinates of a vertex, projected through the projector.
    void ComputeProjectedST(tVertex* vertex) const;
    // The particle's opacity factor at its time on its chord.
    static float Fade(const tParticle& particle);
    // Whether this copy runs the client half: its manager does not report server.
    bool IsClientHalf() const;

    char* m_pszShaderName = nullptr;
    float m_mProj[16] = {};
    float m_mView[16] = {};
    float m_fFov = 0.0f;
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    int32_t m_nProjectorType = PROJECTOR_SQUARE;
    int32_t m_nParticles = 150;
    float m_fRadiusStart = 1.0f;
    float m_fRadiusEnd = 2.0f;
    float m_fDepth = 20.0f;
    float m_fParticleSize = 1.8f;
    float m_fParticleSpeed = 2.0f;
    float m_fOpacity = 0.3f;
    int32_t m_nShader = -1;
    tVertex* m_pVertices = nullptr;
    tParticle* m_pParticles = nullptr;
    // Set once the client half has rebuilt the light from what was published.
    bool m_bBuilt = false;

private:
    void Rebuild();
    void FreeArrays();
};

cObjEntity* CreatecObjVolumetricLight();

// The effects' pool of config strings for shader names: the first free one of 21 to
// 148 takes the name; -1, logged, when all are taken.
int TakeFxConfigString(const char* shaderName);
// The client's copy of the shader name published in the pool's slot (empty for -1)
// and its shader loaded in place of the one held, "DefaultFXShader" when it does not load.
void LoadPublishedFxShader(int slot, char** name, int32_t* shader);
// Holds a count from a level key to 0..32767, logged when it was outside.
int32_t ClampParticleCount(int32_t count, const char* className);
// Turns v so that the local +z axis points along the unit direction d.
void RotateToDir(tVect3* v, const tVect3& d);
// The look-at frame of a projector at the eye along the unit forward axis.
void MatLookAt(float* m, const tVect3& eye, const tVect3& forward);
// The projector's projection: every entry 0 but the five the projection uses.
void MatProjection(float* m, float nearDistance, float farDistance, float fovX, float fovY);
