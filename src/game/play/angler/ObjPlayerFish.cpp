// The angler's part of a fish's road: the bite and the spit, the hook window and
// the hook set, the fight's turn along the boat and its escape test, the escape,
// and the catch held in the hands until the livewell keeps it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/anim/ModelAnim.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/modules/ModuleTables.h"
#include "game/base/core/Orientation.h"
#include "game/base/data/GameSettings.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/base/module/MapName.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/angler/PlayerFxs.h"
#include "game/play/boat/ObjBaseBoat.h"
#include "game/play/fish/FishExtraInfo.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/host/CameraLink.h"
#include "game/play/host/ClientMessages.h"
#include "game/play/host/GameSession.h"
#include "game/play/tackle/ObjFishingRod.h"

namespace {

constexpr int kHudIconGuide = 4;
constexpr int kHudOptionVoice = 0x200;
constexpr int kHudCenter = 0;
constexpr const char* kGuideVoice = "tkhide";

cObjBaseFish* BitingFish(cObjFishingBait* lure)
{
    return lure ? lure->m_pBiteFish : nullptr;
}

// Angles brought into [0, 360).
float Degrees360(float angle)
{
    // The truncation rounds toward zero, so a negative angle stays negative and needs one more
    // turn: -370 leaves -10 and becomes 350, while 725 leaves 5.
    angle -= 360.0f * std::trunc(angle / 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

} // namespace

// Stores the length and restarts the elapsed time. A length above 0 also plays the bite's
// feedback. SetHook and Bite later overwrite the length with negative codes, so a reader must
// compare it with 0 before taking it as a duration.
void cObjPlayer::SetHookTime(float length)
{
    m_fHookLength = length;
    m_fHookElapsed = 0.0f;
    if (length > 0.0f && m_pFxs)
        m_pFxs->FishBite();
}

bool cObjPlayer::CanSetHook(float handMoveAxis)
{
    // The hand's target has to lie at least 0.2 from the given axis value, in either direction: a
    // target of 0.5 passes against 0.1 but fails against 0.4.
    return BitingFish(GetPlayerBait()) && std::fabs(m_HandMove.m_fTarget - handMoveAxis) >= 0.2f;
}

bool cObjPlayer::SetHookTensionValidate()
{
    const cObjFishingRod* rod = GetPlayerRod();
    // The line out may exceed the throw distance by less than one unit. A distance of 20 with 20.5
    // of line gives -0.5 and passes; with 21.5 it gives -1.5, too much slack.
    return rod && rod->GetThrowDist() - rod->GetLineLen() > -1.0f;
}

void cObjPlayer::SetHook()
{
    guard(cObjPlayer::SetHook);
    cObjFishingBait* lure = GetPlayerBait();
    cObjBaseFish* fish = BitingFish(lure);
    if (!fish || !SetHookTensionValidate())
        return;
    // A negative strength starts no fight, yet the hook window is still closed at the end of the
    // method.
    const float strength = fish->SetHook();
    if (strength >= 0.0f) {
        // Kept for TestFishEscape, which measures a slack line against a share of this strength.
        m_fHookStrength = strength;
        m_byFighting = 1;
        // The first escape test thus comes a full 5 s after the hook set.
        m_fEscapeTimer = 5.0f;
        RaiseEvent(EV_HOOK);
        SetModelState(m_pModel, "EnterFighting", 1, 0);
        if (g_GameSettings.m_byCameraUnderwater && lure) {
            if (g_EngineTable.EngSvSetClientViewEntity)
                g_EngineTable.EngSvSetClientViewEntity(m_nClientId, lure->GetSlot());
        } else if (!OnTutorialMap()) {
            if (g_EngineTable.EngSvSetClientViewEntity)
                g_EngineTable.EngSvSetClientViewEntity(m_nClientId, GetSlot());
            ResetFishingView();
        }
    }
    // An open window becomes the code -2, one already at or below 0 becomes -1. The early return
    // above leaves the length as it was, so a try on too slack a line does not use the window up.
    m_fHookLength = m_fHookLength > 0.0f ? -2.0f : -1.0f;
    unguard;
}

void cObjPlayer::UpdateFightAngle2()
{
    guard(cObjPlayer::UpdateFightAngle2);
    cObjBaseFish* fish = BitingFish(GetPlayerBait());
    if (!m_byFighting || !fish)
        return;
    const tVect3 toFish = VecDiff(fish->m_vPos, m_vPos);
    float angles[3];
    GetOrientationAngle(&toFish, angles);
    const float fishYaw = Degrees360(angles[1]);
    // The difference is folded to 0 .. 180 with its side kept apart in the sign. A reference of 10
    // and a fish at 350 give -340, then 20 with sign -1; a reference of 350 and a fish at 10 give
    // 340, then 20 with sign 1.
    float d = GetRotRefAngle2().y - fishYaw;
    float sign;
    if (d < 0.0f) {
        if (d < -180.0f) {
            d += 360.0f;
            sign = -1.0f;
        } else {
            d = std::fabs(d);
            sign = 1.0f;
        }
    } else if (d > 180.0f) {
        d = 360.0f - d;
        sign = 1.0f;
    } else {
        sign = -1.0f;
    }
    // The clamp keeps the turn position within 0 .. 1, with 0.5 for a fish dead on the reference.
    // 135 degrees or more gives 0 with sign 1 and 1 with sign -1; 20 degrees with sign -1 gives
    // about 0.574.
    d = std::clamp(d, 0.0f, 135.0f);
    if (auto* boat = dynamic_cast<cObjBaseBoat*>(GetBoat()))
        boat->m_fTurnPos = 0.5f - d * (1.0f / 135.0f) * sign * 0.5f;
    TestFishEscape();
    unguard;
}

void cObjPlayer::TestFishEscape()
{
    guard(cObjPlayer::TestFishEscape);
    if (!m_byFighting || !GetPlayerBait() || !s_bEscapeTest)
        return;
    m_fEscapeTimer -= m_fTickTime;
    if (m_fEscapeTimer > 0.0f)
        return;
    m_fEscapeTimer = 5.0f;
    if (!BitingFish(GetPlayerBait()))
        return;
    const float tension = GetLineTension();
    // Slack is tested before strain. With a hook strength of 0.8 the hook is thrown at a tension
    // of 0.04 or less, the line breaks at 0.9 or more, and anything between says nothing and waits
    // for the next test.
    const char* said = tension <= m_fHookStrength * 0.05f ? "The fish has thrown the hook."
                       : tension >= 0.9f                  ? "The line broke."
                                                           : nullptr;
    if (!said)
        return;
    SetModelState(m_pModel, "IdleStart", 1, 0);
    GuideSays(said);
    unguard;
}

// ---- the fish's road: bite, fight, escape, catch ----

void cObjPlayer::GuideSays(const char* text)
{
    // The guide's last words leave the screen before the voice starts.
    if (ClientMessages())
        ClientMessages()->SvSendHUDMessage(0, "", kHudCenter, 0.0f, kHudIconGuide, kHudOptionVoice);
    if (ClientMessages())
        ClientMessages()->SvSendGuideLine(text, kGuideVoice, 4);
}

cObjBaseFish* cObjPlayer::HeldFish() const
{
    // The cast gives null both for empty hands and for an entity that is no fish, so callers test
    // the result alone.
    return dynamic_cast<cObjBaseFish*>(m_pHeldFish);
}

void cObjPlayer::Bite(cObjBaseFish* fish)
{
    guard(cObjPlayer::Bite);
    if (!IsRealPlayer())
        return;
    if (fish) {
        RaiseEvent(EV_BITE, fish->SpeciesName());
        if (cObjFishingRod* rod = GetPlayerRod())
            rod->m_bFishOn = 1;
        return;
    }
    RaiseEvent(EV_SPIT);
    if (!m_byFighting && m_HandMove.m_fPos != 0.0f)
        GuideSays("You need to reel up the slack before setting the hook.");
    m_fHookLength = -3.0f;
    unguard;
}

void cObjPlayer::BeginFight()
{
    if (IsRealPlayer() && ClientMessages())
        ClientMessages()->SvSendFishFight(m_nClientId, 1);
}

void cObjPlayer::EndFight()
{
    if (IsRealPlayer() && ClientMessages())
        ClientMessages()->SvSendFishFight(m_nClientId, 0);
}

void cObjPlayer::FishJump(int32_t value)
{
    if (IsRealPlayer() && ClientMessages())
        ClientMessages()->SvSendFishJump(m_nClientId, uint8_t(value));
}

void cObjPlayer::FishBeginTask(int32_t task)
{
    if (IsRealPlayer() && ClientMessages())
        ClientMessages()->SvSendFishTask(m_nClientId, task);
}

void cObjPlayer::Escape(cObjBaseFish* fish)
{
    guard(cObjPlayer::Escape);
    // Cleared ahead of the checks, so the fight ends for a null fish and for an angler that is not
    // the real player too.
    m_byFighting = 0;
    if (!fish || !IsRealPlayer())
        return;
    RaiseEvent(EV_LINE_BRAKE, fish->SpeciesName());
    if (GameSession())
        GameSession()->LineBrake(m_nClientId);
    if (ClientMessages())
        ClientMessages()->SvSendLoseItem(m_nClientId, m_nBait);
    unguard;
}

void cObjPlayer::Catch(cObjBaseFish* fish)
{
    guard(cObjPlayer::Catch);
    ReelOff();
    // Set before the model enters "Catch", so that whatever that state runs can find the fish
    // through HeldFish.
    m_pHeldFish = fish;
    SetModelState(m_pModel, "Catch", 1, 0);
    if (fish)
        RaiseEvent(EV_CATCH, fish->SpeciesName());
    unguard;
}

void cObjPlayer::CatchFish()
{
    guard(cObjPlayer::CatchFish);
    m_byFighting = 0;
    if (m_pRod)
        m_pRod->Prepare(true);
    // HoldFish does nothing while this tag is -1, so the landing has to come before the hold.
    m_nHandCaptureTag = GetTagIndex("hcapture");
    if (auto* boat = dynamic_cast<cObjBaseBoat*>(GetBoat())) {
        boat->m_fTurnPos = 0.5f;
        // The turn block is lifted for this one SetAngle, which brings the angler to the boat's
        // heading, and then put back as it was.
        const uint8_t block = m_byTurnBlock;
        m_byTurnBlock = 0;
        const tVect3 angles(m_vAngles.x, boat->m_vAngles.y, m_vAngles.z);
        SetAngle(&angles);
        m_byTurnBlock = block;
        if (cObjBaseFish* fish = HeldFish()) {
            m_nFishCaptureTag = fish->GetTagIndex("fcapture");
            m_nFishSpineTag = fish->GetTagIndex("spine");
            boat->SetCameraAnim(fish->GetCaptureAnim());
            SetEntityCamera("boat_0", "Camera");
            CallFadeOut();
            // Small and large fish blend the torso's two holds by the place in the size class.
            cModelPart* torso = GetTorso();
            cModelAnimBone* anim = torso ? torso->GetAnim(torso->m_nCurAnim) : nullptr;
            if (GetFishExtraInfo(fish->SpeciesName()) >= 0 && anim && anim->IsKindOf("ModelAnimBlender")) {
                // The two weights add up to 1: a factor of 0.25 gives the first hold 0.75 and the
                // second 0.25. The kind test above is what makes the static cast valid.
                const float w = fish->GetFishClassScaleFactor();
                auto* blender = static_cast<cModelAnimBlender*>(anim);
                blender->SetSubAnimWeight(0, 1.0f - w);
                blender->SetSubAnimWeight(1, w);
            }
        }
    }
    SetFishCubemap();
    unguard;
}

void cObjPlayer::HoldFish()
{
    guard(cObjPlayer::HoldFish);
    cObjBaseFish* fish = HeldFish();
    if (!fish || m_nHandCaptureTag == -1)
        return;
    tVect3 capture, spine, hand, turn;
    fish->GetTagPos(m_nFishCaptureTag, &capture);
    fish->GetTagPos(m_nFishSpineTag, &spine);
    GetTagPos(m_nHandCaptureTag, &hand);
    GetTagAngle(m_nHandCaptureTag, &turn);
    // The fish's position is the hand tag plus the step from its capture tag to its spine tag. The
    // tags are read before the fish is moved or turned, so the step comes from its pose at the
    // start of the call.
    const tVect3 at = VecSum(hand, VecDiff(spine, capture));
    fish->SetPos(&at);
    fish->SetAngle(&turn);
    fish->Hold();
    unguard;
}

void cObjPlayer::CatchInHand(int holding)
{
    guard(cObjPlayer::CatchInHand);
    if (!holding) {
        // The shader value is reset before the pointer is cleared, since SetFishShaderParam finds
        // the species through the held fish.
        SetFishShaderParam(0.0f);
        m_pHeldFish = nullptr;
    }
    if (IsRealPlayer() && ClientMessages())
        ClientMessages()->SvSendCatchInHand(m_nClientId, holding ? 1 : 0);
    if (cObjFishingRod* rod = GetPlayerRod())
        rod->m_bFishOn = 0;
    unguard;
}

void cObjPlayer::AddInLivewell()
{
    guard(cObjPlayer::AddInLivewell);
    if (cObjBaseFish* fish = HeldFish(); fish && IsRealPlayer() && ClientMessages())
        ClientMessages()->SvSendFishCatch(m_nClientId, fish);
    unguard;
}

void cObjPlayer::SetFishShaderParam(float value)
{
    guard(cObjPlayer::SetFishShaderParam);
    if (cObjBaseFish* fish = HeldFish())
        cObjBaseFish::SetSpeciesShaderParam(fish->SpeciesName(), value);
    unguard;
}
