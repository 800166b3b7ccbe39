/*
 * Shows timed control hints on a small pad model with a text panel behind it. Spawn binds the
 * elements to bones of the model and points the actions at elements; SetPadParams then gives an
 * element a mode and a time. Update runs the clocks, blinks the bones and rocks the sticks, while
 * Draw puts the model before a camera of its own and prints the texts. A hint ends in DrawTexts,
 * after printing, and not in Update, so code in UpdateActions can still see the mode of a hint
 * whose time has just run out.
 */
#include "game/play/angler/ObjHelpPad.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/Model.h"
#include "engine/physics/object/PhysicsObject.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/StrFuncs.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/host/ClientEntities.h"
#include "game/play/host/LocalInput.h"

IMPLEMENT_ENTITY_CLASS(cObjHelpPad, "obj_help_pad", &cObjScriptedEntity::s_Replicator)

namespace {

constexpr const char* kPadModel = "Objects/Menu/Pad/Pad.skin";
constexpr int kUpper = 0;
constexpr int kLower = 1;
constexpr float kTextSize = 0.6f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kCentred = 15;
// Seconds between two toggles, so a blinking part is lit for 0.2 s and dark for 0.2 s.
constexpr float kBlink = 0.2f;
// The panel's translucent black, which its corner pieces' art is painted in too. The menu
// shader takes its alpha from the colour, not the texture: the frame's pieces are drawn in
// white of the glass's alpha, or their glass would stand opaque beside the bar's.
constexpr uint32_t kPanelGlass = 0xC5000000u;
constexpr uint32_t kFrameTint = 0xC5FFFFFFu;

// DrawTexts takes the text at mode minus 2. An empty string prints nothing but still takes its
// slot for the frame.
struct tElementText
{
    const char* m_pszPart;
    const char* m_apszText[3];   // modes 2, 3 and 4
};

// The order is fixed by code elsewhere: StickOf takes 0 and 1 as the sticks, GetTextRect gives 2
// to 5 the upper slot, and FindTextA adds a key name to 7 to 13. A new entry in the middle would
// shift these ranges.
const tElementText kElements[cObjHelpPad::ELEMENTS] = {
    { "RStick_01", { "Move mouse", "", "" } },
    { "LStick_01", { "Move mouse", "", "" } },
    { "R", { "Click right mouse button", "Hold right mouse button", "Release right mouse button" } },
    { "key", { "", "Hold right mouse button", "Release right mouse button" } },
    { "L", { "Click left mouse button", "Hold left mouse button", "Release left mouse button" } },
    { "key", { "", "Hold left mouse button", "Release left mouse button" } },
    { "M1", { "Move mouse scroll", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
    { "key", { "Press ", "", "" } },
};

// The game action whose key elements 7 to 13 name, and which of its keys.
const struct { const char* m_pszAction; int m_nKey; } kElementKeys[] = {
    { "forward", 0 }, { "backward", 0 }, { "turn_left", 0 }, { "turn_right", 0 },
    { "toggle_pos", 0 }, { "inventory", 0 }, { "reset", 1 },
};

// Maps an action to its element. Action 6 gives element 4, the left mouse button, and action 12
// gives element 13, the second "reset" key. Actions 7 to 11 share element 0, so the demonstration
// set through action 7 and the stick hint read through action 10 are modes of the same element and
// exclude each other.
const int kActionElements[cObjHelpPad::ACTIONS] = { 7, 8, 9, 10, 11, 12, 4, 0, 0, 0, 0, 0, 13, 2 };

// Left, top, right and bottom in the 640 by 480 units of the panel. The lower rectangle fits the
// short panel, which starts at 149.75; the upper one, from 30 to 70, needs the tall panel, which
// starts at 26.
const float kUpperRect[4] = { 460.0f, 30.0f, 570.0f, 70.0f };
const float kLowerRect[4] = { 460.0f, 155.0f, 570.0f, 195.0f };

// Accepts null, since the model may lack an element's bone.
void SetLit(cBoneStatic* part, bool lit)
{
    if (!part)
        return;
    if (lit)
        part->m_wFlags |= cBoneStatic::FLAG_VISIBLE;
    else
        part->m_wFlags &= uint16_t(~cBoneStatic::FLAG_VISIBLE);
}

// A missing part counts as dark. DrawTexts shows a release text only while its part is lit.
bool PartLit(const cBoneStatic* part)
{
    return part && (part->m_wFlags & cBoneStatic::FLAG_VISIBLE);
}

void Toggle(cBoneStatic* part)
{
    SetLit(part, !PartLit(part));
}

} // namespace

cObjHelpPad::cObjHelpPad() = default;

// The elements merely point to bones of the model, so they are cleared and not deleted. The shader
// is given back only if one was loaded, -1 meaning none, and if the manager still exists.
cObjHelpPad::~cObjHelpPad()
{
    for (tElement& element : m_aElements)
        element = tElement{};
    for (tElement*& action : m_apActions)
        action = nullptr;
    if (m_nShader != -1 && g_pShaderManager)
        g_pShaderManager->DeleteShader(m_nShader);
    m_nShader = -1;
}

void cObjHelpPad::Destroy()
{
    cObjScriptedEntity::Destroy();
}

// The pointer is cleared after the delete, so a second call does nothing.
void cObjHelpPad::DestroyPhysModel()
{
    if (m_pPhysObj) {
        delete m_pPhysObj;
        m_pPhysObj = nullptr;
    }
}

void cObjHelpPad::Spawn()
{
    guard(cObjHelpPad::Spawn);
    // The model and class names are set before the base spawn, and m_pModel is read after it. The
    // scale and the bones below both tolerate a missing model.
    CopyString(&m_pszModelName, kPadModel);
    SetScriptClassName("cScrHelpPad");
    SetTargetName("help_pad");
    cObjScriptedEntity::Spawn();
    m_nEntityFlags |= 0x300;
    if (m_pModel) {
        const tVect3 scale(0.027f, 0.027f, 0.027f);
        m_pModel->SetScaleRel(&scale);
    }
    // The rest tilt, which is also the upper end of the range UpdateActions keeps.
    m_vAngles.x = -100.0f;
    for (int i = 0; i < ELEMENTS; ++i) {
        m_aElements[i].m_pPart = m_pModel ? m_pModel->FindBone(kElements[i].m_pszPart) : nullptr;
        SetLit(m_aElements[i].m_pPart, false);
    }
    // These pointers lead into this object's own array, so they hold for this object alone and a
    // copied pad would still point to the first. Until this loop has run they are null, and
    // SetPadParams refuses the action.
    for (int i = 0; i < ACTIONS; ++i)
        m_apActions[i] = &m_aElements[kActionElements[i]];
    SetVisible(0);
    if (g_pShaderManager)
        m_nShader = g_pShaderManager->LoadShader("MenuSh");
    unguard;
}

// The index comes from the address, so the element must be a reference into m_aElements; a local
// copy would give a meaningless number.
int cObjHelpPad::StickOf(const tElement& element) const
{
    const int index = int(&element - m_aElements);
    return index == 0 || index == 1 ? index : -1;
}

// The swing value from 0 to 1 is used directly as the animation's elapsed time, so 0.5 is the
// stick's centre. The speed factor of 0 keeps the animation from moving off it by itself.
void cObjHelpPad::ResetStick(tElement& element)
{
    if (StickOf(element) < 0 || !m_pModel)
        return;
    if (cModelPart* part = m_pModel->GetPart(0)) {
        part->SetAnimElapsedTime(0.5f);
        part->SetAnimSpeedFactor(0.0f);
    }
}

// The sign of the duration is a switch and its size the time. With 0.4 s left on a hint, a call
// with 2 is refused, while a call with -1 replaces the hint at once and runs for 1 s. MODE_OFF
// passes whatever the time left.
void cObjHelpPad::SetPadParams(int32_t action, int32_t mode, float duration, int32_t direction)
{
    guard(cObjHelpPad::SetPadParams);
    // Clearing ignores running times. The stick blink clocks lie outside the elements and need
    // their own reset.
    if (action == -1) {
        for (tElement& element : m_aElements) {
            element.m_nMode = MODE_OFF;
            element.m_fValue = 0.0f;
            element.m_fTimer = 0.0f;
            ResetStick(element);
            SetLit(element.m_pPart, false);
        }
        m_afStickBlink[0] = m_afStickBlink[1] = 0.0f;
        return;
    }
    if (action < 0 || action >= ACTIONS || !m_apActions[action])
        return;
    tElement& element = *m_apActions[action];
    if (duration >= 0.0f && element.m_fTimer > 0.0f && mode != MODE_OFF)
        return;
    element.m_nMode = mode;
    element.m_fValue = 0.0f;
    // A duration of 0 can still show for one draw, because DrawTexts prints before it ends hints.
    element.m_fTimer = duration < 0.0f ? -duration : duration;
    const int stick = StickOf(element);
    if (mode == MODE_OFF) {
        ResetStick(element);
        SetLit(element.m_pPart, false);
    } else if (mode == MODE_DO && stick >= 0 && m_pModel) {
        // Direction 0 picks the forward and back animation, any other value the sideways one. The
        // speed is 0 because UpdateActions sets the elapsed time itself, starting from the centre
        // at 0.5.
        if (cModelPart* part = m_pModel->GetPart(0)) {
            part->SetAnim(direction == 0 ? "movefront&back" : "moveLeft&Right");
            part->SetAnimSpeedFactor(0.0f);
        }
        element.m_fValue = 0.5f;
        m_afStickBlink[stick] = 0.0f;
    }
    unguard;
}

void cObjHelpPad::Update(float frameTime)
{
    guard(cObjHelpPad::Update);
    m_fTextClock += frameTime;
    // Runs before the base update, so the tilt and the stick pose set here are in place when the
    // base class works on the model.
    UpdateActions(frameTime);
    cObjScriptedEntity::Update(frameTime);
    unguard;
}

void cObjHelpPad::UpdateActions(float dt)
{
    // The pad tilts back only for the shoulder parts, which this pad has none of.
    bool shoulder = false;
    // The first action that is not off decides the tilt; if its part is missing, the pad goes back
    // to rest.
    for (tElement* element : m_apActions) {
        if (!element || element->m_nMode == MODE_OFF)
            continue;
        if (!element->m_pPart)
            break;
        const char* name = element->m_pPart->GetName();
        shoulder = name && (!strcmp(name, "R1") || !strcmp(name, "R2") || !strcmp(name, "L1") || !strcmp(name, "L2"));
        break;
    }
    // Moves 160 degrees a second between -100 and -150, so the whole 50 degrees take about 0.31 s.
    m_vAngles.x = shoulder ? std::max(-150.0f, m_vAngles.x - dt * 160.0f) : std::min(-100.0f, m_vAngles.x + dt * 160.0f);

    for (tElement& element : m_aElements) {
        // A hint runs out also where the model lacks its part.
        if (!element.m_pPart) {
            element.m_fTimer -= dt;
            continue;
        }
        const int stick = StickOf(element);
        if (stick >= 0) {
            // The swing covers 0 to 1 in 0.2 s and turns round at both ends. It runs on while the
            // stick is off; SetPadParams puts it back to 0.5 when a new hint starts.
            element.m_fValue += dt * m_afStickDirection[stick] * 5.0f;
            element.m_fTimer -= dt;
            m_afStickBlink[stick] += dt;
            if (element.m_fValue >= 1.0f) {
                element.m_fValue = 1.0f;
                m_afStickDirection[stick] = -1.0f;
            } else if (element.m_fValue <= 0.0f) {
                element.m_fValue = 0.0f;
                m_afStickDirection[stick] = 1.0f;
            }
            if (element.m_nMode == MODE_OFF) {
                SetLit(element.m_pPart, false);
                continue;
            }
            if (cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr)
                part->SetAnimElapsedTime(element.m_fValue);
            if (m_afStickBlink[stick] >= kBlink) {
                m_afStickBlink[stick] = 0.0f;
                Toggle(element.m_pPart);
            }
            continue;
        }
        element.m_fValue += dt;
        element.m_fTimer -= dt;
        // The demonstration and next-level modes match none of these branches and leave the part's
        // light as it is.
        if ((element.m_nMode == MODE_DO || element.m_nMode == MODE_RELEASE) && element.m_fValue >= kBlink) {
            element.m_fValue = 0.0f;
            Toggle(element.m_pPart);
        } else if (element.m_nMode == MODE_HOLD) {
            SetLit(element.m_pPart, true);
        } else if (element.m_nMode == MODE_OFF) {
            SetLit(element.m_pPart, false);
        }
    }

    // Worked out anew at each update: the model is drawn for the demonstration, or below for a
    // running stick hint.
    m_bActive = m_apActions[7] && m_apActions[7]->m_nMode == MODE_DEMO ? 1 : 0;
    tElement* stick = m_apActions[10];
    if (!stick || stick->m_nMode != MODE_DO)
        return;
    m_bActive = 1;
    const cClientEntities* clients = ClientEntities();
    cObjPlayer* player =
        clients ? dynamic_cast<cObjPlayer*>(clients->GetClientEnt(0, cClientEntities::CLIENT_ANGLER)) : nullptr;
    // The hint's time is up but its mode is still MODE_DO, because DrawTexts has not ended it yet.
    // This is the moment to see whether the player has swung well enough for the next hint.
    if (stick->m_fTimer > 0.0f || !player)
        return;
    SetLit(stick->m_pPart, false);
    if (cModelPart* part = m_pModel ? m_pModel->GetPart(0) : nullptr)
        part->SetAnimElapsedTime(0.5f);
    // The peak rate is held to 1 to 10. With a speed factor of 30, a peak of 5 gives 5 * 30 * 0.1
    // = 15 and just passes the test below.
    const float power = std::clamp(player->m_HandMove.m_fPeakRate, 1.0f, 10.0f);
    const float launch = power * player->m_fLaunchSpeedFactor * 0.1f;
    // Action 6 is the left mouse button. The negative duration forces the release hint over one
    // still running.
    if (player->m_HandMove.m_fAverage >= 0.7f && launch >= 15.0f && player->m_byFishingState == cObjPlayer::AS_FISHING)
        SetPadParams(6, MODE_RELEASE, -1.0f, 0);
}

void cObjHelpPad::DrawTextA(const float* rect, const char* text, float size, uint32_t colour, int slot, int show)
{
    if (slot < 0 || slot > 1 || m_abSlotUsed[slot])
        return;
    // Taken before the text is looked at, so a hidden or empty text also keeps later ones out of
    // the slot.
    m_abSlotUsed[slot] = 1;
    if (show && text && text[0])
        PrintStrA(rect, text, size, colour, kCentred, 1);
}

// Adds to text already in the buffer, which must be terminated. Element 13 reads entry 6, the
// second key of "reset"; a key named "home" turns "Press " into "Press HOME".
void cObjHelpPad::FindTextA(int element, char* text) const
{
    if (element < 7 || element > 13 || !text)
        return;
    const auto& key = kElementKeys[element - 7];
    const int code = ActionKey(key.m_pszAction, key.m_nKey);
    const char* name = code >= 0 && g_pInput ? g_pInput->GetKeyName(code) : nullptr;
    if (!name)
        return;
    // The length is capped at 127 and the loop keeps one byte back, so a long key name is cut
    // short and the terminator still fits.
    size_t at = strnlen(text, TEXT_SIZE - 1);
    for (const char* c = name; *c && at + 1 < TEXT_SIZE; ++c)
        text[at++] = char(std::toupper(static_cast<unsigned char>(*c)));
    text[at] = '\0';
}

// Besides filling in the rectangle and slot it can mark the upper slot as used, so it has to run
// after DrawTexts has cleared the slots for the frame. The rectangle must hold four floats.
void cObjHelpPad::GetTextRect(int element, float* rect, int* slot)
{
    const bool upper = element < 0 || element >= ELEMENTS || (element >= 2 && element <= 5);
    std::memcpy(rect, upper ? kUpperRect : kLowerRect, sizeof kUpperRect);
    *slot = upper ? kUpper : kLower;
    // The button hints of a shown pad stand in the upper slot even while the model
    // itself is not drawn; a hidden pad keeps the slot for the demonstration.
    if (!m_bActive && (m_wRenderFlags & FLAG_HIDDEN))
        m_abSlotUsed[kUpper] = 1;
}

void cObjHelpPad::DrawBackground()
{
    if (!g_pRender)
        return;
    // A button hint stands in the upper slot, far above the lower one: the panel reaches up
    // behind it as it does behind the model, else the words stand on the bare scene.
    // A paused demonstration runs no update that would set active: its mode says it.
    bool tall = m_bActive || (m_apActions[7] && m_apActions[7]->m_nMode == MODE_DEMO);
    for (int i = 2; i <= 5 && !tall; ++i)
        tall = !(m_wRenderFlags & FLAG_HIDDEN) && m_aElements[i].m_nMode >= MODE_DO
               && m_aElements[i].m_nMode <= MODE_RELEASE;
    // Tall gives 105 - 99 + 20 = 26, short gives 105 + 24.75 + 20 = 149.75, on a screen 480 high.
    const float top = 105.0f - (tall ? 3000.0f : -750.0f) * 0.033f + 20.0f;
    const cRenderTarget& view = g_pRender->GetDefaultTarget();
    const float width = view.GetViewWidth(), height = view.GetViewHeight();
    // DrawBar is given pixels, the sprites below 640 by 480 units. The fractions are 455.5 / 640,
    // 574.5 / 640 and 204 / 480, so they must change together with left, right and bottom.
    const float bar[4] = { width * 0.71171874f, (top + 1.0f) * height / 480.0f, width * 0.89765626f, height * 0.425f };
    g_pRender->DrawBar(bar, kPanelGlass);
    const float left = 455.5f, right = 574.5f, bottom = 204.0f;
    const float side = tall ? 40.0f : 30.0f;
    // In the short panel two corners of half the height meet. In the tall one a corner is 44.5
    // high and the middle half is left to the side bars.
    const float step = (bottom - top) / (tall ? 4.0f : 2.0f);
    if (tall) {
        // The tall panel's corners reach a quarter of its height each: the sides between
        // them are the same glass, or the scene shows through two slots beside the words.
        const float sides[2][4] = { { left - side, top + step, left, top + 3.0f * step },
                                    { right, top + step, right + side, top + 3.0f * step } };
        for (const float* part : sides) {
            const float pixels[4] = { part[0] * width / 640.0f, part[1] * height / 480.0f, part[2] * width / 640.0f,
                                      part[3] * height / 480.0f };
            g_pRender->DrawBar(pixels, kPanelGlass);
        }
    }
    const float corners[4][4] = { { left - side, top, left, top + step },
                                  { left - side, bottom - step, left, bottom },
                                  { right, top, right + side, top + step },
                                  { right, bottom - step, right + side, bottom } };
    const int turns[4] = { 3, 2, 0, 1 };
    for (int i = 0; i < 4; ++i)
        DrawRotatedMapSpriteMod(corners[i], m_afFrameTexture, m_nShader, turns[i], kFrameTint);
    const float topEdge[4] = { left, top, right, top + 1.5f };
    const float bottomEdge[4] = { left, 202.5f, right, bottom };
    DrawSpriteMod(topEdge, m_afLineTexture, m_nShader, kFrameTint);
    DrawSpriteMod(bottomEdge, m_afLineTexture, m_nShader, kFrameTint);
    // The short panel's corners leave no gap at the sides that an edge line would have to close.
    if (!tall)
        return;
    const float leftEdge[4] = { left - side, top + step, 457.0f - side, top + 3.0f * step };
    const float rightEdge[4] = { 573.0f + side, top + step, right + side, top + 3.0f * step };
    DrawRotatedMapSpriteMod(leftEdge, m_afLineTexture, m_nShader, 1, kFrameTint);
    DrawRotatedMapSpriteMod(rightEdge, m_afLineTexture, m_nShader, 1, kFrameTint);
}

void cObjHelpPad::Draw()
{
    guard(cObjHelpPad::Draw);
    const bool visible = !(m_wRenderFlags & FLAG_HIDDEN);
    const bool demo = m_apActions[7] && m_apActions[7]->m_nMode == MODE_DEMO;
    if (g_pRender) {
        // A copy of the scene camera, put back at the end. A return in between would leave the
        // rest of the frame drawn through the pad's narrow view.
        const cRenderCamera saved = g_pRender->GetCamera();
        cRenderCamera pad = saved;
        pad.SetPosition(g_vZero);
        pad.SetRotation(tVect3(0.0f, 0.0f, 1.0f), 0.0f);
        pad.SetFov(10.0f);
        if (visible || demo)
            DrawBackground();
        g_pRender->Clear(2, 1.0f, 0, 0);
        g_pRender->SetCamera(&pad);
        const cRenderTarget& view = g_pRender->GetDefaultTarget();
        tVect3 at;
        // Puts the model at a fixed place on the screen at any resolution, 525 by 105 on a 640 by
        // 480 view, and 0.5 behind the near plane.
        g_pRender->ScreenToCamera(
            tVect3(view.GetViewWidth() * 0.8203125f, view.GetViewHeight() * 0.21875f, pad.m_fZNear + 0.5f), &at);
        m_vPos = at;
        if (m_bActive)
            cObjScriptedEntity::Draw();
        DrawTexts(visible);
        g_pRender->SetCamera(&saved);
    } else {
        // Without a renderer this still has to run, since it is what ends the hints.
        DrawTexts(visible);
    }
    unguard;
}

void cObjHelpPad::DrawTexts(bool visible)
{
    m_abSlotUsed[kUpper] = m_abSlotUsed[kLower] = 0;
    // The lowest index wins a slot: with both mouse buttons on hold, element 2 prints and element
    // 4 is turned away.
    for (int i = 0; i < ELEMENTS; ++i) {
        tElement& element = m_aElements[i];
        float rect[4];
        int slot = kUpper;
        GetTextRect(i, rect, &slot);
        if (visible) {
            if (element.m_nMode == MODE_HOLD) {
                DrawTextA(rect, kElements[i].m_apszText[1], kTextSize, kWhite, slot, 1);
            } else if (element.m_nMode == MODE_RELEASE) {
                DrawTextA(rect, kElements[i].m_apszText[2], kTextSize, kWhite, slot, PartLit(element.m_pPart));
            } else if (element.m_nMode == MODE_DO) {
                char text[TEXT_SIZE];
                Copy2StaticString(text, kElements[i].m_apszText[0], TEXT_SIZE);
                FindTextA(i, text);
                // The part blinks; the words stand, a newcomer reads them at leisure.
                DrawTextA(rect, text, kTextSize, kWhite, slot, 1);
            }
        }
        if (element.m_nMode == MODE_DEMO) {
            const float tutorial[4] = { 458.0f, 40.0f, 580.0f, 80.0f };
            const float skip[4] = { 450.0f, 145.0f, 580.0f, 170.0f };
            const float demoRect[4] = { 450.0f, 175.0f, 580.0f, 200.0f };
            DrawTextA(tutorial, "Press F2 to enter tutorial menu", kTextSize, kWhite, kUpper, 1);
            DrawTextA(skip, "Press ENTER \nto skip", kTextSize, kWhite, kLower, 1);
            // Freed by hand so that "Demonstration" can stand below the skip line; DrawTextA would
            // refuse a second text in the slot.
            m_abSlotUsed[kLower] = 0;
            DrawTextA(demoRect, "Demonstration", kTextSize, kWhite, kLower, 1);
        } else if (element.m_nMode == MODE_NEXT_LEVEL) {
            const float next[4] = { 452.0f, 160.0f, 580.0f, 200.0f };
            DrawTextA(next, "Press ENTER\nfor next level", kTextSize, kWhite, kLower, 1);
        }
    }
    // A second pass, so that a hint is printed once more in the draw that ends it. Button parts
    // are darkened by the next UpdateActions, which finds them off.
    for (tElement& element : m_aElements) {
        if (element.m_nMode == MODE_OFF || element.m_fTimer > 0.0f)
            continue;
        element.m_nMode = MODE_OFF;
        element.m_fTimer = 0.0f;
        element.m_fValue = 0.0f;
        const int stick = StickOf(element);
        if (stick >= 0) {
            ResetStick(element);
            // The next hint on this stick starts its swing the other way.
            m_afStickDirection[stick] = -m_afStickDirection[stick];
            m_afStickBlink[stick] = 0.0f;
        }
    }
}

// The position set in Draw is a place before the pad's own camera and not one in the level, so the
// box is left empty.
void cObjHelpPad::UpdateAABB()
{
    m_AABB.min = g_vZero;
    m_AABB.max = g_vZero;
}
