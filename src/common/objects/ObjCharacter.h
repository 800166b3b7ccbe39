#pragma once
// The generic character: a scripted entity with a brain, a team, character
// flags, a blocker in the level's path finder, carried items and the body-state
// bits it hands to its parts' machines every tick.
//
// - The brain is owned; it holds a counted reference back to the character.
// - The three item references and both item lists are counted.
// - The script object's current task belongs to the brain: it is forgotten
//   whenever the brain goes, and read only while the brain still lists it.
// - An item comes into the hand only after the one before has become inactive,
//   one step of the hand-over a tick.

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/containers/SafePtrList.h"

class cAIBrain;
class cAITask;
class cPathFinderInterface;
class cRenderCamera;

class cObjCharacter : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // Character flags.
    static constexpr uint32_t CHAR_INPUT_LOCKED = 1;
    static constexpr uint32_t CHAR_ON_LADDER = 2;
    static constexpr uint32_t CHAR_STATIC_BOUND = 4;
    static constexpr uint32_t CHAR_BLOCKER = 8;
    static constexpr uint32_t CHAR_BRAIN_FROZEN = 16;
    static constexpr uint32_t CHAR_FROZEN = 32;
    static constexpr uint32_t CHAR_RELEASE_PHYSICS = 64;
    // Body-state bits, as the machines' scripts name them.
    static constexpr uint32_t BODYCMD_DEAD = 0x10000;
    static constexpr uint32_t BODYCMD_HURT = 0x20000;
    static constexpr uint32_t BODYCMD_HEALED = 0x40000;
    static constexpr uint32_t BODYCMD_ONGROUND = 0x80000;
    static constexpr uint32_t BODYCMD_ONLADDER = 0x100000;
    static constexpr uint32_t BODYCMD_INWATER = 0x200000;
    static constexpr uint32_t BODYCMD_ASCENDING = 0x400000;
    static constexpr uint32_t BODYCMD_HARDFALL = 0x800000;
    // Relations of GetRelation; the neutral team.
    static constexpr int REL_FRIEND = 101;
    static constexpr int REL_NEUTRAL = 100;
    static constexpr int REL_FOE = 102;
    static constexpr int TEAM_NEUTRAL = 100;
    // The entity type code the cheats act on.
    static constexpr uint8_t TYPE_CHEATABLE = 4;
    // The sense signal of a touch.
    static constexpr uint32_t SIGNAL_TOUCH = 11;

    cObjCharacter();
    ~cObjCharacter() override;

    DECLARE_ENTITY_TEARDOWN()
    DECLARE_ENTITY_RECORD()
    DECLARE_ENTITY_LIFE()
    void UpdateAABB() override;
    void OnHit(cObjEntity* other, const tVect3* point, const tVect3* direction) override;
    void GetEyePos(tVect3* out) override;
    void ClientCommand(const tUserCmd* command) override;
    int IsOnLadder() override;
    void SetOnLadder(int onLadder) override;
    float GetLadderTime() override { return m_fLadderTime; }
    void UpdateBodyState() override;
    // "godMode" spares a character of type code 4; the brain hears of every hurt.
    void OnHurt(cObjEntity* attacker, float amount, int type, const tVect3& point, const tVect3& direction) override;
    void OnDie() override;
    void DrawDebug() override;

    // Impact damage from the physics body's damage total.
    virtual void ClearImpulse();
    // Without asking the item to activate.
    virtual void SetActiveItem(cObjEntity* item);
    virtual bool AddItem(cObjEntity* item);
    virtual bool RemoveItem(cObjEntity* item);
    virtual int GetItemIndex(cObjEntity* item);
    virtual void LockInput(int lock);
    virtual void FreezePhysics(int freeze);
    virtual void SetStaticBound(const tAABB& bound);
    virtual void DrawHUD() {}
    // False, without a brain, when the name is no brain replicator's.
    virtual bool SetBrain(const char* replicatorName);
    virtual void EnablePathFindingBlocker(int enable);
    // Queued for the next update, or at once.
    virtual bool ItemPick(cObjEntity* item, int immediate);
    virtual void ItemDrop(cObjEntity* item);
    virtual void ItemActivate(cObjEntity* item);
    virtual tVect3 GetEyeAngle() { return m_vAngles; }
    // The camera at the eyes, turned by the eye angles.
    virtual void UpdateCamera(cRenderCamera& camera);
    // Spread to the AI's listeners other than this character, the last first.
    virtual void SpreadSignal(uint32_t signal);
    virtual int GetRelation(cObjCharacter* other);

    void CharacterFreeze(int freeze);
    void CharacterBrainFreeze(int freeze);
    // Drops every carried item, flagged for removal and hidden.
    void DestroyItems();
    void RealItemPick(cObjEntity* item);

    cSafePtrList<cObjEntity> m_PendingPicks{ 4 };
    cObjEntity* m_pActivatingItem = nullptr;   // counted
    cObjEntity* m_pDeactivatingItem = nullptr; // counted
    cObjEntity* m_pActiveItem = nullptr;       // counted
    float m_fLastHealth;
    uint32_t m_dwCharacterFlags = 0;
    float m_fLadderTime = 0.0f;
    cSafePtrList<cObjEntity> m_Items{ 4 };
    cAIBrain* m_pBrain = nullptr;              // owned
    int32_t m_nTeam = 0;
    int32_t m_nBlocker = -1;
    tVect3 m_vBlockerExtent;
    tAABB m_StaticBound;

protected:
    // The current task of the character's script object; none without one.
    virtual cAITask* GetScriptTask();
    virtual void SetScriptTask(cAITask* task);
    // The two item steps of the tick: the queued picks, then one hand-over step.
    void PickPending();
    void HandOver();
    // The item's animation pak joins the model name; a name grown too long keeps the model.
    void AddAnimPakOf(cObjEntity* item);
    // The level's path finder, or null.
    static cPathFinderInterface* PathFinder();
    void RemoveBlocker();
    void DestroyBrain();
};

cObjEntity* CreatecObjCharacter();
