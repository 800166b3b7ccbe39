/*
 * Implements five play HUD widgets: the compass with its wind flag, the current action's icon, the
 * countdown clock, the fish-fight prompt and the tutorial's help pad. The compass and the action
 * icon read the game record in Update and choose a fade, which Draw turns into the alpha of their
 * sprites. The clock and the fight prompt are started from outside through SetParams and
 * SetMessage and then run on their own timers. Sprite rectangles are left, top, right, bottom in a
 * 640 x 480 screen, and their texture rectangles are fractions of the shared HUD sheet.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"
#include "engine/render/front/Render.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/GameModule.h"
#include "game/play/host/GameRecord.h"
#include "interface/hud/HudItems.h"

namespace {

const float kDialUV[4] = { 0.000300f, 0.661080f, 0.329931f, 0.994318f };
const float kDial[4] = { 520.0f, 365.0f, 605.0f, 450.0f };
const float kNeedleUV[4] = { 0.450778f, 0.321090f, 0.537051f, 0.417140f };
// The needle before it is turned: centred on x 562.5 like the dial. Draw turns it about m_afPivot.
const float kNeedle[4] = { 553.873f, 354.0f, 571.127f, 373.210f };

// Indexed by the activity, 0 to 3; cActionInfo::Draw refuses higher values before it reads here.
const float kActivityUV[4][4] = { { 0.004622f, 0.415829f, 0.216762f, 0.618714f },
                                  { 0.220054f, 0.207955f, 0.423897f, 0.407386f },
                                  { 0.220577f, 0.419617f, 0.430242f, 0.621681f },
                                  { 0.009923f, 0.208067f, 0.212449f, 0.406957f } };
const float kIcon[4] = { 50.0f, 80.0f, 105.0f, 132.601f };
// Indexed by the cast type less one, as is kCast: types 1 to 3 use rows 0 to 2.
const float kCastUV[3][4] = { { 0.450778f, 0.321090f, 0.537051f, 0.417140f },
                              { 0.441337f, 0.442076f, 0.537959f, 0.529048f },
                              { 0.442042f, 0.223864f, 0.537237f, 0.309659f } };
const float kCast[3][4] = { { 68.8727f, 70.395f, 86.1273f, 89.605f },
                            { 95.3378f, 97.6031f, 114.662f, 114.997f },
                            { 40.4805f, 97.7208f, 59.5195f, 114.880f } };

// Left cap, stretched middle and right cap. Their screen rectangles in kFrame meet at x 445 and
// 580 and form one bar from 440 to 585.
const float kFrameUV[3][4] = { { 0.503906f, 0.011718f, 0.527343f, 0.105468f },
                               { 0.527343f, 0.011718f, 0.542968f, 0.105468f },
                               { 0.542968f, 0.011718f, 0.570312f, 0.105468f } };
const float kFrame[3][4] = { { 440.0f, 370.0f, 445.0f, 393.0f },
                             { 445.0f, 370.0f, 580.0f, 393.0f },
                             { 580.0f, 370.0f, 585.0f, 393.0f } };
struct tFightMessage
{
    const char* m_pszText;
    float m_afUV[4];
    float m_afRect[4];
};
// The row is the message id given to SetMessage, so the order must stay. Each sprite sits on the
// side of the frame its text speaks of: above for 0, right for 1, below for 2 and left for 3.
const tFightMessage kFight[cFishFight::MESSAGES] = {
    { "LET OUT THE LINE", { 0.450778f, 0.321090f, 0.537051f, 0.417140f }, { 500.5f, 344.0f, 524.5f, 366.0f } },
    { "PULL TO THE RIGHT", { 0.441337f, 0.442076f, 0.537959f, 0.529048f }, { 589.0f, 370.0f, 613.0f, 393.0f } },
    { "REEL IN", { 0.457031f, 0.562500f, 0.523437f, 0.640625f }, { 500.5f, 397.0f, 524.5f, 419.0f } },
    { "PULL TO THE LEFT", { 0.442042f, 0.223864f, 0.537237f, 0.309659f }, { 412.0f, 370.0f, 436.0f, 393.0f } },
};

constexpr int kAlignCentre = 15;
constexpr int MODE_BOAT = 0;
constexpr int MODE_ANGLER = 1;

bool GamePaused()
{
    // Without the engine's entry or its data the game counts as running.
    const int32_t* data = g_EngineTable.EngSvGetGameData ? g_EngineTable.EngSvGetGameData() : nullptr;
    return data && data[0] != 0;
}

int LoadClockSound(const char* name)
{
    // A negative index is kept as the mark of a missing sound, which PlayAtCamera passes over, so
    // the clock runs on silently.
    const int sound = LoadSound(name);
    if (sound < 0)
        Printf(0, "Unable to load %s sound!!!\n", name);
    return sound;
}

// The clock's box: the HUD texts' navy at their opacity (0xC5 of 0xFF).
constexpr uint32_t kBoxColour = 0x202060u;
constexpr float kBoxShare = 197.0f / 255.0f;

// A share as an alpha byte, truncated and kept in range.
uint32_t AlphaByte(float value)
{
    // Written as a negated test so that a NaN gives 0 too, instead of reaching the integer
    // conversion.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255u : uint32_t(value);
}

} // namespace

// ---- cCompass ----

cCompass::cCompass()
{
    SetBox(520.0f, 354.0f, 85.0f, 90.0f);
    m_pFlag = g_pModelManager ? g_pModelManager->GetModel(FLAG_MODEL, 0) : nullptr;
    if (cModelPart* part = m_pFlag ? m_pFlag->GetPart(0) : nullptr)
        part->SetAnim("flag");
}

cCompass::~cCompass()
{
    if (m_pFlag && g_pModelManager)
        g_pModelManager->RemoveModel(&m_pFlag, 0);
}

void cCompass::Update(const tClientData& data, float dt)
{
    const int32_t* record = GameRecord(const_cast<tClientData*>(&data));
    // Only the two modes below act. Any other value leaves fade, heading and wind as they are, and
    // while the compass fades out it keeps its last heading and wind.
    const int32_t mode = record[REC_COMPASS_HIDDEN];
    if (mode == MODE_BOAT) {
        m_fFadeTime = 0.5f;
        Show();
        m_fHeading = float(record[REC_HEADING]);
        m_fWind = float(record[REC_WIND_ANGLE]);
        if (m_pFlag) {
            if (cModelPart* part = m_pFlag->GetPart(0))
                part->SetAnimSpeedFactor(0.2f);
            m_pFlag->Update(dt);
        }
    } else if (mode == MODE_ANGLER) {
        m_fFadeTime = 0.25f;
        Hide();
    }
}

void cCompass::Draw()
{
    guard(cCompass::Draw);
    const uint32_t colour = ItemColour();
    DrawSpriteMod(kDial, kDialUV, m_HudSh1.Get(), colour);
    DrawRotatedPivotSpriteMod(kNeedle, kNeedleUV, m_HudSh1.Get(), m_afPivot, m_fHeading, colour);
    if (!g_pRender)
        return;
    // Sends out the queued dial and needle first, so the flag model comes after them.
    g_pRender->Flush();
    if (!m_pFlag)
        return;
    const cRenderTarget& target = g_pRender->GetDefaultTarget();
    const cRenderCamera& view = g_pRender->GetCamera();
    // The flag stands 15 virtual units below the needle's pivot. The point is scaled from 640 x
    // 480 to the target's pixels, so on a target 1280 wide x doubles; it is then taken through
    // camera space into world space, where models are placed.
    const tVect3 screen(m_afPivot[0] * float(target.m_nWidth) / 640.0f,
                        (m_afPivot[1] + 15.0f) * float(target.m_nHeight) / 480.0f, 5.0f);
    tVect3 camera, world;
    g_pRender->ScreenToCamera(screen, &camera);
    VecMulMat43(&camera, view.m_mCamera, &world);
    float rows[9];
    view.GetRotation(rows);
    const float a = m_fWind * float(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    float rot[9];
    // Starts from the camera's rotation, so the flag keeps its attitude on the screen however the
    // view turns, and turns it by the wind about the second row. At 0 degrees the rows are the
    // camera's own; at 90 the first becomes minus the third and the third becomes the first.
    for (int i = 0; i < 3; ++i) {
        rot[i] = rows[i] * c - rows[6 + i] * s;
        rot[3 + i] = rows[3 + i];
        rot[6 + i] = rows[i] * s + rows[6 + i] * c;
    }
    m_pFlag->SetPos(&world);
    m_pFlag->SetRot(rot);
    m_pFlag->Draw();
    unguard;
}

// ---- cActionInfo ----

cActionInfo::cActionInfo()
{
    SetBox(45.0f, 75.0f, 65.0f, 65.0f);
}

void cActionInfo::Update(const tClientData& data, float dt)
{
    const int32_t* record = GameRecord(const_cast<tClientData*>(&data));
    m_fTimer += dt;
    // Cut to a byte: a record value of -1 becomes 255, which Draw shows as no icon.
    const uint8_t activity = uint8_t(record[REC_ACTION_STATE]);
    const uint8_t cast = uint8_t(record[REC_CHOSEN_CAST]);
    if (activity != m_byActivity || cast != m_byCastType) {
        // A new activity fades in from the start even when the icon is visible. A new cast type
        // alone does so only when the icon is hidden or on its way out, so trying casts does not
        // make it flicker. Either change restarts the five seconds.
        if (activity != m_byActivity) {
            m_byFadeState = HUD_SHOWING;
            m_fFadeTimer = 0.0f;
        } else if (m_byFadeState != HUD_SHOWN && m_byFadeState != HUD_SHOWING) {
            m_byFadeState = HUD_SHOWING;
            m_fFadeTimer = 0.0f;
        }
        m_fFadeTime = 0.5f;
        m_fTimer = 0.0f;
        m_byActivity = activity;
        m_byCastType = cast;
    }
    // The timer runs from the last change and so includes the fade-in: with a half-second fade the
    // icon stands in full for about 4.5 seconds, then takes one second to go.
    if (m_byFadeState == HUD_SHOWN && m_fTimer > 5.0f) {
        m_byFadeState = HUD_HIDING;
        m_fFadeTimer = 0.0f;
        m_fFadeTime = 1.0f;
    }
}

void cActionInfo::Draw()
{
    if (m_byActivity >= 4)
        return;
    const uint32_t colour = ItemColour();
    DrawSpriteMod(kIcon, kActivityUV[m_byActivity], m_HudSh1.Get(), colour);
    // The cast marker belongs to activity 1 only, and type 0 has none.
    if (m_byActivity == 1 && m_byCastType >= 1 && m_byCastType <= 3)
        DrawSpriteMod(kCast[m_byCastType - 1], kCastUV[m_byCastType - 1], m_HudSh1.Get(), colour);
}

// ---- cCountdownTimer ----

cCountdownTimer::cCountdownTimer()
{
    SetBox(500.0f, 150.0f, 100.0f, 50.0f);
    m_nAlarm = LoadClockSound("clock_alarm");
    m_nTick = LoadClockSound("clock_tick");
    // The clock stays unseen until SetParams starts it.
    HideAtOnce();
}

cCountdownTimer::~cCountdownTimer()
{
    ClearSoundProto(&m_nAlarm);
    ClearSoundProto(&m_nTick);
}

void cCountdownTimer::PlayAtCamera(int sound) const
{
    if (sound < 0 || !g_pRender)
        return;
    // The clock has no place in the world, so its sounds are played where the camera is.
    const tVect3 position = g_pRender->GetCamera().GetPosition();
    PlayDisposableSound(sound, &position, nullptr);
}

// Starts or restarts the clock. The time left is replaced, while the showing time only grows: with
// 20 seconds still to show, a call with 5 keeps 20.
void cCountdownTimer::SetParams(float timeLeft, float showTime, int ticking)
{
    m_fTimeLeft = timeLeft;
    // A short warning never hides a clock that is shown for longer.
    m_fShowTime = std::max(m_fShowTime, showTime);
    // The zoom runs until this timer reaches 1.5, so starting at 0.5 makes it last one second.
    m_fAnimTimer = 0.5f;
    m_dwFlags = ticking ? ZOOM_IN | TICKING : ZOOM_IN;
    PlayAtCamera(m_nAlarm);
    ShowAtOnce();
}

void cCountdownTimer::Update(const tClientData& data, float dt)
{
    if (GamePaused())
        return;
    // The two times are separate: the clock may reach 0:00 and stay visible, or be hidden with
    // time left.
    m_fTimeLeft -= dt;
    m_fShowTime -= dt;
    m_fAnimTimer += dt;
    if (m_fShowTime < 0.0f) {
        m_fFadeTime = 1.5f;
        m_dwFlags = 0;
        Hide();
    }
    if (m_fTimeLeft < 0.0f)
        m_fTimeLeft = 0.0f;
}

void cCountdownTimer::UpdateOpacity(float dt)
{
    // The fade must stand still in a pause along with the timers in Update.
    if (!GamePaused())
        cHudItem::UpdateOpacity(dt);
}

void cCountdownTimer::FormatTime(float seconds, char* text, int size)
{
    // Whole seconds, kept in range for a clock of any value the server sends.
    const double clamped = seconds > 0.0f ? std::fmin(double(seconds), 2147483647.0) : 0.0;
    const long whole = long(clamped);
    snprintf(text, size_t(size), "%ld:%02ld", whole / 60, whole % 60);
}

void cCountdownTimer::Draw()
{
    guard(cCountdownTimer::Draw);
    float scale = 1.5f;
    uint32_t alpha = Alpha();
    // This also moves the animation on: the flags change and the ticks sound here, by the timer
    // that Update advances.
    if (m_dwFlags & ZOOM_IN) {
        if (m_fAnimTimer >= 1.5f) {
            m_dwFlags &= ~ZOOM_IN;
            if (m_dwFlags & TICKING)
                PlayAtCamera(m_nTick);
        } else {
            // Shrinks from about 3.17 at timer 0.5 to 1.5 at timer 1.5, the resting scale, so the
            // end of the zoom does not jump.
            scale = 4.0f - m_fAnimTimer * 0.6666667f * 2.5f;
        }
    } else if (m_dwFlags & TICKING) {
        // Phases of half a second alternate, and the tick sounds only as a bright phase begins,
        // once a second.
        if (m_fAnimTimer > 0.5f) {
            m_dwFlags ^= BLINK_ON;
            m_fAnimTimer = 0.0f;
            if (m_dwFlags & BLINK_ON)
                PlayAtCamera(m_nTick);
        }
        // Falls from 1 to 0 while BLINK_ON is set and climbs back while it is clear, so the phases
        // join without a step. At timer 0.25 either gives 0.5, and an alpha of 200 becomes 100.
        const float share = m_dwFlags & BLINK_ON ? 1.0f - 2.0f * m_fAnimTimer : 2.0f * m_fAnimTimer;
        alpha = AlphaByte(float(alpha) * share);
    }
    // White digits alone are lost over bright water: they stand on a navy box as the HUD's
    // texts do, at the item's fade, steady while the digits blink.
    const float box[4] = { m_fX, m_fY, m_fX + m_fWidth, m_fY + m_fHeight };
    DrawSpriteMod(box, AlphaByte(float(Alpha()) * kBoxShare) << 24 | kBoxColour);
    char text[32];
    FormatTime(m_fTimeLeft, text, sizeof text);
    PrintString(m_fX, m_fY, m_fX + m_fWidth, m_fY + m_fHeight, g_pFontMod, text, scale, (alpha << 24) | 0xFFFFFFu,
                kAlignCentre, 0);
    unguard;
}

// ---- cFishFight ----

cFishFight::cFishFight()
{
    HideAtOnce();
}

void cFishFight::SetMessage(int id)
{
    // The id indexes kFight in Draw. A bad one is logged and leaves a running message as it was.
    if (id < 0 || id >= MESSAGES) {
        Printf(0, "Fish fight: no message %d\n", id);
        return;
    }
    m_nMessage = id;
    m_fPulse = 1.0f;
    m_fAlpha = 1.0f;
    m_fTimeLeft = 2.0f;
    m_fPulseDir = -1.0f;
    ShowAtOnce();
}

void cFishFight::Update(const tClientData& data, float dt)
{
    // An idle widget is hidden again on each update, whatever else set its fade.
    if (m_fTimeLeft <= 0.0f) {
        m_fTimeLeft = 0.0f;
        HideAtOnce();
        return;
    }
    m_fTimeLeft -= dt;
    // At 2 per second the alpha goes from 1 to 0 in just the last half second.
    if (m_fTimeLeft <= 0.5f) {
        m_fAlpha -= 2.0f * dt;
        if (m_fAlpha < 0.0f)
            m_fAlpha = 0.0f;
    }
    // The pulse swings between 0 and 1 at 1.5 per second, two thirds of a second each way, so a
    // two-second message has three swings. Clamping at the ends also turns the direction.
    m_fPulse += dt * m_fPulseDir * 1.5f;
    if (m_fPulse < 0.0f) {
        m_fPulse = 0.0f;
        m_fPulseDir = 1.0f;
    } else if (m_fPulse > 1.0f) {
        m_fPulse = 1.0f;
        m_fPulseDir = -1.0f;
    }
}

void cFishFight::Draw()
{
    if (m_nMessage < 0 || m_nMessage >= MESSAGES)
        return;
    // Alpha only. The frame adds white to it, while the text takes it with zero colour bits. The
    // direction sprite uses the pulse instead.
    const uint32_t a = AlphaByte(m_fAlpha * 255.0f) << 24;
    for (int i = 0; i < 3; ++i)
        DrawSpriteMod(kFrame[i], kFrameUV[i], m_HudSh1.Get(), a | 0xFFFFFFu);
    const tFightMessage& message = kFight[m_nMessage];
    PrintStrA(m_afText, message.m_pszText, 0.5f, a, kAlignCentre, 0);
    DrawSpriteMod(message.m_afRect, message.m_afUV, m_HudSh1.Get(), (AlphaByte(m_fPulse * 255.0f) << 24) | 0xFFFFFFu);
}

// ---- cHelpPad ----

cHelpPad::cHelpPad()
{
    // The tutorial's commands reach the first pad of the entity table, the map's own where it
    // places one: the HUD draws that pad, not a second one that nothing drives.
    if (const int placed = FindFirstEntityIndex(ENTITY_CLASS); placed >= 0) {
        m_nEntity = int16_t(placed);
        return;
    }
    cObjEntity* pad = cObjManager::CreateEntity(ENTITY_CLASS, 0);
    if (!pad) {
        Printf(0, "Help pad: no class '%s'\n", ENTITY_CLASS);
        return;
    }
    const int index = g_EngineTable.EngSvAddEntity ? g_EngineTable.EngSvAddEntity(pad) : -1;
    if (index < 0) {
        // The entity table did not take the pad, so it is still ours to release.
        pad->Release();
        return;
    }
    // Spawned only once it has its place in the table.
    pad->Spawn();
    m_nEntity = int16_t(index);
}

void cHelpPad::Draw()
{
    if (m_nEntity == -1 || !g_EngineTable.EngSvGet)
        return;
    // Looked up by index at each draw, not kept as a pointer: if the entry is empty or of another
    // class, nothing is drawn.
    if (auto* pad = dynamic_cast<cObjScriptedEntity*>(g_EngineTable.EngSvGet(m_nEntity)))
        pad->Draw();
}
