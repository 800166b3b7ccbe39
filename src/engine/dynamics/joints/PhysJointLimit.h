#pragma once
// The stop-and-motor unit of a joint: two stops, a motor and a bounce coefficient
// turned into one constraint row along an axis.
// - parameters by id (eLimitParam); a refused value leaves the parameter as it was;
// - the stop test sets the state (free, at the low or the high stop) and the overshoot;
// - Add writes the row and pushes the joint's bodies with the motor where the row
//   cannot carry it;
// - a 44-byte save block.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cPhysJoint;
class cStream;
struct tPhysJointExtInfo;

enum eLimitParam : int32_t
{
    LIMIT_LO_STOP = 0,   // accepted when not above the high stop
    LIMIT_HI_STOP = 1,   // accepted when not below the low stop
    LIMIT_VEL = 2,
    LIMIT_FMAX = 3,      // accepted when not negative
    LIMIT_FUDGE = 4,     // accepted within 0 .. 1
    LIMIT_BOUNCE = 5,
    LIMIT_STOP_ERP = 6,
    LIMIT_STOP_CFM = 7,
};

class cPhysJointLimit
{
public:
    static constexpr int SAVE_BYTES = 44;
    enum eState : int32_t { FREE = 0, AT_LO = 1, AT_HI = 2 };

    explicit cPhysJointLimit(cPhysJoint* joint) : m_pJoint(joint) {}

    void SetParam(int32_t id, float value);
    // 0 for an unknown id.
    float GetParam(int32_t id) const;

    // 1 when the angle rests on a stop.
    int32_t TestRotLimit(float angle);
    // The stop test of an angle within +-pi: skipped when both stops lie beyond +-pi
    // or they cross, and then the unit is free, so that Add never writes a stop row
    // the joint did not count. angle() runs only when the test does.
    template <class F>
    int32_t TestRotLimitWithin(F angle)
    {
        if (SkipsStopTest()) {
            m_nState = FREE;
            return 0;
        }
        return TestRotLimit(angle());
    }
    bool SkipsStopTest() const;

    // Writes row `row` along the world axis, angular parts when rotational; 1 when the
    // row is used, 0 when the unit needs none.
    int32_t Add(tPhysJointExtInfo* info, int32_t row, const float* axis, int32_t rotational);

    int Save(cStream* stream) const;
    int Load(cStream* stream);

    float m_fVel = 0.0f;
    float m_fFMax = 0.0f;   // the motor is off at 0
    float m_fLoStop = -Infinity;
    float m_fHiStop = Infinity;
    float m_fFudge = 1.0f;  // share of the motor force driving away from a stop it rests on
    float m_fStopErp = 0.2f;
    float m_fStopCfm = 0.001f;
    float m_fBounce = 0.0f;
    int32_t m_nState = FREE;
    float m_fError = 0.0f;  // angle minus the stop it rests on
    int32_t m_nReserved = 0;
    cPhysJoint* m_pJoint;
};
