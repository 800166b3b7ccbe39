#pragma once
// The angler's upper-body machine ("ExtHumanTorso", script class "cExtHumanTorso"):
// each "BlendHand" turns the angler's two hand moves into an animation of the
// base set ("<base>1", "<base>2", ...), a pose within it and the weights of the
// parts' two-way blends, and follows the line tension with a lower limit on the
// forward factor. "LinkLimbBone" puts the hand's limb target on a rod bone.
// - Forward factor f in [0, 1] picks the animation (evenly, or by the table of
//   ranges) and its blend weight; the side factor, mapped through the status
//   table, is the pose.
// - Without an angler owner every export does nothing.

#include <cstdint>

#include "game/play/angler/ExtHumanBSM.h"

class cExtHumanTorso : public cExtHumanBSM
{
    DECLARE_GAME_MACHINE()
    static constexpr int TABLE_SIZE = 8;
    // "<base><n>" with its terminator fits here.
    static constexpr size_t ANIM_NAME_SIZE = 16;

    cExtHumanTorso() = default;
    ~cExtHumanTorso() override;

    void BlendHand();
    void WaitHand(float wait, float forward, float side);
    void SetBaseAnim(const char* name, int32_t count, int32_t index);
    int HasStickActivity();
    void LinkLimbBone(const char* bone, const char* object, const char* target);
    void CanSetLimit(int32_t on);
    void UseAnimTable(int32_t on);
    void AddTableValue(float low, float high);
    void UseStatusTable(int32_t on);
    void AddStatusValue(float input, float output);

    // The hand factors of this frame, forward then side, as BlendHand takes them.
    void GetHandFactors(float* forward, float* side);
    // The weight of the first animation of a blend and the animation index for f.
    void GetBlend(float f, float* weight, int32_t* index) const;
    float MapStatus(float s) const;
    void UpdateLimit();

    struct tPair
    {
        float m_fA = 0.0f;
        float m_fB = 0.0f;
    };
    tPair m_aAnimTable[TABLE_SIZE];    // low, high forward factor per animation
    tPair m_aStatusTable[TABLE_SIZE];  // input, output breakpoints of the side factor
    int32_t m_nAnimTableCount = 0;
    int32_t m_nStatusTableCount = 0;
    char* m_pszBaseAnim = nullptr;     // owned
    int32_t m_nAnimCount = 0;
    int32_t m_nCurAnim = -1;
    float m_fWaitForward = 0.0f;
    float m_fWaitSide = 0.0f;
    float m_fPrevForward = 0.0f;
    float m_fLimit = 0.0f;
    uint8_t m_byWaiting = 0;
    uint8_t m_byLimitMode = 0;
    uint8_t m_byReturning = 0;
    uint8_t m_byCanSetLimit = 0;
    uint8_t m_byUseAnimTable = 0;
    uint8_t m_byUseStatusTable = 0;
    uint8_t m_byNameLogged = 0;        // a base name too long was reported
};
