// The brain's debug view ("DrawAi" 1): its state, routine, senses and tasks above the
// fish, the cast references as darts, the animation and the way to its hiding point.
#include <cmath>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "engine/render/front/Render.h"
#include "game/base/core/FontMod.h"
#include "game/base/module/GameConsoleVars.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/brain/AiBrainMod.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/fish/senses/AiSenseMod.h"
#include "game/play/fish/tasks/AiTaskMod.h"

namespace {

// Packed as alpha, red, green, blue from the high byte down; the leading FF makes each colour
// opaque.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr float kCastDart = 10.0f;
constexpr float kRefDart = 15.0f;
constexpr float kFishDart = 3.0f;
constexpr float kCastEdge = 80.0f;    // degrees either side of the cast
// Counted from straight behind, so the edge lies 180 - 45 = 135 degrees off the reference
// direction, the limit whose cosine IsDirValidPos tests. Change both together, or the darts show a
// border the brain does not use.
constexpr float kBehindEdge = 45.0f;  // degrees either side of straight behind the boat

// v turned by degrees about the up axis.
tVect3 TurnedUp(const tVect3& v, float degrees)
{
    // A positive angle turns +z towards +x: (0, 0, 1) by 90 degrees gives (1, 0, 0). The height
    // passes through unchanged.
    const float c = std::cos(degrees * DEG2RAD), s = std::sin(degrees * DEG2RAD);
    return tVect3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

tVect3 Above(const tVect3& pos, float height)
{
    return tVect3(pos.x, pos.y + height, pos.z);
}

void Dart(const tVect3& from, const tVect3& dir, uint32_t colour, float length)
{
    g_pRender->DrawDart(&from, &dir, colour, length);
}

} // namespace

const char* cAiBrainMod::StateName(int state)
{
    switch (state) {
    case AISTATE_DAILYROUTINE: return "DAILYROUTINE";
    case AISTATE_ATTACK: return "ATTACK";
    case AISTATE_FIGHT: return "FIGHT";
    case AISTATE_ESCAPE: return "ESCAPE";
    // The frozen, catch and set-hook states have no case of their own and read NONE in the view.
    default: return "NONE";
    }
}

const char* cAiBrainMod::RoutineName(int routine)
{
    switch (routine) {
    case FISH_ROUTINE_EATING: return "EAT";
    case FISH_ROUTINE_RESTING: return "REST";
    case FISH_ROUTINE_WANDERING: return "WANDER";
    default: return "NONE";
    }
}

void cAiBrainMod::Draw()
{
    guard(cAiBrainMod::Draw);
    // The one test of m_pFish for the whole method; the lines below use it unchecked.
    if (g_byDrawAi != 1 || !m_pFish)
        return;
    const tVect3 pos = m_pFish->m_vPos;
    cFontMod* font = g_pFontMod;
    if (font)
        font->Printf3D(Above(pos, 2.5f), "State: %s; Time: %f s", StateName(m_nState), m_fStateTime);
    if (font && m_nState == AISTATE_DAILYROUTINE)
        font->Printf3D(Above(pos, 2.0f), "Routine: %s", RoutineName(m_nRoutine));
    for (int i = 0; i < m_Senses.GetCount(); ++i)
        (*m_Senses.GetAt(i))->Draw();
    for (int i = 0; i < m_ActiveTasks.GetCount(); ++i) {
        cAiTaskMod* task = *m_ActiveTasks.GetAt(i);
        task->Draw();
        if (font)
            font->Print3D(pos, task->GetName());
    }
    // Without a lure there is no angler to ask, and the getters would hand back their defaults at
    // the origin.
    if (m_nLureId != -1 && g_pRender) {
        tVect3 castPos, castDir;
        GetCastPos(castPos);
        GetCastDir(castDir);
        Dart(castPos, castDir, kRed, kCastDart);
        // Flattened before it is turned, so the two edges lie level while the middle dart keeps
        // the cast's own pitch.
        tVect3 flat(castDir.x, 0.0f, castDir.z);
        VecNormalize(&flat);
        Dart(castPos, TurnedUp(flat, kCastEdge), kRed, kCastDart);
        Dart(castPos, TurnedUp(flat, -kCastEdge), kRed, kCastDart);
        tVect3 refDir, refPos;
        GetXZRefCastDir(refDir, refPos);
        Dart(refPos, refDir, kYellow, kRefDart);
        // The wedge between the next two darts, around the reversed reference direction, is where
        // IsDirValidPos returns false.
        const tVect3 back = VecTimes(refDir, -1.0f);
        Dart(refPos, TurnedUp(back, kBehindEdge), kYellow, kRefDart);
        Dart(refPos, TurnedUp(back, -kBehindEdge), kYellow, kRefDart);
        tVect3 toFish(pos.x - castPos.x, pos.y - castPos.y, pos.z - castPos.z);
        VecNormalize(&toFish);
        Dart(refPos, toFish, kGreen, kFishDart);
    }
    cModel* model = m_pFish->m_pModel;
    cModelPart* part = model && model->GetPartCount() > 0 ? model->GetPart(0) : nullptr;
    const cModelAnimBone* anim = part ? part->GetAnim(part->m_nCurAnim) : nullptr;
    if (font && anim) {
        tVect3 velocity;
        // The clip's velocity times the part's speed factor, to compare with the fish's own speed:
        // length 2 at factor 1.5 prints 3.
        VecScaleTo(&velocity, &anim->m_vVelocity, part->m_fSpeed);
        font->Printf3D(Above(pos, 1.5f), "Current anim: %s\nSpeed factor: %f\nAnim speed: %f\nFish speed: %f\n",
                       anim->GetName(), part->m_fSpeed, VecLength(&velocity), m_pFish->m_fSpeed);
    }
    tVect3 hide;
    // The same query as InitEscapeState's, but the raw point is drawn. The escape lowers a point
    // less than 0.5 under the surface, so the line can end higher than the fish will go.
    if (g_pRender && g_pAiManager && GetPlayer() && g_pAiManager->GetHidePoint(m_nClientId, pos, &hide) != -1)
        g_pRender->DrawLine3D(&pos, &hide, kBlue);
    unguard;
}
