#pragma once
// The generic human: a character with an upright body of a standing height, a
// crouching height and a width. The physics body follows the size of the crouched
// flag within a tenth of a second, its feet staying where they are; the eyes sit
// 0.1 below the top; the view turns with the model's part of index 1.

#include "common/objects/ObjCharacter.h"

class cObjHuman : public cObjCharacter
{
    DECLARE_ENTITY_CLASS()
    DECLARE_EDITOR_CLASS()
public:
    // Size states.
    static constexpr int32_t SIZE_STEADY = 1;
    static constexpr int32_t SIZE_GROWING = 2;
    static constexpr int32_t SIZE_SHRINKING = 3;
    // Seconds from one size to the other.
    static constexpr float SIZE_CHANGE_TIME = 0.1f;

    cObjHuman();
    ~cObjHuman() override;

    DECLARE_ENTITY_TEARDOWN()
    DECLARE_ENTITY_RECORD()
    void Update(float frameTime) override;
    void Spawn() override;
    void GetEyePos(tVect3* out) override;
    // The position is at the feet: the body's centre lowered by its half height.
    void CheckPhysics() override;
    void OnDie() override;
    tVect3 GetEyeAngle() override;

    // Creates the physics object when there is none.
    virtual void SetHumanSize(float stand, float crouch, float width);
    // No ray from the top of the crouching body, at its centre and corners, meets the
    // level within the difference of the heights.
    virtual bool CanStandUp();
    virtual int HumanHook() { return 0; }

    // The entity's angles, the pitch, yaw and roll of its model's part 1 taking their
    // place when there is one: (-part pitch, yaw + part yaw, part roll).
    static tVect3 GetHumanViewAngle(cObjEntity* entity);

    float CurrentHeight() const { return m_bCrouched ? m_fCrouchHeight : m_fStandHeight; }

    int32_t m_bCrouched = 0;
    float m_fCrouchHeight = 0.1f;
    float m_fStandHeight = 0.1f;
    float m_fWidth = 0.1f;
    float m_fSizeTime = 0.0f;
    int32_t m_nSizeState = SIZE_STEADY;

private:
    void StraightenParts();
    // The body's centre at the position raised by that half height.
    void PlaceBody(float halfHeight);
};

cObjEntity* CreatecObjHuman();
