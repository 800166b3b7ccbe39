#pragma once
// One fish in the water. The spawn manager alone creates, pools and removes fish;
// each spawned fish owns its brain and a model that its body-state machine and
// fish part animate. The fish keeps its size, length and mass, is seen only from
// under the water (or while it has bitten or dive-jumps), bends the bushes it
// swims through, forwards the angler's and the lure's requests to its brain and
// picks the capture animation of its size class. While it fights it owns a mover
// body that the line pulls and the water holds under (ObjBaseFishPhys.cpp).
//
// - No editor keys and no saved fields: the scripted entity's are the fish's.
// - A fish whose model does not load logs it once, gets no brain and stays inactive.
// - The operations that forward to the brain do nothing, or answer -1.0, without one.

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/math/AABB.h"

class cAiBrainMod;
class cBoneStatic;

class cObjBaseFish : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
public:
    // Bits of the flags word.
    static constexpr uint16_t FISH_INACTIVE = 0x1;
    static constexpr uint16_t FISH_TROPHY = 0x2;
    static constexpr uint16_t FISH_DRAWN = 0x4;
    // Under the water the level draws the fish in its pass sorted by distance.
    static constexpr uint16_t DRAW_SORTED = RENDER_BLEND9;
    // A fighting fish is put back this far under the surface when it crosses it.
    static constexpr float WATER_CLEARANCE = 0.7f;
    static constexpr float FIGHT_MASS = 5.0f;

    cObjBaseFish();
    ~cObjBaseFish() override;

    DECLARE_ENTITY_TEARDOWN()
    void Draw() override;
    void Update(float frameTime) override;
    void Spawn() override;
    void UpdateAABB() override;
    void SetAngle(const tVect3* angles) override;
    void CheckPhysics() override;

    // Pool operations of the spawn manager.
    void SetInactive();
    void SetActive();
    void Respawn();
    void SetDims();
    void CalculateMass();
    void CalcMaxMass();

    // Requests of the brain, the angler and the lure.
    float SetHook();
    void Hold();
    void LureDetach();
    void SetSpit();
    void SetLineBreak();
    void GetOtherMoveInfl(tVect3& out);
    void StartFight();
    void EndFight() {}
    void BeginJump();
    void EndJump();
    void MakeDJump();
    int GetHookTag();
    // "<species> : [S] <scale>, [L] <length>, [W] <mass>", in one buffer all fish share.
    const char* FishReport();
    const char* SpeciesName() const;
    // The parameter of the species' shaders "<species>Shader" and "<species>ShaderX",
    // those the shader manager has.
    static void SetSpeciesShaderParam(const char* species, float value);

    // Capture animations: those of model part 0 whose names begin with "capture".
    // Counts them all and lists at most `room` names into `out` when it is given.
    int GetCaptureAnims(const char** out, int room = 0);
    // The size class among `count` classes; -1 counts the capture animations first.
    int GetCaptureAnimType(int count);
    // Empty without capture animations.
    const char* GetCaptureAnim();
    // The place inside the size class, 0 to 1.
    float GetFishClassScaleFactor();

    // The fight body.
    void CreatePhysFish();
    void DestroyPhysFish();
    // Along the spine bone's forward axis.
    void ApplyJump(float force);
    void ApplyJump(const tVect3& force);
    void ApplyPullingForce(const tVect3& force);
    // The body's collision callback: the first collision the brain has not taken yet reaches it.
    static void OnFishCollision(void* owner, void* other);

    cAiBrainMod* GetBrain() const { return m_pBrain; }
    // Takes the brain over, owner set; Spawn makes one for a fish whose model loads.
    void AdoptBrain(cAiBrainMod* brain);
    bool IsInactive() const { return (m_wFishFlags & FISH_INACTIVE) != 0; }

    int32_t m_nSpawnSet = -1;
    int32_t m_nCustomId = -1;
    float m_fScale = 1.0f;
    float m_fMass = 10.0f;
    float m_fMaxMass = 1.0f;
    float m_fLength = 0.5f;
    int32_t m_nSpecies = -1;
    uint16_t m_wFishFlags = 0;
    float m_fSpeed = 0.0f;
    tVect3 m_vLastPos;
    tVect3 m_vDims;
    float m_fEnergy = 1.0f;
    uint8_t m_byDiveJump = 0;
    cBoneStatic* m_pSpine = nullptr;  // a bone of the model; not owned

private:
    // The class and its place inside it, for `count` classes of the species' row.
    struct tSizeClass
    {
        int m_nClass;
        float m_fFactor;
    };
    bool SizeClass(int count, tSizeClass& out) const;
    void UpdateBushes();
    // Keeps the height below the surface once it crossed it.
    static bool KeepUnder(tVect3& position);

    cAiBrainMod* m_pBrain = nullptr;  // owned
    bool m_bModelMissingLogged = false;
};

cObjEntity* CreatecObjBaseFish();

// The developer's switches of the fish update, each on at start; the menu's local
// command of the same name flips one.
extern int g_bFishUpdate;     // "FishUpdate": the update as a whole
extern int g_bFishBaseUpdate; // "FishBase": the scripted entity's update in it
extern int g_bBrainUpdate;    // "BrainUpdate": the brain's update in it
extern int g_bFishBush;       // "Bush": the bush bending
