#pragma once
// The one light engine: the level's ambient colour and static lights, their
// appearances and saved states, the per-frame pool of dynamic lights with
// their light spots, and the hardware lights of the next model drawn.
//  - Load parses the light block (ambient, count, then kind and record per
//    light) within its length; the first record that does not fit or has an
//    unknown kind ends it, logged on LIGHTENGINE, and only the lights made count.
//  - Appearances are evaluated at time 18000 while loading and resetting, so a
//    style that plays once ends on its last character; at 0 otherwise.
//  - The light states of a saved game are 5 bytes per light with surfaces
//    (style byte, start time); a buffer of another length is refused.
//  - Shadow maps: 32 records and 32 shaders ("RenderIn2Shader%d" drawing the
//    target "RenderIn2Texture%d") a frame; a record keeps the lights that got a
//    shader, and with type 3 the shadow also falls on up to 16 static models and
//    16 entities of the receiving leaves.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/AABB.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/terrain/lights/BaseLight.h"
#include "engine/terrain/lights/LightAppearance.h"
#include "engine/terrain/lights/LightLevel.h"

class cRenderCamera;

class cLightEngine
{
public:
    static constexpr int MAX_DYNAMIC_LIGHTS = 64;
    static constexpr int MAX_LIT_SURFS = 512;
    static constexpr int SPOT_VERTICES = 128;
    static constexpr int LIGHT_SLOTS = 4;
    static constexpr float LOAD_TIME = 18000.0f;
    // The contents that stop a spot light's ray.
    static constexpr uint32_t SPOT_RAY_MASK = 0x107AB7;

    struct tLightSlot
    {
        int32_t m_nKind = 0;
        float m_fDistance = 0.0f;
        tVect3 m_vStart{ 0.0f, 0.0f, 0.0f };
        tVect3 m_vEnd{ 0.0f, 0.0f, 0.0f };
        tRenderLight m_Light{};
        float m_fWeight = 0.0f;
        int32_t m_nValue = 0;
    };

    cLightEngine();
    virtual ~cLightEngine();
    cLightEngine(const cLightEngine&) = delete;
    cLightEngine& operator=(const cLightEngine&) = delete;

    // The level being loaded; its static lights come next.
    virtual void SetMap(cLightLevel* level);
    cLightLevel* GetMap() const { return m_pLevel; }
    // Takes the static lights from the level file's light block; 0 when the block was cut short.
    virtual int Load(const uint8_t* block, size_t size);
    // Writes GetSize bytes.
    void Save(uint8_t* block) const;
    size_t GetSize() const;
    // The lights and the level go.
    virtual void Free();

    // Static light states; the index is 0 .. count - 1.
    int TurnOn(int index);
    int TurnOff(int index);
    int Toggle(int index);
    int IsOn(int index) const;
    // 1 for -1; past the static lights, the dynamic light index - count.
    int GetLightState(int index) const;
    // A new style from now; a style outside the styles is ignored.
    void SetAppearance(int index, int style);
    void UpdateLight(int index);
    // Every static light back to its initial style.
    virtual void ResetLights();

    int GetLightsStatesSize() const;
    // Allocates the buffer (the caller frees it with cDebugSystem::SafeFree) and answers its end.
    uint8_t* GetLightsStates(uint8_t** out) const;
    // 0, logged, and nothing changed for a buffer whose length is not GetLightsStatesSize.
    int SetLightsStates(const uint8_t* buffer, size_t length);

    // 0 when the script cannot be read.
    int LoadApperanceScript(const char* fileName);
    // -1 outside the styles.
    int GetAppearanceStyle(int style) const;
    int GetAppearanceStyle(int a, int b) const;

    // The ambient colour and hardware lights for the next model drawn.
    virtual void EnableLights(const tAABB& box, uint32_t ambient);
    void GetLight(int slot, tRenderLight* light, int32_t* value) const;

    // The dynamic-light pool, handed out anew every frame.
    virtual void ReleaseAllDynamicLights();
    // The next entry of the pool with the kind (0 point, 1 spot); -1 when all 64 are taken.
    int AddDynamicLight(int kind);
    void SetDynamicLight(int index, const tVect3& position, float range, const float* colour);
    void SetDynamicLight(int index, const tVect3& position, float range, const float* colour, const tVect3& direction,
                         float inner, float penumbra);
    // The light spot of an entry on the level's surfaces and the terrain; indices outside the frame's are ignored.
    void DrawDynamicLight(int index);
    cDynamicLight* GetDynamicLight(int index) const
    {
        return index >= 0 && index < m_nDynamicLights ? m_apDynamicLights[size_t(index)].get() : nullptr;
    }

