#pragma once
// The angler's fishing rod: a carried item that owns the fishing line, ties its
// tip to the line's rod end, drives the cast, holds the lure at the line's free
// end, and turns the line's geometry into the tension that bends and shakes it,
// pays out through the drag and limits the reel.
// - The rod model's particle skeleton bends it: particle 0 is the butt in the
//   hand, particle 1 the next point along the rod, particle 2 the tip that a rigid
//   link of the world's point-mass manager joins to a bone of the line.
// - The tip link lives from the first tie until the line is retrieved whole; its
//   index is -1 while the rod holds none and never reaches the manager then.
// - Main thread only: the world update, the angler's commands and the scripts.

#include <cstdint>

#include "game/play/tackle/ObjDynaItem.h"
#include "game/play/tackle/ObjFishingBait.h"

class cBoneStatic;
class cDynaSkeletonComplex;
class cPhysBase;
class cPhysBaseLink;
class cReel;

class cObjFishingRod : public cObjDynaItem
{
    DECLARE_ENTITY_CLASS()
public:
    static constexpr const char* DEFAULT_SKIN = "objects/Items/rod/lcast/lcast_h.skin";
    static constexpr const char* TIP_BONE = "rod_line";
    static constexpr int8_t SKEL_RESET_TICKS = 10;
    // The tension at and above which line runs out, by drag setting 1 to 5.
    static constexpr float DRAG_THRESHOLDS[5] = { 0.15f, 0.25f, 0.5f, 0.75f, 1.1f };

    cObjFishingRod();
    ~cObjFishingRod() override;

    DECLARE_ENTITY_TEARDOWN()
    void Update(float dt) override;
    void Spawn() override;
    void UpdateAABB() override;
    void CheckPhysics() override;
    void Activate(int on) override;
    void ForceDeactivate() override;

    // Life cycle and items.
    void Reset(int bKeepLure);
    // Only while the item is active or activating.
    void Prepare(int bKeepLure);
    void SetLure(cObjFishingBait* lure);
    // -2 for an item that is not a rod, a variant without a model or a path that does not fit.
    int UseRodGameItem(int id);
    int UseLineGameItem(int id);
    // The bone of the owner's model named tag becomes the skeleton's base; null or "" clears it.
    void SetAttachTag(const char* tag);
    // Attaches the rod to its owner at the tag, a thousandth off it on each axis, the
    // tag's bone as the skeleton's base; false when the owner's model has no such tag.
    bool AttachAtTag(const char* tag);
    void DetachFromTag();
    bool CanLaunch() const { return m_pLure != nullptr; }
    bool IsFight() const;
    // The world position of the tip bone; the rod's own position without one.
    tVect3 GetTipPos() const;
    // Nothing during the level's secondary passes; else the rod, then the line from the
    // tip to the lure's line bone.
    void Draw() override;
    // The angler's HUD layer: the rod model only.
    void HUD_Draw();
    // The skeleton's spring links with their rest lengths, and its controls' bone names.
    void DrawDebug() override;

    // The bending skeleton.
    void UpdateDynaSkelPos(cDynaSkeletonComplex* skeleton);
    void ResetDynaSkelPos();
    void SetRodParams(int index, float damping, float stiffness);
    void GetRodParams(int index, float* damping, float* stiffness);
    cDynaSkeletonComplex* DynaSkeleton() const;

    // The cast, the tip link and the lure at the line end.
    int Launch(int bTarget, tVect3 target);
    void EndLaunch(int bTrim);
    void UpdateLaunched();
    void UpdateUnlaunched(const tVect3* tip);
    void UpdateDynaSkel(cDynaSkeletonComplex* skeleton, float restLen, int back);
    void UpdateLurePos();
    void HoldLineToBait();
    void HoldBaitToFish();
    float GetThrowDist() const;
    // Where the cast will land, as the line predicts it; false without a line.
    bool GetCastPos(tVect3* out) const;

    // Tension, drag and retrieving.
    void CalcLineTension();
    float GetLineTension() const { return m_fLineTension; }
    float GetLineLen() const;
    bool IsReelComplete() const;
    void UpdateReelDrag();
    bool CanReel() const { return m_fLineTension < 0.8f; }
    void Retrieve();
    void UpdateRetrieveSpeed();
    void SetRetrieveSpeed(float v) { m_fRetrieveSpeed = v; }
    void Break(int arg);
    void RetrieveAll();
    void ReelIn();
    void ReelOff();
    // 0 while the rod cannot reel, else the retrieve speed over "reel_spd", within [0, 1].
    float GetReelAnimSpeed() const;
    void SetLineMass(float endMass, float boneMass);

    cBoneStatic* m_pTipBone = nullptr;
    cObjFishingBait* m_pLure = nullptr;    // not owned
    cReel* m_pReel = nullptr;              // owned
    cPhysBaseLink* m_pTipLink = nullptr;   // held by the world's point-mass manager
    float m_fFrameTime = 0.0f;
    int32_t m_bLaunched = 0;
    cBoneStatic* m_pAttachBone = nullptr;
    int32_t m_nTipLink = -1;
    float m_fRetrieveSpeed = 0.0f;
    float m_fBreakingWeight = 10.0f;
    float m_fLineSpeedFactor = 1.0f;
    float m_fLineLaunchFactor = 1.0f;
    float m_fShakePhase = 0.0f;
    float m_fLineTension = 0.0f;
    uint8_t m_bFishOn = 0;
    uint8_t m_nDrag = 3;
    uint8_t m_bDragging = 0;
    int8_t m_nSkelResetTicks = 0;
    // 1 while the client's view follows the lure.
    uint8_t m_byViewFollowsBait = 0;

private:
    // The tip particle, where the rod's butt and next point were put, and the rod's axis.
    struct tRodTip
    {
        cPhysBase* m_pParticle = nullptr;
        tVect3 m_vButt;
        tVect3 m_vBase;  // the next point, where the tip's link starts
        tVect3 m_vAxis;
        float m_fLength = 0.0f;
    };
    // Puts the butt and the next point in the hand at rest; false without a whole chain or a hand.
    bool PlaceButt(cDynaSkeletonComplex* skeleton, tRodTip* tip);
    cTackleAngler* Angler() const;
    cBoneStatic* GetLastBone();
    void CreateReel();
    void DestroyReel();
    void ResetAnim();
    // The anchor at the tip, then three fresh bones there.
    void PrepareReel();
    // Takes the tip link out of the world's point-mass manager.
    void RemoveTipLink();
};

cObjEntity* CreatecObjFishingRod();
