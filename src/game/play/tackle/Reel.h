#pragma once
// The fishing line of the player's rod: a chain of point-mass bones joined by
// rigid links, stepped by the point-mass layer, grown bone by bone while a cast
// flies out, shortened at the rod end while the angler reels in, buoyed under
// water and drawn as one smooth curve.
// - Bone 0 is the free end where the lure hangs; the bone of the highest index
//   (m_nLastBone) is the one nearest the rod. Bones are added and removed at the
//   rod end only; link i joins bone i and bone i + 1, and collision model i of
//   m_CollModel belongs to bone i.
// - At most 96 bones: growth stops at 95, so the draw points and the vertex
//   buffer are never overrun.
// - The rod writes m_vAnchor before it prepares or launches and every frame,
//   and m_vRodTip and m_vLineEnd just before it draws the line.
// - Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/dynamics/collide/CMComplex.h"
#include "engine/physics/pointmass/PhysComplex.h"

class cFXBase;
class cModInput;
class cObjFishingRod;

// The renderer's vertex of position, normal, colour and one texture pair; the line
// writes positions only.
struct tLineVertex
{
    tVect3 m_vPos;
    float m_afNormal[3];
    uint32_t m_dwColour;
    float m_afTex[2];
};
static_assert(sizeof(tLineVertex) == 36, "the renderer's vertex format 3");
static_assert(offsetof(tLineVertex, m_vPos) == 0 && offsetof(tLineVertex, m_afNormal) == 12 &&
                  offsetof(tLineVertex, m_dwColour) == 24 && offsetof(tLineVertex, m_afTex) == 28,
              "the renderer reads the fields at these bytes");

class cReel : public cPhysComplex
{
public:
    static constexpr int MAX_BONES = 96;
    static constexpr int CURVE_SAMPLES = 11;  // t = k/12, k = 1..11
    // 48 curve pieces of 24 vertices, and the closing segment.
    static constexpr int MAX_LINE_VERTS = 48 * 24 + 2;
    static constexpr float BONE_SPACING = 0.3f;
    static constexpr uint32_t CAST_RAY_MASK = 0x107ABD;
    static constexpr int CAST_POS_STEPS = 10002;

    explicit cReel(cObjFishingRod* rod);
    ~cReel() override;

    void Draw() override;
    // The anchor, not the chain body's own base position.
    tVect3* GetPosition(tVect3* out) override;
    // The chain body's own position becomes pos; its previous position takes the old one.
    void MoveBodyTo(const tVect3& pos)
    {
        m_vPrevPosition = m_vPosition;
        m_vPosition = pos;
    }

    // The level for every particle collision model, and the "RodLine" shader.
    void Spawn();
    // Buoyancy, then the line effect; 1.
    int UpdateReel(float dt);

    // Casting.
    // Three bones at the anchor, held idle below the rod tip; expects an empty line.
    void PrepareCast();
    // A free cast with *vel, or one aimed so that the end reaches the water above target.
    void Prelaunch(const tVect3* vel, int bTarget, tVect3 target);
    // One step of the cast (bRelease 0) or of paying out; 0 when the flying end hit the level.
    int Launch(const tVect3* v, int bRelease);
    int UpdateLaunchLine();
    void UpdateTargetLaunched(tVect3* pos, tVect3* vel);
    bool CheckLaunchColl(const tVect3* from, const tVect3* dir, float len);
    bool UpdateBrakeLine();
    // Pays out line while the last link is stretched; the argument is ignored.
    void ReleaseReel(float);
    // No effect on the line.
    void Brake(float) {}
    // Where the cast will reach the water: the target, or a prediction from bone 0.
    void GetCastPos(tVect3* out);

    // Retrieving, the idle line and buoyancy.
    // Shortens the rod-end link by amount, removing the bone when it reaches zero;
    // nothing while m_nLastBone < minLast.
    void Retrieve(float amount, int minLast);
    void UpdateIdle();
    int IsReelComplete();
    void ApplyArchimedic();
    void ApplyArchForceOnParticle(cPhysBase* particle, const tVect3* force, float k);

    float GetLineLen();

    // Bones.
    void SpawnFirstBone(const tVect3* step);
    void SpawnBone(const tVect3* step, const tVect3* pos, float mass, int bLink, float restLen);

    // Drawing and the line effect.
    void AddBezierSegment(int* count, const tVect3* p0, const tVect3* p1, const tVect3* p2, const tVect3* p3);
    void CheckWaterIntersection(const tVect3* a, const tVect3* b);
    void LoadLineFx(const char* name);
    void UpdateLineFx(float dt);
    // The late-draw callback: draws *fx when there is one.
    static void DrawLineFx(cFXBase** fx);

    tLineVertex m_aLineVerts[MAX_LINE_VERTS];
    float m_afBezierWeights[CURVE_SAMPLES][4];
    tVect3 m_avDrawPoints[MAX_BONES + 1];
    cFXBase* m_pLineFx = nullptr;
    cModInput* m_pLineFxMod = nullptr;
    float m_fLineFxTime = 0.0f;
    tVect3 m_vRodTip;
    tVect3 m_vLineEnd;
    int32_t m_hShader = -1;
    int32_t m_nMaxBones = MAX_BONES;
    int32_t m_nLastBone = -1;
    float m_fBoneSpacing = BONE_SPACING;
    float m_fLineLen = 0.0f;  // 0: to be worked out again
    tVect3 m_vAnchor;
    cCMComplex m_CollModel;
    float m_fDt = 0.0f;
    float m_fFlightTime = 0.0f;
    tVect3 m_vLaunchVel;
    cObjFishingRod* m_pRod;  // the owner; not owned
    int32_t m_bTargetCast = 0;
    int32_t m_bIdle = 1;
    tVect3 m_vTarget;
    tVect3 m_vLaunchStart;
    int32_t m_nWaterCrossings = 0;
    tVect3 m_vWaterCross;
    tVect3 m_vLastWaterCross;

private:
    // The bone's position; false when there is no such bone.
    bool BonePos(int index, tVect3* out) const;
    // Places the bone at rest at the point.
    void PlaceBone(int index, const tVect3& pos);
    // Removes the rod-end bone with its link and collision model.
    void RemoveLastBone();
    // The curve from the line end to the rod tip, through the draw points; the vertex count.
    int BuildCurve();
    // Appends the segment a-b and tests it against the water while no crossing is known.
    void AppendSegment(int* count, const tVect3& a, const tVect3& b);
};
