#pragma once
// The level's moving platform (lifts, trains, sliding doors): a scripted entity whose
// body is a mover held on a rail, driven by its script from point to point in straight
// runs.
//
// - A run starts at a tenth of its speed, reaches full speed "attenuation" metres from
//   its start and slows back to a tenth over its last "attenuation" metres; it ends by
//   snapping onto its end point.
// - The state record tells the clients the train's three sound ids (a precache index
//   plus 1, 0 for none) and whether it moves; cObjClTrain plays them.
// - Move, Translate and TargetReached raise an error on a train without its rail. The
//   tick and the script's wait do not ask then: a train that lost its rail (a saved game
//   without it) stands and answers its script at once.

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"

class cObjClTrain;
class cPrismatic;

class cObjTrain : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // The state record's kind code of a train.
    static constexpr uint8_t ENTITY_TYPE_TRAIN = 7;
    // Sound id slots: custom shorts 1 to 3.
    static constexpr int SOUND_START = 0;
    static constexpr int SOUND_STOP = 1;
    static constexpr int SOUND_LOOP = 2;
    static constexpr int SOUND_SLOTS = 3;
    // The movement state, custom byte 1.
    static constexpr uint8_t MOVE_NONE = 0;
    static constexpr uint8_t MOVE_RUNNING = 1;
    static constexpr uint8_t MOVE_STOPPED = 2;
    // Collision types of the "collision type" key.
    static constexpr int32_t COLLISION_BOUND_BOX = 1;
    static constexpr int32_t COLLISION_BRUSH = 2;

    // The state record's fields a train publishes and its client companion reads.
    static int16_t& SoundId(tEntityState& state, int slot) { return state.m_anCustom[slot]; }
    static uint8_t& MoveState(tEntityState& state) { return state.m_abyCustom[0]; }
    // Custom short 4: +n opens portal n - 1, -n closes it, 0 names none. The train leaves it 0.
    static int16_t& PortalValue(tEntityState& state) { return state.m_anCustom[3]; }

    cObjTrain();
    ~cObjTrain() override;

    DECLARE_ENTITY_TEARDOWN()
    DECLARE_ENTITY_RECORD()
    void Update(float frameTime) override;
    void Spawn() override;
    // The position only: the train never turns with its body.
    void CheckPhysics() override;
    void OnHurt(cObjEntity* attacker, float amount, int type, const tVect3& point, const tVect3& direction) override {}
    void OnDie() override {}
    int GetCollisionType() override { return m_nCollisionType; }

    // A run to entity position + delta.
    virtual void Translate(const tVect3& delta, float speed);
    // A run to the target position at the speed (metres per second).
    virtual void Move(const tVect3& target, float speed);
    virtual void Teleport(const tVect3& position);
    // Ends a run: snaps onto its end point. A standing train does not change.
    virtual void Stop();
    // Whether the body is within the rail's arrival tolerance of the run's end.
    virtual int32_t TargetReached();
    using cObjScriptedEntity::Move;

    // Enters a non-empty name into the server's sound list; its index plus 1 goes to the slot.
    void PrecacheSound(int slot, const char* name);
    // Whether the rail a run needs is there.
    bool HasRail() { return Rail() != nullptr; }

    float m_fAttenuation = 0.0f;
    char* m_szSoundStart = nullptr;
    char* m_szSoundStop = nullptr;
    char* m_szSoundLoop = nullptr;
    tVect3 m_vVelocity;
    int32_t m_nCollisionType = COLLISION_BRUSH;
    int32_t m_nBlocker = -1;
    // The train's client side for this process's sound: made at the first update, handed
    // the state record at each change of what it reads, gone with the train.
    cObjClTrain* m_pClient = nullptr;

private:
    void UpdateClient(float frameTime);
    // The joint's rail, or null.
    cPrismatic* Rail();
    // The run's velocity, ramped near both ends, for the body.
    void DriveBody(cPrismatic& rail);
    void AddBlocker();
    void RemoveBlocker();
};

cObjEntity* CreatecObjTrain();
