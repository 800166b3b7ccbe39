#pragma once
// The legs of a human model, part 0: its angles are the orientation of the
// world object that carries the model, so turning the legs turns the figure.
// The torso (part 1) turns freely relative to them; the legs follow it through
// the turning states of their machine, turn up to 45 degrees into a diagonal
// walk while the torso turns back, and drive the owner's physics body with the
// root velocity of the playing animation. Registered as "HumanLegs".
// - Angles in degrees, times in seconds.
// - Missing torso, machines, owner or physics object make the affected steps do nothing.

#include "engine/anim/ModelPart.h"

class cPartHumanLegs : public cModelPart
{
public:
    static constexpr float DIAGONAL_ANGLE = 45.0f;
    static constexpr float DIAGONAL_TIME = 0.25f;   // seconds for the whole diagonal angle
    static constexpr float VELOCITY_BLEND = 0.35f;  // seconds over which a new animation's velocity blends in
    // The part's own save-game fields before the part record.
    static constexpr int GAME_RECORD_BYTES = 17;

    DECLARE_MODEL_CLASS()

    cPartHumanLegs() = default;
    void Destroy() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    bool GameSave(cStream* stream) override;
    bool GameLoad(cStream* stream) override;
    uint32_t SetCommand(tBodyCommand* command) override;
    cModelPart* Clone(cModel* instance) override;
    int Init() override;
    void Reset() override;
    void SetParam(const char* key, const char* value) override;
    tVect3* GetRotAngles(tVect3* out) override;
    void SetRotAngles(const tVect3& angles) override;
    void Update(float elapsed) override;
    // Moves the owner's physics body with the animation's root velocity.
    virtual void UpdatePhysics();
    // The legs jump to the torso's direction, keeping only the diagonal offset.
    virtual void ForceAlign();

    // The machine's state begins with "Turn".
    bool AmITurning() const;
    // "CrouchIdle" from a crouching state, "Idle" otherwise.
    void GotoIdle();

    cModelPart* m_pTorso = nullptr;    // the model's part 1; not owned
    float m_fForceLimit = 70.0f;       // key "legs_force_limit"
    float m_fFollowLimit = 45.0f;      // key "legs_follow_limit"
    float m_fFollowSpeed = 150.0f;     // key "legs_follow_speed", degrees per second
    int32_t m_nDiagonalState = 0;      // -1, 0 or 1
    float m_fDiagonalOffset = 0.0f;    // moves towards state times the diagonal angle
    float m_fDiagonalTime = 0.0f;      // since the state last changed
    float m_fDiagonalStep = 0.0f;      // the last frame's share of the diagonal time
    uint32_t m_dwFollow = 1;           // 0: commands turn the whole figure directly

private:
    // The twist of the torso against the legs, in [-180, 180].
    float Twist();
    void TurnStates();
    void UpdateDiagonal(float elapsed);
    void Follow(float elapsed);
};