    // Shadow maps. Records and shaders are handed out anew every frame.
    struct tShadowRecord
    {
        int32_t m_nLights = 0;
        int32_t m_anShaders[LIGHT_SLOTS] = {};
        int32_t m_anKinds[LIGHT_SLOTS] = {};
        tVect3 m_avPositions[LIGHT_SLOTS] = {};
        float m_afDistances[LIGHT_SLOTS] = {};
        tVect3 m_avDirections[LIGHT_SLOTS] = {};
        tAABB m_Bound{};
    };
    static constexpr int MAX_SHADOWS = 32;
    static constexpr int MAX_SHADOW_RECEIVERS = 16;
    // The 32 shadow-map shaders and their targets at the shadow-map size.
    virtual void LoadShadowMapShaders();
    virtual void DeleteShadowMapShader();
    virtual void ReleaseAllShadowShaders();
    // -1 unless the shadow type is 2 or 3, and when all 32 are taken this frame.
    int GetShadowShader();
    // A record for a caster lit by the lights of the last EnableLights; -1 when none is left.
    int GetShadowsOnBound(const tAABB& bound);
    // The camera that draws the caster into the light's shadow map.
    void SetShadowDrawCamera(int record, int light, cRenderCamera* camera);
    // Projects the record's shadow maps onto the level and, with type 3, its receivers.
    virtual void DrawShadowsOnBound(int record, cObjEntity* caster);
    // A dark blob under the bound on the level's surfaces.
    void DrawShadowSimpleOnBound(const tAABB& bound);
    // The strength of a shadow of the bound: fainter on a darker part of the direction map
    // and fading over the last 5 units of the shadow distance.
    float ShadowStrength(const tAABB& bound) const;
    // The depth along the view of the bound's nearest corner.
    static float CameraDistance(const tAABB& bound);
    static int ShadowType();
    const tShadowRecord& GetShadowRecord(int record) const { return m_aShadows[record]; }
    // The receivers of the last projection.
    int GetShadowModelCount() const { return m_nShadowModels; }
    int GetShadowEntityCount() const { return m_nShadowEntities; }

    int GetStaticLightCount() const { return int(m_StaticLightList.size()); }
    cBaseStaticLight* GetStaticLight(int index) const { return m_StaticLightList[size_t(index)].get(); }
    cLightAppearance& Appearance() const { return *m_pAppearance; }

    float m_afAmbient[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
    uint32_t m_dwAmbient = 0x00FFFFFF;
    std::unique_ptr<cLightAppearance> m_pAppearance;
    std::vector<std::unique_ptr<cBaseStaticLight>> m_StaticLightList;
    int32_t m_nDirLights = 0;
    float m_fTime = 0.0f;
    std::unique_ptr<cDynamicLight> m_apDynamicLights[MAX_DYNAMIC_LIGHTS];
    int32_t m_nDynamicLights = 0;
    std::vector<int32_t> m_LitSurfs;   // MAX_LIT_SURFS per pool entry
    int32_t m_anLitSurfs[MAX_DYNAMIC_LIGHTS] = {};
    int32_t m_nDynamicLightsDecalShader = -1;
    int32_t m_nRenderIntoShadowShader = -1;
    tRenderVertexColor m_aSpotVerts[SPOT_VERTICES] = {};
    tLightSlot m_aSlots[LIGHT_SLOTS];
    int32_t m_nSlots = 0;
    int32_t m_nShadowMapRes = 64;
    tShadowRecord m_aShadows[MAX_SHADOWS];
    int32_t m_anShadowShaders[MAX_SHADOWS];
    int32_t m_nShadowsUsed = 0;
    int32_t m_nShadowShadersUsed = 0;
    cLightLevel* m_pLevel = nullptr;

    // Counts of the calls the frame makes, for the frame's checks.
    int32_t m_nEnableCalls = 0;
    int32_t m_nResets = 0;
    int32_t m_nDynamicReleases = 0;
    int32_t m_nShadowReleases = 0;

private:
    void FreeLights();
    bool InRange(int index) const { return index >= 0 && index < GetStaticLightCount(); }
    void FindLitSurfs(int index);
    void DrawSpotOnSurface(const cDynamicLight& light, int surf);
    void DrawSpotOnTerrain(const cDynamicLight& light);
    struct tShadowQuery;
    static int ShadowReceiversInLeaf(int leaf, void* query);

    int32_t m_anShadowModels[MAX_SHADOW_RECEIVERS] = {};
    tShadowCandidate m_aShadowModels[MAX_SHADOW_RECEIVERS];
    tShadowCandidate m_aShadowEntities[MAX_SHADOW_RECEIVERS];
    int32_t m_nShadowModels = 0;
    int32_t m_nShadowEntities = 0;
};

// Null until the render interface creates it.
extern cLightEngine* g_pLightEngine;
// Drawing of the terrain grass, toggled by a developer key.
extern int32_t g_bDrawTerrainGrass;
// The terrain detail level, 0 to 4.
extern int32_t g_nTerrainQuality;
// Sets the terrain detail level, clamped to 0 to 4.
void SetTerrainQuality(int level);
// The blend distance of the blended terrain.
extern float bspBlendDistance;

// Creation and deletion of each class of the light module through the counted
// bookkeeping; deleting null is logged and ignored.
cLightEngine* InstanceCLightEngine();
void DeleteCLightEngine(cLightEngine* object);
cBaseLight* InstanceCBaseLight();
void DeleteCBaseLight(cBaseLight* object);
cBaseStaticLight* InstanceCBaseStaticLight();
void DeleteCBaseStaticLight(cBaseStaticLight* object);
cDirectionalLight* InstanceCDirectionalLight();
void DeleteCDirectionalLight(cDirectionalLight* object);
cPointRadialLight* InstanceCPointRadialLight();
void DeleteCPointRadialLight(cPointRadialLight* object);
cPointSpotLight* InstanceCPointSpotLight();
void DeleteCPointSpotLight(cPointSpotLight* object);
cDynamicLight* InstanceCDynamicLight();
void DeleteCDynamicLight(cDynamicLight* object);
cLightAppearance* InstanceCLightAppearance();
void DeleteCLightAppearance(cLightAppearance* object);

// Switches of the light engine that console variables link to.
extern int32_t rDrawLights;
extern int32_t rUseLights;
extern float rShadowDist;
