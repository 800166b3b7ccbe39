#pragma once
// A scripted entity that swings about a vertical hinge: doors, gates, turnstiles. Its
// body is a box held by a hinge anchored at a pivot entity (key "pivot", by target
// name; the object's own place without one). A motion drives the body toward a target
// angle at a signed speed until the hinge reports the limit of that direction, then
// freezes the body.
//
// - A motion in the direction of the last one is ignored, also once it has ended: the
//   next must turn the other way or pass through speed 0.
// - The first four target queries after a motion starts answer false, whoever asks, so
//   that the body leaves the limit it rests on.
// - The hinge's axis is always straight up; the pivot gives only its position.
// - Damage has no effect and the object never dies.

#include "common/objects/ObjScriptedEntity.h"

class cObjRotating : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    static constexpr float MASS = 50.0f;
    static constexpr int32_t START_TICKS = 4;
    // A speed this small or smaller is neither driven nor tested for its target.
    static constexpr float LEAST_SPEED = 0.001f;

    cObjRotating();
    ~cObjRotating() override;

    DECLARE_ENTITY_RECORD()
    void Update(float frameTime) override;
    void Spawn() override;
    void OnHurt(cObjEntity* attacker, float amount, int type, const tVect3& point, const tVect3& direction) override {}
    void OnDie() override {}

    using cObjScriptedEntity::Move;
    // Degrees and a signed speed; nothing before Spawn made the hinge.
    virtual void Move(float angle, float speed);
    // Speed 0 and the body immovable; the direction stays.
    virtual void Stop();
    // Whether the motion reached its target (see the start ticks above).
    virtual bool TargetReached();

    char* m_szPivot = nullptr;   // owned
    float m_fSpeed = 0.0f;
    tVect3 m_vPivot{ 0.0f, 0.0f, 0.0f };
    tVect3 m_vAxis{ 0.0f, 0.0f, 0.0f };
    int32_t m_nStartTicks = 0;   // not saved
    int32_t m_nDirection = 0;    // 1, -1 or 0; not saved

private:
    class cHinge* Hinge() const;
    // The drive along the body's first axis.
    void Drive();
};

cObjEntity* CreatecObjRotating();
