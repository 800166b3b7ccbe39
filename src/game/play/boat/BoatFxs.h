#pragma once
// The boat's effects: the engine sound that follows its speed, crash sounds and
// rumble with the drivers flinching, the rustle of vegetation, the propeller's
// blur, the spray and exhaust fumes, drops on the camera at speed, and the wake:
// a ribbon of up to 16 cross-sections laid on the water behind the boat (side
// strip and five-column wake strip) that spread and fade, plus three wake models
// (bow wave, stern wave, ring around a still boat). One set per boat.
// - A trail bone missing from the boat's model disables the strips.
// - All trail storage is fixed: laying the 17th segment drops the oldest.

#include <cstdint>

#include "engine/core/RootObject.h"
#include "engine/core/math/Vector.h"

class cBoneStatic;
class cFXBase;
class cModInput;
class cModel;
class cObjBaseBoat;
class cObjEntity;

struct tBoatTrailVertex
{
    tVect3 m_vPos;
    tVect3 m_vNormal;
    uint32_t m_dwColor; // ARGB
    float m_fU;
    float m_fV;
};
static_assert(sizeof(tBoatTrailVertex) == 36, "the renderer's textured mesh vertex");

struct tBoatTrailSegment
{
    tVect3 m_vDir;            // spriteL to spriteR when laid
    float m_fLeftSpread;
    float m_fRightSpread;
    float m_fSideAlpha;
    float m_fSideAlphaRate;   // 1.5 fading in, -0.75 fading out
    float m_fWakeAlpha;
    float m_fWakeAlphaRate;   // 2.0 fading in, -1.0 fading out
};

struct tBoatFxRecord
{
    cFXBase* m_pFx = nullptr;       // owned
    cModInput* m_pInput = nullptr;  // not owned
    tVect3 m_vOffset;               // in the boat's frame
    tVect3 m_vAngleOffset;
    float m_fMinSpeed = 0.0f;
    uint8_t m_byStopFlags = 0;      // 1: stopped backing up; 2: stopped without throttle
};

struct tBoatCamDrop
{
    float m_fLeft, m_fTop, m_fRight, m_fBottom; // 640 x 480
    float m_fLife;
    float m_fStartLife;
};

class cBoatFxs : public cRootObject
{
public:
    static constexpr int kSegments = 16;
    static constexpr int kSideVerts = 2 * kSegments;
    static constexpr int kWakeVerts = 5 * kSegments;
    static constexpr int kBones = 7;
    static constexpr int kMaxDrops = 10;
    static constexpr int kPathSize = 128;
    enum : uint8_t
    {
        CONTACT_NOW = 1,
        CONTACT_BEFORE = 2,
        CONTACT_VEGET = 4,
    };
    enum : int
    {
        BONE_SPRITE_L = 0,
        BONE_SPRITE_R = 1,
        BONE_TRAIL_L2 = 2, // then trailL1, trail, trailR1, trailR2
    };

    cBoatFxs();
    ~cBoatFxs() override { Release(); }
    cBoatFxs(const cBoatFxs&) = delete;
    cBoatFxs& operator=(const cBoatFxs&) = delete;

    // Opens every resource of that boat's effects once, so that a map's file list names them.
    static void DumpRes(const char* boatName);
    // The wake model file of the kind ("f", "b", "s") and boat; false, logged, for a
    // name that does not fit.
    static bool WakeModelPath(char* out, const char* kind, const char* boatName);

    void Init(cObjEntity* boat, const char* boatName);
    void Update(float frameTime);
    void SetEngineParam(float factor, const tVect3& pos);
    void BeforeBoatDraw();
    void Draw();
    static void DrawLastCallback(intptr_t effects);
    void DrawLast();
    void StartEngine();
    void StopEngine();
    // kind: 1 a hit against an object, any other the ground.
    void OnHit(int kind, const tVect3& point, const tVect3& direction);
    void OnTouchVeget();
    void ResetTrail();
    void Release();

    // The strips.
    void UpdateTrail(float dt);
    void InsertFirstTrail();
    void BeginTrailSegment();
    void AddTrailSegment();
    void AddTrailSegment2();
    void EndTrailSegment();
    void UpdateTrailLast();
    void UpdateTrailSegments(float dt);
    void DrawBoatTrail();
    // The wake models.
    void UpdateTrail2();
    void UpdateTrailF();
    void UpdateTrailB();
    void UpdateGenericTrail(float offset, cModel** model, int sign);
    void UpdateStaticTrail();
    bool CanAddTrail() const;
    void DrawTrail();

    void UpdateFxs();
    void DrawFxs();
    void UpdateCamBubbles(float dt);
    void DrawCamBubbles();
    void OnHitTerrain(const tVect3& point);
    void OnHitObject(const tVect3& point);
    void DriversReactToHit();

    // Trail state.
    tBoatTrailVertex m_aSideVerts[kSideVerts] = {};
    tBoatTrailVertex m_aWakeVerts[kWakeVerts] = {};
    uint16_t m_awWakeIndices[4][2 * kSegments] = {};
    tBoatTrailSegment m_aSegments[kSegments] = {};
    int32_t m_nSegments = 0;
    int32_t m_nFirstLive = 0;
    int32_t m_nSideShader = -1;
    int32_t m_nWakeShader = -1;
    tVect3 m_vLastLeft;
    tVect3 m_vLastRight;
    float m_fLeftDist = 0.0f;
    float m_fRightDist = 0.0f;
    float m_fCrestHeight = 0.5f;
    float m_fTexRow = 0.0f;
    float m_fTexRowStep = 0.5f;
    int32_t m_bTrailEnabled = 1;
    int32_t m_nTrailUpdates = 0;
    cBoneStatic* m_apBones[kBones] = {};

    int32_t m_nEngineProto = -1;
    int32_t m_nEngineSource = -1;
    int32_t m_nTerrainCrashProto = -1;
    int32_t m_nObjectCrashProto = -1;
    int32_t m_nVegetProto = -1;
    int32_t m_nVegetSource = -1;
    int32_t m_nHelixShader = -1;
    cObjBaseBoat* m_pBoat = nullptr;
    tBoatFxRecord m_aRecords[4];

    // Wake model state.
    int32_t m_nWaveShader = -1;
    int32_t m_nRingShader = -1;
    float m_fRingAlpha = 0.0f;
    float m_fRingScale = 1.0f;
    uint8_t m_bRingShown = 0;
    cModel* m_pFrontModel = nullptr;
    cModel* m_pBackModel = nullptr;
    cModel* m_pRingModel = nullptr;
    cModel** m_ppWaveModel = &m_pFrontModel;
    float m_fSignedSpeed = 0.0f;
    tVect3 m_vWaveDir;
    tVect3 m_vBoatForward;
    tVect3 m_vWavePos;
    float m_fWaveHeightScale = 0.0f;
    float m_fWaveAlpha = 0.0f;
    float m_fScroll = 0.0f;
    int8_t m_nWaveState = 0;

    float m_fFrameTime = 0.0f;
    float m_fHitCooldown = 0.0f;
    uint8_t m_byContact = 0;
    tBoatCamDrop m_aDrops[kMaxDrops] = {};
    int32_t m_nDrops = 0;
    int32_t m_nDropShader = -1;
    float m_afDropMapping[4] = { 0.0f, 0.0f, 1.0f, 1.0f };

private:
    tVect3 BoatPos() const;
    // The rows of the boat model's rotation; the identity without a model.
    void BoatRot(float* rot) const;
    tVect3 TrailBonePos(int bone) const;
    void LoadWakeModels(const char* boatName);
};
