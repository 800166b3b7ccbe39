/*
 * Runs the widgets shown while the player fishes. Each Update reads the client record as an array
 * of integers, tests for fishing and the widget's own flag, then picks between showing, fading out
 * and going at once, and stores the values to draw. The tension bar, line info, hook dial and
 * distance track tint their sprites with the alpha of the running fade; the rod and lure views
 * render live game objects as a 3D layer instead. The lure's fill and the dial's glow also change
 * state in Draw, so they depend on frames as well as ticks.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/debug/DebugSystem.h"
#include "engine/render/front/Render.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/GeomFuncs.h"
#include "game/base/core/MenuServices.h"
#include "game/base/data/GameState.h"
#include "game/base/module/ModHelpers.h"
#include "game/module/client/GameClient.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/host/GameRecord.h"
#include "game/play/tackle/ObjFishingRod.h"
#include "interface/hud/HudItems.h"
#include "interface/hud/HudManager.h"
#include "interface/hud/HudView.h"
#include "interface/menu/MenuText.h"

namespace {

// Bits of the record's REC_STATE_FLAGS. A set bit takes a widget off although fishing goes on:
// 0x0008 the tension bar, 0x0400 the hook dial, 0x4000 the lure box, 0x8000 the release bar.
constexpr int32_t FLAG_NO_TENSION = 0x0008;
constexpr int32_t FLAG_NO_HOOK = 0x0400;
// Despite its name, this bit fades out the distance track; the release bar goes by
// FLAG_NO_RELEASE.
constexpr int32_t FLAG_NO_CAST = 0x0800;
constexpr int32_t FLAG_LURE_OUT = 0x4000;
constexpr int32_t FLAG_NO_RELEASE = 0x8000;
constexpr int MODE_ANGLER = 1;
// Hook progress that asks the dial to go at once.
constexpr int32_t HOOK_HIDE = -200;

// The const is cast off for the call and put back by the return type, so the widgets can read the
// record but not write to it.
const int32_t* Record(const tClientData& data)
{
    return GameRecord(const_cast<tClientData*>(&data));
}

// The field is named for the compass, but its value 1 is what every widget here takes as fishing.
bool Fishing(const int32_t* record)
{
    return record[REC_COMPASS_HIDDEN] == MODE_ANGLER;
}

// Rectangles are left, top, right, bottom throughout, for the screen and the texture alike.
void CopyRect(float* to, float x0, float y0, float x1, float y1)
{
    to[0] = x0;
    to[1] = y0;
    to[2] = x1;
    to[3] = y1;
}

// Sprites of fixed texture and screen rectangles.
struct tHudSprite
{
    float m_afUV[4];
    float m_afRect[4];
};

// dx moves both vertical edges, so the sprite slides without stretching and its texture part stays
// the same.
void DrawHudSprite(const tHudSprite& sprite, int shader, uint32_t colour, float dx = 0.0f)
{
    const float rect[4] = { sprite.m_afRect[0] + dx, sprite.m_afRect[1], sprite.m_afRect[2] + dx, sprite.m_afRect[3] };
    DrawSpriteMod(rect, sprite.m_afUV, shader, colour);
}

const tHudSprite kScaleLeft = { { 0.005092f, 0.009154f, 0.153787f, 0.103589f }, { 45.0f, 395.0f, 82.7578f, 418.980f } };
const tHudSprite kScaleRight = { { 0.153567f, 0.009994f, 0.497358f, 0.103373f },
                                 { 82.7578f, 395.0f, 170.056f, 418.712f } };
// Entry n belongs to drag n + 1. Neighbours overlap (the first ends at 105.187, the second starts
// at 96.8088), which does not show because a single entry is drawn at a time.
const tHudSprite kDrag[5] = {
    { { 0.159652f, 0.116247f, 0.225448f, 0.190389f }, { 80.1261f, 392.223f, 105.187f, 420.463f } },
    { { 0.225495f, 0.116889f, 0.291868f, 0.190932f }, { 96.8088f, 392.392f, 122.090f, 420.594f } },
    { { 0.292308f, 0.116473f, 0.358681f, 0.191348f }, { 113.774f, 392.234f, 139.055f, 420.753f } },
    { { 0.358661f, 0.115783f, 0.424340f, 0.190128f }, { 130.667f, 392.092f, 155.684f, 420.409f } },
    { { 0.425509f, 0.116191f, 0.488009f, 0.191131f }, { 147.844f, 392.158f, 171.650f, 420.702f } },
};
const tHudSprite kDepthPlate = { { 0.502025f, 0.106975f, 0.994214f, 0.200701f },
                                 { 45.0f, 423.712f, 170.0f, 447.515f } };

const tHudSprite kHookDial = { { 0.347785f, 0.644960f, 0.987747f, 0.985727f },
                               { 287.311f, 89.5376f, 372.689f, 135.0f } };
const tHudSprite kHookNeedle = { { 0.450778f, 0.321090f, 0.537051f, 0.417140f },
                                 { 323.530f, 94.5376f, 336.470f, 108.945f } };
const tHudSprite kHookGlow = { { 0.542422f, 0.769103f, 0.995904f, 0.997231f }, { 275.0f, 75.0f, 385.0f, 130.336f } };

const tHudSprite kReleaseLeft = { { 0.000778f, 0.935199f, 0.298600f, 0.991161f }, { 182.0f, 395.0f, 341.0f, 410.0f } };
// The left and right texture coordinates are swapped, so this half is the mirror image of the left
// one and they meet at 341.
const tHudSprite kReleaseRight = { { 0.298600f, 0.935199f, 0.000778f, 0.991161f },
                                   { 341.0f, 395.0f, 500.0f, 410.0f } };

const float kCapLeftUV[4] = { 0.501917f, 0.009814f, 0.520641f, 0.103530f };
const float kMiddleUV[4] = { 0.520448f, 0.009814f, 0.549020f, 0.103530f };
const float kCapRightUV[4] = { 0.550704f, 0.009814f, 0.568488f, 0.103530f };
// The texture parts are left empty: Draw picks them by index modulo 3, so the order left cap,
// middle, right cap must hold in both runs of three.
const tHudSprite kDistance[] = {
    { {}, { 175.0f, 424.0f, 179.695f, 447.5f } },      // track: left cap, middle, right cap
    { {}, { 179.695f, 424.0f, 470.541f, 447.5f } },
    { {}, { 470.541f, 424.0f, 475.0f, 447.5f } },
    { {}, { 443.020f, 418.125f, 449.477f, 450.441f } },  // label frame
    { {}, { 449.477f, 418.125f, 494.477f, 450.441f } },
    { {}, { 494.477f, 418.125f, 500.609f, 450.441f } },
};
const float kTickUV[4] = { 0.056643f, 0.626980f, 0.306697f, 0.654443f };
// Each strip overlaps the next by 3 units. The first left edge and the last right edge also set
// the scale of the lure icon's travel, so moving them changes IconOffset.
const float kTicks[3][4] = { { 228.458f, 436.0f, 300.312f, 441.493f },
                             { 297.312f, 436.0f, 369.166f, 441.493f },
                             { 366.166f, 436.0f, 438.020f, 441.493f } };
const tHudSprite kAnglerIcon = { { 0.361339f, 0.662006f, 0.603628f, 0.728447f },
                                 { 180.0f, 429.0f, 228.458f, 442.288f } };
// This is the place for distance 0, touching the right edge of the angler icon at 228.458.
const tHudSprite kLureIcon = { { 0.635075f, 0.662006f, 0.794974f, 0.728447f },
                               { 228.458f, 427.0f, 260.438f, 440.288f } };
const float kDistanceText[4] = { 448.020f, 418.125f, 495.609f, 450.441f };

constexpr float kLureBox[4] = { 517.0f, 375.0f, 620.0f, 448.0f };
const float kBoxCornerUV[4] = { 0.922467f, 0.310361f, 0.941293f, 0.345054f };
const float kBoxEdgeUV[4] = { 0.959871f, 0.310361f, 0.967798f, 0.345054f };
const float kBoxSideUV[4] = { 0.922467f, 0.347867f, 0.941293f, 0.359587f };

// The depth and the distance stand this many units high whatever the menus' font: its
// cell is sized for the menus' scales, at which a number of half a cell cannot be read.
constexpr float kNumberHeight = 15.0f;

float NumberScale()
{
    const cMenuServices* menus = MenuServices();
    const cFontMod* font = menus ? menus->GetFont(0) : nullptr;
    // The test for a height above 0 guards the division. A cell 30 high gives 0.5; without menus
    // or a font the scale is 1.
    return font && font->GetCellHeight() > 0.0f ? kNumberHeight / font->GetCellHeight() : 1.0f;
}

// Each channel the share of the way from a to b, truncated.
uint32_t LerpColor(uint32_t a, uint32_t b, float share)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float from = float((a >> shift) & 0xFF), to = float((b >> shift) & 0xFF);
        // With a share from 0 to 1 each channel stays within its byte, so the shifts never spill
        // into a neighbour. Halfway from 144 to 0 gives 72.
        out |= uint32_t(from + (to - from) * share) << shift;
    }
    return out;
}

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace

cHudShader::cHudShader(const char* name)
{
    // Without a shader manager the handle is -1, and the widget can still be built.
    m_nShader = g_pShaderManager ? g_pShaderManager->LoadShader(name) : -1;
}

// Copying is deleted in the class, so a handle is held by one owner and given back once.
cHudShader::~cHudShader()
{
    SafeDeleteShader(&m_nShader);
}

// ---- cRodInclination ----

cRodInclination::cRodInclination()
{
    SetBox(45.0f, 260.0f, 120.0f, 120.0f);
    m_fFadeTime = 0.4f;
}

void cRodInclination::Update(const tClientData& data, float dt)
{
    // Draw does not use the alpha, so the 0.4 s fade only sets how long the rod view lingers after
    // fishing ends.
    if (Fishing(Record(data)))
        Show();
    else
        Hide();
}

void cRodInclination::Draw()
{
    guard(cRodInclination::Draw);
    cObjPlayer* angler = g_pPlayerEntity;
    // An option byte of 0 means the indicator is on.
    if (g_GameState.m_byCastIndicator != 0 || !angler || angler->m_byPlace == cObjPlayer::PLACE_DRIVING
        || !g_bCameraInWater || !g_pRender)
        return;
    const cHudView view;
    float rows[9];
    // This camera copy is never drawn with; it only turns the angler's angles into three axes,
    // axis i in rows[3 * i] to rows[3 * i + 2].
    cRenderCamera body = g_pRender->GetCamera();
    body.SetRotation(angler->m_vAngles);
    body.GetRotation(rows);
    const tVect3& p = angler->m_vPos;
    const float k[3] = { 10.0f, 2.0f, 3.5f };
    tVect3 position(p.x, p.y, p.z);
    // Steps 10 along the angler's first axis, 2 along the second and 3.5 along the third. With
    // unturned axes an angler at (0, 0, 0) gives (10, 2, 3.5).
    for (int i = 0; i < 3; ++i) {
        position.x += rows[3 * i] * k[i];
        position.y += rows[3 * i + 1] * k[i];
        position.z += rows[3 * i + 2] * k[i];
    }
    cRenderCamera camera = g_pRender->GetCamera();
    camera.SetPosition(position);
    // The negated first axis points back from the offset position towards the angler's side,
    // whichever way he is turned.
    camera.SetRotation(tVect3(-rows[0], -rows[1], -rows[2]), 0.0f);
    camera.SetFov(50.0f);
    view.DrawLayer(camera, [angler] { angler->HUD_Draw(); });
    unguard;
}

// ---- cLureItem ----

cLureItem::cLureItem() = default;

void cLureItem::Update(const tClientData& data, float dt)
{
    const int32_t* record = Record(data);
    // Leaving clears the pulse as well, so the box comes back in plain orange until the next
    // Pulsate.
    if (!Fishing(record) || (record[REC_STATE_FLAGS] & FLAG_LURE_OUT)) {
        Hide();
        m_nPulsing = 0;
        m_fPulseTime = 0.0f;
        return;
    }
    Show();
    if (m_nPulsing)
        m_fPulseTime += dt;
}

void cLureItem::Pulsate()
{
    // Calling this during a pulse restarts the time limit and turns the colour towards red, but
    // keeps the colour reached so far.
    m_nPulsing = 1;
    m_fPulseTime = 0.0f;
}

// Each call halves the gap to the end colour, so the speed follows the number of frames drawn, not
// the elapsed time.
uint32_t cLureItem::StepFillColour()
{
    if (m_dwFillColour == ORANGE)
        m_nPulsing = 1;
    else if (m_dwFillColour == RED)
        m_nPulsing = -1;
    const uint32_t next = LerpColor(m_dwFillColour, m_nPulsing > 0 ? RED : ORANGE, 0.5f);
    // Truncation stops the steps just short of an end, and this is what turns them back. Towards
    // red the first channel runs 234, 244, 249, 252, 253, 254 and stays at 254, never 255; on the
    // way back green stays at 143, one below orange's 144. Testing for the exact end colours alone
    // would leave the pulse stuck.
    if (next == m_dwFillColour)
        m_nPulsing = -m_nPulsing;
    m_dwFillColour = next;
    return next;
}

void cLureItem::DrawBox() const
{
    const int shader = m_MenuSh.Get();
    const float x0 = kLureBox[0], y0 = kLureBox[1], x1 = kLureBox[2], y1 = kLureBox[3];
    const float c = 10.0f;
    const float* corner = kBoxCornerUV;
    // One corner texture serves all four corners, mirrored by swapping its left and right or top
    // and bottom coordinates.
    const float cornerUV[4][4] = { { corner[0], corner[1], corner[2], corner[3] },
                                   { corner[2], corner[1], corner[0], corner[3] },
                                   { corner[0], corner[3], corner[2], corner[1] },
                                   { corner[2], corner[3], corner[0], corner[1] } };
    const float corners[4][4] = { { x0, y0, x0 + c, y0 + c },
                                  { x1 - c, y0, x1, y0 + c },
                                  { x0, y1 - c, x0 + c, y1 },
                                  { x1 - c, y1 - c, x1, y1 } };
    for (int i = 0; i < 4; ++i)
        DrawSpriteMod(corners[i], cornerUV[i], shader, 0xFFFFFFFFu);
    const float* e = kBoxEdgeUV;
    const float edgeUV[2][4] = { { e[0], e[1], e[2], e[3] }, { e[0], e[3], e[2], e[1] } };
    // The edges and sides fill the gaps between the 10-unit corners, so a change to c or to the
    // box keeps the frame closed.
    const float edges[2][4] = { { x0 + c, y0, x1 - c, y0 + c }, { x0 + c, y1 - c, x1 - c, y1 } };
    const float* s = kBoxSideUV;
    const float sideUV[2][4] = { { s[0], s[1], s[2], s[3] }, { s[2], s[1], s[0], s[3] } };
    const float sides[2][4] = { { x0, y0 + c, x0 + c, y1 - c }, { x1 - c, y0 + c, x1, y1 - c } };
    for (int i = 0; i < 2; ++i) {
        DrawSpriteMod(edges[i], edgeUV[i], shader, 0xFFFFFFFFu);
        DrawSpriteMod(sides[i], sideUV[i], shader, 0xFFFFFFFFu);
    }
}

void cLureItem::Draw()
{
    guard(cLureItem::Draw);
    cObjPlayer* angler = g_pPlayerEntity;
    cObjFishingBait* lure = angler ? angler->GetPlayerBait() : nullptr;
    if (g_bCameraInWater || !lure || !g_pRender)
        return;
    const cHudView view;
    const cRenderTarget& target = g_pRender->GetDefaultTarget();
    const float s = lure->GetLureSize();
    cRenderCamera camera = g_pRender->GetCamera();
    camera.SetFov(20.0f);
    g_pRender->SetCamera(&camera);
    const tVect3 viewAngles(0.0f, 70.0f, 0.0f);
    // The point is a share of the target's size, so it scales with the resolution: 0.85729164 of
    // 480 is 411.5, midway between the box's top 375 and bottom 448.
    GetCameraForRenderedModel(0.87051564f * float(target.m_nWidth), 0.85729164f * float(target.m_nHeight),
                              &lure->m_vPos, &lure->m_vAngles, &viewAngles, (s * 28.32f + 0.2f) * 1.5f, &camera);
    DrawBox();
    // After 15 s the fill is plain orange although m_nPulsing stays set; the next Pulsate sets the
    // time back to 0 and the colour steps again.
    const uint32_t fill = m_nPulsing && m_fPulseTime <= 15.0f ? StepFillColour() : ORANGE;
    const float inner[4] = { kLureBox[0] + 4.5f, kLureBox[1] + 4.0f, kLureBox[2] - 4.0f, kLureBox[3] - 4.0f };
    DrawSpriteMod(inner, fill);
    // The model comes last because the fill drawn before it would otherwise cover it.
    view.DrawLayer(camera, [lure] { lure->HUD_Draw(); });
    unguard;
}

// ---- cTensionBar ----

cTensionBar::cTensionBar()
{
    SetBox(110.0f, 45.0f, 450.0f, 35.0f);
    const float segmentUV[3][4] = { { 0.005125f, 0.011833f, 0.998384f, 0.105465f },
                                    { 0.136254f, 0.113375f, 0.998686f, 0.207031f },
                                    { 0.204901f, 0.214965f, 0.995290f, 0.308588f } };
    const float markerUV[4] = { 0.455831f, 0.559624f, 0.525310f, 0.638498f };
    const float frameUV[4] = { 0.571506f, 0.009246f, 0.994493f, 0.103897f };
    std::copy(&segmentUV[0][0], &segmentUV[0][0] + 12, &m_afSegmentUV[0][0]);
    std::copy(markerUV, markerUV + 4, m_afMarkerUV);
    std::copy(frameUV, frameUV + 4, m_afFrameUV);
    // Segments 11 high, their width from segment 1's texture aspect, end to end.
    const float* uv = m_afSegmentUV[0];
    // For the texture part given, this is about 93.35 units, so the three segments run from 195 to
    // about 475.
    const float width = 0.8f * ((uv[2] - uv[0]) * 11.0f / (uv[3] - uv[1]));
    for (int i = 0; i < 3; ++i)
        CopyRect(m_afSegment[i], m_fX + 85.0f + width * float(i), m_fY + 16.0f, m_fX + 85.0f + width * float(i + 1),
                 m_fY + 27.0f);
    const float markerW = (markerUV[2] - markerUV[0]) * 250.0f, markerH = (markerUV[3] - markerUV[1]) * 250.0f;
    const float left = m_afSegment[0][0];
    // The stored marker is centred on the left end of the segments, its place at tension 0; Draw
    // shifts a copy and leaves this one alone.
    CopyRect(m_afMarker, left - markerW * 0.5f, m_fY + 10.0f, left + markerW * 0.5f, m_fY + 10.0f + markerH);
    const float frameH = 105.0f * (frameUV[3] - frameUV[1]) / (frameUV[2] - frameUV[0]);
    CopyRect(m_afFrame, m_fX, m_fY + 10.0f, m_fX + 105.0f, m_fY + 10.0f + frameH);
}

void cTensionBar::Update(const tClientData& data, float dt)
{
    const int32_t* record = Record(data);
    if (!Fishing(record) || (record[REC_STATE_FLAGS] & FLAG_NO_TENSION))
        Hide();
    else
        Show();
    // The record holds hundredths of a percent, so 4500 is 45. A tick of 0.02 s closes a tenth of
    // the gap; from 0.2 s on the clamp makes the value land on its goal instead of overshooting.
    m_fTension += (float(record[REC_LINE_TENSION]) * 0.01f - m_fTension) * Clamp01(5.0f * dt);
}

void cTensionBar::Draw()
{
    // Written as a negated range, so that a tension that is not a number is not drawn either.
    if (g_GameState.m_byTensionIndicator != 0 || !(m_fTension >= 0.0f && m_fTension <= m_fMax))
        return;
    const uint32_t colour = ItemColour();
    DrawSpriteMod(m_afFrame, m_afFrameUV, m_HudSh1.Get(), colour);
    for (int i = 0; i < 3; ++i)
        DrawSpriteMod(m_afSegment[i], m_afSegmentUV[i], m_HudSh2.Get(), colour);
    // The travel is the full length of the three segments: at 50 of 100 the marker moves about 140
    // units, to the middle.
    const float t = (m_afSegment[2][2] - m_afSegment[0][0]) * m_fTension / m_fMax;
    const float marker[4] = { m_afMarker[0] + t, m_afMarker[1], m_afMarker[2] + t, m_afMarker[3] };
    DrawSpriteMod(marker, m_afMarkerUV, m_HudSh1.Get(), colour);
}

// ---- cLineInfo ----

cLineInfo::cLineInfo()
{
    SetBox(45.0f, 395.0f, 125.0f, 50.0f);
}

void cLineInfo::Update(const tClientData& data, float dt)
{
    const int32_t* record = Record(data);
    if (!Fishing(record)) {
        // Repeated each tick while not fishing. It sets the fade to its end, and the UpdateOpacity
        // that follows makes the item hidden before it can be drawn.
        HideAtOnce();
        return;
    }
    // Turns centimetres into feet: 305 becomes about 10.
    m_fDepth = float(record[REC_LURE_DEPTH]) * 0.0328f;
    m_byDrag = uint8_t(record[REC_DRAG]);
    // The test reads the full integer, not the narrowed byte: 257 would shrink to 1 and pass for a
    // real drag. Drag 0 draws no scale.
    if (record[REC_DRAG] < 0 || record[REC_DRAG] > 5)
        m_byDrag = 0;
    Show();
}

void cLineInfo::Draw()
{
    const uint32_t colour = ItemColour();
    const int shader = m_HudSh1.Get();
    // Below -1 foot the plate is left out. From -1 up to 0 the depth is raised to 0, since a small
    // negative number would print as \"-0\".
    if (m_fDepth >= -1.0f) {
        const float depth = m_fDepth < 0.0f ? 0.0f : m_fDepth;
        DrawHudSprite(kDepthPlate, shader, colour);
        char text[32];
        snprintf(text, sizeof text, "%.0f FT", double(depth));
        PrintStr(kDepthPlate.m_afRect[0] + 80.0f, kDepthPlate.m_afRect[1] + 4.0f, text, NumberScale(), LabelColour());
    }
    if (m_byDrag >= 1 && m_byDrag <= 5) {
        DrawHudSprite(kScaleLeft, shader, colour);
        DrawHudSprite(kScaleRight, shader, colour);
        DrawHudSprite(kDrag[m_byDrag - 1], shader, colour);
    }
}

// ---- cHookBar ----

cHookBar::cHookBar()
{
    SetBox(275.0f, 75.0f, 110.0f, 60.0f);
    m_fFadeTime = 0.5f;
}

void cHookBar::Update(const tClientData& data, float dt)
{
    const int32_t* record = Record(data);
    if (!Fishing(record)) {
        HideAtOnce();
        return;
    }
    if (record[REC_STATE_FLAGS] & FLAG_NO_HOOK) {
        // Runs each tick until the fade-out is over. Hide ignores the repeats, so the fade is not
        // restarted, and clearing m_bArmed lets the next hook window flash and sound again.
        if (m_byTarget != HUD_HIDDEN) {
            m_cGlowDir = 1;
            m_fGlowTime = 0.0f;
            m_fFadeTime = 0.5f;
            Hide();
            m_bArmed = 0;
        }
        return;
    }
    // Set before Show, which works out the timer of a fade turned back from the current fade time.
    m_fFadeTime = 0.3f;
    Show();
    const int32_t progress = record[REC_HOOK_WINDOW];
    // A negative progress disarms the dial. The first tick at 0 or above arms it, so the sound and
    // the flash come once per window and not on every tick.
    if (progress < 0) {
        m_bFlash = 0;
        m_bArmed = 0;
    } else if (!m_bArmed) {
        m_bArmed = 1;
        m_bFlash = 1;
        PlayMessage("shook", -2, 1, 2, 4, 0x200);
    }
    // This must follow Show, whose state it overrides; the needle keeps its last angle.
    if (progress == HOOK_HIDE) {
        HideAtOnce();
    } else {
        float a = float(progress) * 0.01f;
        // Folds the second half back, so the needle swings out and returns: progress 0 gives 90
        // degrees, 25 gives 0, 50 gives -90, 75 gives 0 again and 100 gives 90.
        if (a > 0.5f)
            a = 1.0f - a;
        m_fAngle = 90.0f - 360.0f * a;
    }
    // A flash counts upwards only; the idle glow goes up and down with m_cGlowDir, which GlowRect
    // turns at the limits.
    m_fGlowTime += m_bFlash ? dt : float(m_cGlowDir) * dt;
}

void cHookBar::GlowRect(float* rect, uint32_t* colour)
{
    std::copy(kHookGlow.m_afRect, kHookGlow.m_afRect + 4, rect);
    // The flash is a rectangle shrinking onto the dial: 50 units larger on each side at time 0, 25
    // at 0.25 s, none at 0.5 s.
    if (m_bFlash && m_fGlowTime < 0.5f) {
        const float g = (0.5f - m_fGlowTime) * 100.0f;
        rect[0] -= g;
        rect[1] -= g;
        rect[2] += g;
        rect[3] += g;
        *colour = 0xFFFFFFFFu;
        return;
    }
    // The flash ends here, during a draw, and hands its timer to the idle glow from 0.
    if (m_bFlash) {
        m_fGlowTime = 0.0f;
        m_bFlash = 0;
    }
    // The clamp must come before the colour is worked out: 0.25 times 1020 is 255, the most the
    // alpha byte can hold, and a negative time could not be turned into an unsigned value.
    if (m_fGlowTime > 0.25f) {
        m_fGlowTime = 0.25f;
        m_cGlowDir = -1;
    } else if (m_fGlowTime < 0.0f) {
        m_fGlowTime = 0.0f;
        m_cGlowDir = 1;
    }
    // The idle glow grows by at most 10 units, to the left, right and top; the bottom edge stays
    // on the dial's base.
    const float g = m_fGlowTime * 40.0f;
    rect[0] -= g;
    rect[1] -= g;
    rect[2] += g;
    *colour = (uint32_t(m_fGlowTime * 1020.0f) << 24) | 0xFFFFFFu;
}

void cHookBar::Draw()
{
    const uint32_t colour = ItemColour();
    DrawHudSprite(kHookDial, m_HudSh2.Get(), colour);
    DrawRotatedPivotSpriteMod(kHookNeedle.m_afRect, kHookNeedle.m_afUV, m_HudSh1.Get(), m_afPivot, m_fAngle, colour);
    float rect[4];
    uint32_t glow = 0;
    GlowRect(rect, &glow);
    DrawSpriteMod(rect, kHookGlow.m_afUV, m_HudSh1.Get(), glow);
}

// ---- cReleaseBar ----

cReleaseBar::cReleaseBar() = default;

void cReleaseBar::Update(const tClientData& data, float dt)
{
    const int32_t* record = Record(data);
    // The bar is drawn opaque, so a slow fade-out would leave it fully visible until its end;
    // hence it goes at once.
    if (Fishing(record) && !(record[REC_STATE_FLAGS] & FLAG_NO_RELEASE))
        Show();
    else
        HideAtOnce();
    // The record holds hundredths: 50 gives 0.5, and values beyond 0 to 100 stop at the ends.
    m_fValue = Clamp01(float(record[REC_HAND_LIFT]) * 0.01f);
}

void cReleaseBar::Draw()
{
    DrawHudSprite(kReleaseLeft, m_MenuSh.Get(), 0xFFFFFFFFu);
    DrawHudSprite(kReleaseRight, m_MenuSh.Get(), 0xFFFFFFFFu);
    // The right edge follows the value across the whole bar: 0.5 puts it at 341, where the two
    // halves meet.
    const float bar[4] = { 187.0f, 398.0f, m_afBar[0] + (m_afBar[2] - m_afBar[0]) * m_fValue, 407.0f };
    DrawSpriteMod(bar, 0x8F000000u);
}

// ---- cLureDistance ----

cLureDistance::cLureDistance()
{
    SetBox(175.0f, 424.0f, 300.0f, 23.5f);
}

void cLureDistance::Update(const tClientData& data, float dt)
{
    const int32_t* record = Record(data);
    if (!Fishing(record)) {
        HideAtOnce();
        return;
    }
    // Per update, not scaled by the tick time.
    m_fDistance += (float(record[REC_LURE_DISTANCE]) * 0.01f - m_fDistance) * 0.2f;
    if (record[REC_STATE_FLAGS] & FLAG_NO_CAST) {
        // The fade time has to change before the call, since Hide scales its timer by it: at alpha
        // 51, a fifth, the timer starts at 0.4 of 0.5 s and 0.1 s is left.
        m_fFadeTime = 0.5f;
        Hide();
    } else {
        m_fFadeTime = 1.0f;
        Show();
    }
}

float cLureDistance::IconOffset() const
{
    // The tick strips span 209.562 units for 30 m, about 7 per metre, so 10 m is about 69.9. At
    // the 26 m stop the icon's right edge is near 442.1, just short of the label frame at 443.02.
    return (kTicks[2][2] - kTicks[0][0]) * std::min(m_fDistance, ICON_STOP) / 30.0f;
}

void cLureDistance::Draw()
{
    const uint32_t colour = ItemColour();
    const int shader = m_HudSh1.Get();
    const float* capUV[3] = { kCapLeftUV, kMiddleUV, kCapRightUV };
    for (int i = 0; i < 6; ++i)
        DrawSpriteMod(kDistance[i].m_afRect, capUV[i % 3], shader, colour);
    char text[32];
    // The stored distance is in metres and turned into feet for the text alone, so 10 m prints as
    // \"33 FT\".
    snprintf(text, sizeof text, "%.0f FT", double(m_fDistance * 3.28f));
    PrintStrA(kDistanceText, text, NumberScale(), LabelColour(), 15, 0);
    for (const float* tick : kTicks)
        DrawSpriteMod(tick, kTickUV, shader, colour);
    DrawHudSprite(kAnglerIcon, shader, colour);
    // The icons are drawn last, to lie over the track and its ticks.
    DrawHudSprite(kLureIcon, shader, colour, IconOffset());
}
