// The directions of a hooked fish's runs, charges and jumps, built from the angler's
// boat: along the casting direction near the boat, across it further off, the sides
// taking turns; and whether a position still lies in front of the boat.
#include <cmath>

#include "game/play/fish/FishAngler.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/tasks/AiTaskMod.h"

namespace {

constexpr float kNearBoat = 3.0f;        // horizontally from the casting reference
constexpr float kPitchSpread = 20.0f;    // degrees, centred on level
constexpr float kBehindBoat = -0.7071f;  // cos 135
constexpr float kTowardsFront = 0.7071f; // cos 45

} // namespace

tVect3& cAiBrainMod::GetCastDir(tVect3& out) const
{
    const cFishAngler* angler = GetPlayer();
    out = angler ? angler->GetCastDir() : g_vAxisZ;
    return out;
}

tVect3& cAiBrainMod::GetCastPos(tVect3& out) const
{
    cFishAngler* angler = GetPlayer();
    out = angler ? angler->GetCastPos() : g_vZero;
    return out;
}

void cAiBrainMod::GetXZRefCastDir(tVect3& dir, tVect3& pos) const
{
    cFishAngler* angler = GetPlayer();
    dir = angler ? angler->GetXZCastingRefDir() : g_vAxisZ;
    pos = angler ? angler->GetCastingRefPos() : g_vZero;
}

tVect3& cAiBrainMod::GetSideCastDir(tVect3& out) const
{
    cFishAngler* angler = GetPlayer();
    out = angler ? angler->GetSideCastRefDir() : g_vAxisX;
    return out;
}

void cAiBrainMod::GetDir2(tVect3& out)
{
    tVect3 dir;
    tVect3 pos;
    GetXZRefCastDir(dir, pos);
    const float dx = m_pFish ? m_pFish->m_vPos.x - pos.x : 0.0f;
    const float dz = m_pFish ? m_pFish->m_vPos.z - pos.z : 0.0f;
    if (std::sqrt(dx * dx + dz * dz) < kNearBoat) {
        out = dir;
        return;
    }
    tVect3 side;
    GetSideCastDir(side);
    if (!m_bSideRight)
        side = VecTimes(side, -1.0f);
    m_bSideRight = m_bSideRight ? 0 : 1;
    out = side;
}

void cAiBrainMod::MakeDir2(tVect3& dir, float pitch)
{
    dir.y = std::sin(pitch * DEG2RAD);
    VecNormalize(&dir);
}

void cAiBrainMod::GetRunDir2(tVect3& out, bool randomPitch)
{
    tVect3 d;
    GetDir2(d);
    const float pitch = randomPitch ? AiRandomFraction() * kPitchSpread - 0.5f * kPitchSpread : 0.0f;
    MakeDir2(d, pitch);
    out = d;
}

void cAiBrainMod::GetJumpDir2(tVect3& out, float pitch)
{
    tVect3 d;
    GetDir2(d);
    MakeDir2(d, pitch);
    out = d;
}

bool cAiBrainMod::IsDirValidPos(const tVect3& pos, const tVect3* dir, int* flag) const
{
    tVect3 refDir;
    tVect3 refPos;
    GetXZRefCastDir(refDir, refPos);
    tVect3 v(pos.x - refPos.x, 0.0f, pos.z - refPos.z);
    VecNormalize(&v);
    const bool valid = VecDot(refDir, v) >= kBehindBoat;
    if (flag) {
        *flag = 1;
        // Behind the boat, a fish still heading back to the front may go on.
        if (dir && !valid && VecDot(refDir, *dir) < kTowardsFront)
            *flag = 0;
    }
    return valid;
}
