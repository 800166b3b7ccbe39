#pragma once
// The fish brain: what one fish wants, sees and does, fed to its body each tick.
// Stand-in until the fish brain lands: every operation the fish, its body-state
// machine and the angler call is recorded by name in call order, and the answers
// are the values a test sets. The fields the fish reads and writes are the brain's own.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"

class cObjBaseFish;

class cAiBrainMod
{
public:
    // The collision flags: bit 0 an unconsumed collision, bit 1 a new one.
    static constexpr uint32_t COLLISION_PENDING = 0x1;
    static constexpr uint32_t COLLISION_NEW = 0x2;

    cAiBrainMod() = default;
    virtual ~cAiBrainMod() = default;
    cAiBrainMod(const cAiBrainMod&) = delete;
    cAiBrainMod& operator=(const cAiBrainMod&) = delete;

    void SetOwner(cObjBaseFish* fish) { m_pOwner = fish; }
    cObjBaseFish* GetOwner() const { return m_pOwner; }
    void Init() { Record("Init"); }

    // The fish's calls.
    void Freeze();
    void Unfreeze();
    void Reinit() {}
    void Update(float dt);
    void Draw() { Record("Draw"); }
    void Hold() { Record("Hold"); }
    void RunOff() { Record("RunOff"); }
    void MustSpit() { Record("MustSpit"); }
    void MustBreakLine() { Record("MustBreakLine"); }
    float SetHook();
    // The zero vector while the brain has no angler.
    void GetPullingSpeed(tVect3& out);
    // The angler's catch.
    void InitCatchState() { Record("InitCatchState"); }

    // The body-state machine's calls.
    bool BiteLure();
    void ShouldSetHook() { Record("ShouldSetHook"); }
    void BeginJump(bool begin);
    void EndCurrentTask() { Record("EndCurrentTask"); }
    void EndAnim() { Record("EndAnim"); }
    bool TargetLure(float value);
    void SetCanUpdateWalk(bool on) { Record(on ? "SetCanUpdateWalk(1)" : "SetCanUpdateWalk(0)"); }

    // How often the operation was called.
    int Calls(const char* name) const;

    int8_t m_byState = 0;          // -1 frozen, 0 running
    int32_t m_nBittenLure = -1;    // the entity slot of the lure bitten, -1 none
    uint32_t m_dwCollisionFlags = 0;
    tVect3 m_vCollision;
    uint8_t m_byWalkType = 0;      // kept by the go-to task
    int32_t m_nBodyParam = 0;      // kept by the set-hook task
    // The stand-in's answers and its record of calls.
    float m_fHookAnswer = 0.0f;
    bool m_bBiteAnswer = false;
    bool m_bTargetAnswer = false;
    tVect3 m_vPullingSpeed;
    std::vector<std::string> m_Calls;

private:
    void Record(const char* name) { m_Calls.emplace_back(name); }

    cObjBaseFish* m_pOwner = nullptr;  // not owned
};
