/*
 * Queues short texts for the HUD and draws them in a 640 x 480 layout, either in a sliding box or
 * as plain print. PushText and PushMessage check a text and append an entry; Update stores the
 * frame time, and Draw then takes the first entry of each place, starts its sound and voice, ages
 * it through SlidePlace and draws or removes it. The queue owns the text and voice strings, so
 * FreeEntry has to run before an entry leaves it. All entries share one voice, kept as a single
 * sound and source pair.
 */
#include "interface/hud/HudText.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/sound/SndManager.h"
#include "game/base/core/DrawFuncs.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/data/GameState.h"
#include "game/module/camera/CameraManager.h"
#include "interface/menu/MenuHooks.h"

cHudText* g_pHudText = nullptr;

namespace {

// Indexed by the sound bits of the flags less one, so sounds 2 and 3 are the same.
constexpr const char* kSoundNames[3] = { "win_hit", "DropScreen", "DropScreen" };

constexpr float kBoxHeight = 100.0f;
constexpr float kBoxWidths[cHudText::SIZES] = { 290.0f, 420.0f, 550.0f };
// In "HudSh2", whose alpha rounds the ends.
constexpr float kCornerUV[4] = { 0.01f, 0.33f, 0.194291f, 0.696279f };
constexpr float kEdgeUV[4] = { 0.21f, 0.33f, 0.224917f, 0.346453f };
// The corners keep their texture's aspect at the box's height; the strips are scaled alike, halved.
constexpr float kScale = kBoxHeight / (kCornerUV[3] - kCornerUV[1]);
// The scale comes to about 273, which makes a corner about 50.3 wide and a strip about 2.2 thick.
constexpr float kCorner = (kCornerUV[2] - kCornerUV[0]) * kScale;
constexpr float kStrip = (kEdgeUV[3] - kEdgeUV[1]) * kScale * 0.5f;

// One texture rectangle per icon, as left, top, right, bottom; icons 3 and 4 share the same
// picture.
constexpr float kIconUV[5][4] = { { 0.555144f, 0.217257f, 0.772761f, 0.425270f },
                                  { 0.776462f, 0.217257f, 0.993338f, 0.424499f },
                                  { 0.777202f, 0.436826f, 0.993338f, 0.644068f },
                                  { 0.556832f, 0.439554f, 0.771518f, 0.646427f },
                                  { 0.556832f, 0.439554f, 0.771518f, 0.646427f } };
constexpr float kIcon[4] = { 25.0f, 25.0384f, 77.2281f, 74.9616f };
constexpr float kTextTop = 11.123f;
constexpr float kTextBottom = 88.877f;
// 10 units right of the icon's right edge at 77.2281.
constexpr float kTextBesideIcon = 87.2281f;
constexpr float kTextMargin = kCorner + 10.0f;
constexpr float kEdgeMargin = 10.0f;

constexpr float kPlain[cHudText::POSITIONS][4] = {
    { 171.0f, 83.0f, 469.0f, 169.0f }, { 305.0f, 291.0f, 603.0f, 343.0f },
    { 60.0f, 291.0f, 260.0f, 343.0f }, { 171.0f, 169.0f, 469.0f, 245.0f } };

constexpr int kAlignCentre = 15;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kBoxAlpha = 0xC5000000u;

// Quarter turns of the corner texture.
constexpr int TURN_TOP_RIGHT = 0;
constexpr int TURN_BOTTOM_RIGHT = 1;
constexpr int TURN_BOTTOM_LEFT = 2;
constexpr int TURN_TOP_LEFT = 3;

char* CopyText(const char* text)
{
    char* copy = new char[strlen(text) + 1];
    strcpy(copy, text);
    return copy;
}

// Both limits are inclusive: 40 characters give class 0, 41 and 75 give class 1, 76 gives class 2.
uint8_t SizeClass(size_t length)
{
    return length <= 40 ? 0 : (length <= 75 ? 1 : 2);
}

// The colour carries no alpha, because DrawBox ors kBoxAlpha into it: navy ends up as 0xC5202060.
// Both box bits set together give black, like neither.
uint32_t BoxColour(uint16_t flags)
{
    switch (flags & cHudText::BOX_MASK) {
    case cHudText::BOX_NAVY:
        return 0x202060u;
    case cHudText::BOX_RED:
        return 0x800000u;
    default:
        return 0u;
    }
}

// A rectangle of the box moved to its place on the screen.
void Place(const float* box, float x, float y, float* out)
{
    out[0] = box[0] + x;
    out[1] = box[1] + y;
    out[2] = box[2] + x;
    out[3] = box[3] + y;
}

} // namespace

cHudText::cHudText() : m_Entries(16, 16), m_HudShader("HudSh1"), m_BoxShader("HudSh2")
{
    for (int i = 0; i < 3; ++i) {
        m_anSounds[i] = LoadSound(kSoundNames[i]);
        if (m_anSounds[i] < 0)
            Printf(0, "Unable to load <<%s>> Sound in HUD_TEXT\n", kSoundNames[i]);
    }
}

cHudText::~cHudText()
{
    ClearText();
    for (int32_t& sound : m_anSounds)
        ClearSoundProto(&sound);
    StopCurrentVoice();
}

float cHudText::BoxWidth(int size)
{
    // An unknown size class falls back to the narrowest box, 290 wide.
    return kBoxWidths[size >= 0 && size < SIZES ? size : 0];
}

void cHudText::GetAnchor(int size, int position, float* x, float* y)
{
    const float w = BoxWidth(size);
    switch (position) {
    case 1:
        *x = (320.0f - w) / 2.0f + 320.0f;
        *y = 300.0f;
        break;
    case 2:
        *x = (320.0f - w) / 2.0f;
        *y = 300.0f;
        break;
    default:
        *x = 0.0f;
        *y = 140.0f;
        break;
    }
}

// The entry has no destructor, so its strings are released here. Nulling the pointers lets a
// second call do nothing.
void cHudText::FreeEntry(tHudTextEntry& entry)
{
    delete[] entry.m_pszText;
    delete[] entry.m_pszVoice;
    entry.m_pszText = nullptr;
    entry.m_pszVoice = nullptr;
}

bool cHudText::PushText(const char* text, uint32_t colour, int position, float duration, int icon, uint16_t flags)
{
    guard(cHudText::PushText);
    if (!text || !*text) {
        ClearText();
        StopCurrentVoice();
        return false;
    }
    // Anything but the four places shows at the first.
    if (position < 0 || position >= POSITIONS)
        position = 0;
    // Texts already showing count towards the limit too, since they stay in the list until they
    // are done.
    if (GetTextInQueue(position) >= MAX_QUEUED || IsTextInQueue(text))
        return false;
    tHudTextEntry entry;
    entry.m_pszText = CopyText(text);
    entry.m_dwColour = colour;
    entry.m_dwBoxColour = BoxColour(flags);
    entry.m_fDuration = duration;
    entry.m_byPosition = uint8_t(position);
    entry.m_cIcon = int8_t(icon);
    // The caller's rounding bits are dropped and exactly one is set, for the end opposite the edge
    // the box slides from: flags 0x0001 become 0x0801, flags 0 become 0x0400.
    entry.m_wFlags = uint16_t((flags & ~(ROUND_LEFT | ROUND_RIGHT)) | ((flags & SLIDE_RIGHT) ? ROUND_LEFT : ROUND_RIGHT));
    entry.m_bySize = SizeClass(strlen(text));
    // The string passes to the list with the entry; the local one has no destructor that would
    // free it.
    m_Entries.Add(entry);
    return true;
    unguard;
}

void cHudText::PushMessage(const char* text, const char* voice, uint32_t colour, int position, float duration,
                           int icon, uint16_t flags)
{
    guard(cHudText::PushMessage);
    if (!PushText(text, colour, position, duration, icon, uint16_t(flags | VOICE)))
        return;
    // PushText has just added the entry at the end, so the last one is this message. Attaching the
    // voice only now means a refused text leaves no copy behind.
    tHudTextEntry* entry = m_Entries.GetAt(m_Entries.GetCount() - 1);
    entry->m_pszVoice = CopyText(voice ? voice : "");
    // A text of 40 characters needs 1.5 + 2.8 = 4.3 seconds; a longer duration from the caller
    // stands.
    const float least = 1.5f + 0.07f * float(strlen(text));
    if (entry->m_fDuration < least)
        entry->m_fDuration = least;
    unguard;
}

bool cHudText::IsTextInQueue(const char* text) const
{
    // A single space is exempt from the duplicate check, so several such texts can wait at once.
    if (!text || !*text || strcmp(text, " ") == 0)
        return false;
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        if (strcasecmp(m_Entries.GetAt(i)->m_pszText, text) == 0)
            return true;
    return false;
}

int cHudText::GetTextInQueue(int position) const
{
    int count = 0;
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        count += m_Entries.GetAt(i)->m_byPosition == position ? 1 : 0;
    return count;
}

void cHudText::ClearText()
{
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        FreeEntry(*m_Entries.GetAt(i));
    m_Entries.Reset();
}

// The running voice stops even when the new name is null or empty, so a message pushed without a
// voice silences the one before it.
void cHudText::PlayVoice(const char* name)
{
    StopCurrentVoice();
    if (name && *name)
        LoadAndPlayVoice(name);
}

// Overwrites the voice handles, so the previous voice must be released first, as PlayVoice does.
void cHudText::LoadAndPlayVoice(const char* name)
{
    guard(cHudText::LoadAndPlayVoice);
    m_nVoiceSound = LoadSound(name);
    // Without a sound manager the loaded sound stays in m_nVoiceSound until StopCurrentVoice
    // releases it.
    if (m_nVoiceSound < 0 || !g_pSndManager)
        return;
    m_nVoiceSource = g_pSndManager->NewSource(m_nVoiceSound);
    if (m_nVoiceSource >= 0)
        PlaySoundA(m_nVoiceSource, nullptr);
    unguard;
}

void cHudText::StopCurrentVoice()
{
    ClearSoundSource(&m_nVoiceSource);
    ClearSoundProto(&m_nVoiceSound);
}

void cHudText::PlayEntrySound(tHudTextEntry& entry)
{
    // The two bits give 0 to 3: 0 is silent, and 0x20 gives 2, which plays m_anSounds[1].
    const int sound = (entry.m_wFlags & SOUND_MASK) >> 4;
    if (sound != 0) {
        const tVect3* camera = g_pCameraManager ? &g_pCameraManager->m_vCurrentPos : nullptr;
        PlayDisposableSound(m_anSounds[sound - 1], camera, nullptr);
    }
    if ((entry.m_wFlags & VOICE) && entry.m_pszVoice) {
        PlayVoice(entry.m_pszVoice);
        delete[] entry.m_pszVoice;
        entry.m_pszVoice = nullptr;
    }
}

// Shifts the anchor for the side the box slides from, then clamps it. A 290 box at position 1 has
// its anchor at 335, moves to 345 and is clamped to 640 - 10 - 290 = 340.
void cHudText::RestingPlace(const tHudTextEntry& entry, float* x, float* y)
{
    GetAnchor(entry.m_bySize, entry.m_byPosition, x, y);
    const float w = BoxWidth(entry.m_bySize);
    if (entry.m_wFlags & SLIDE_RIGHT) {
        *x += 640.0f - (w - kCorner + 35.0f);
        *y += 105.0f;
    } else {
        *x += kEdgeMargin;
    }
    // The corners' places and the wide sizes would reach past the screen's edges: the box stays whole, clear of them.
    *x = std::clamp(*x, kEdgeMargin, 640.0f - kEdgeMargin - w);
    *y = std::clamp(*y, kEdgeMargin, 480.0f - kEdgeMargin - kBoxHeight);
}

bool cHudText::SlidePlace(tHudTextEntry& entry, float* x, float* y)
{
    const float slide = m_fSlideTime;
    if (entry.m_fElapsed > entry.m_fDuration) {
        entry.m_byState = STATE_DONE;
        return false;
    }
    // f is the share of the slide completed, 0 out of view and 1 at rest. With a slide of 0.3, an
    // elapsed time of 0.15 gives 0.5, and so does 0.15 left before the end.
    float f;
    if (entry.m_fElapsed < slide) {
        f = entry.m_fElapsed / slide;
    } else {
        // Setting the age back to the end of the slide-in on each frame stops a held text from
        // running towards its end.
        if (entry.m_wFlags & HOLD)
            entry.m_fElapsed = slide;
        const float left = entry.m_fDuration - entry.m_fElapsed;
        f = left >= slide ? 1.0f : left / slide;
    }
    const float w = BoxWidth(entry.m_bySize);
    float restX, restY;
    RestingPlace(entry, &restX, &restY);
    // Out of view the box lies just past the edge it slides from.
    if (entry.m_wFlags & SLIDE_RIGHT)
        *x = 640.0f + (restX - 640.0f) * f;
    else
        *x = restX - (1.0f - f) * (restX + w);
    *y = restY;
    // The place was computed from the age before this step, so a new box is first drawn at f = 0,
    // just out of view.
    entry.m_byState = STATE_SHOWING;
    entry.m_fElapsed += m_fFrameTime;
    // The box stays in full view until its voice line ends.
    if (entry.m_fElapsed > 0.5f && entry.m_fDuration - entry.m_fElapsed < slide && SoundIsPlaying(m_nVoiceSource))
        entry.m_fElapsed = entry.m_fDuration - slide;
    return true;
}

// Paints back to front: background, corners, edge strips, icon, then text. The parts are given
// relative to the box and moved by Place into the shared rect, so each must be drawn before the
// next one overwrites it.
void cHudText::DrawBox(const tHudTextEntry& entry, float x, float y, uint32_t colour) const
{
    const float w = BoxWidth(entry.m_bySize), k = kCorner, h = kBoxHeight, s = kStrip;
    const int shader = m_BoxShader.Get();
    float rect[4];

    // A box stands free of the edge it slides from: both its ends are rounded.
    const float background[4] = { k, s / 2.0f, w - k, h - s / 2.0f };
    Place(background, x, y, rect);
    DrawSpriteMod(rect, entry.m_dwBoxColour | kBoxAlpha);

    auto strip = [&](const float* part) {
        Place(part, x, y, rect);
        DrawSpriteMod(rect, kEdgeUV, shader, kWhite);
    };
    auto corner = [&](const float* part, int turn) {
        Place(part, x, y, rect);
        DrawRotatedMapSpriteMod(rect, kCornerUV, shader, turn, kWhite);
    };
    const float leftTop[4] = { 0.0f, 0.0f, k, h / 2.0f }, leftBottom[4] = { 0.0f, h / 2.0f, k, h };
    corner(leftTop, TURN_TOP_LEFT);
    corner(leftBottom, TURN_BOTTOM_LEFT);
    const float rightBottom[4] = { w - k, h / 2.0f, w, h }, rightTop[4] = { w - k, 0.0f, w, h / 2.0f };
    corner(rightBottom, TURN_BOTTOM_RIGHT);
    corner(rightTop, TURN_TOP_RIGHT);
    const float middleTop[4] = { k, 0.0f, w - k, s }, middleBottom[4] = { k, h - s, w - k, h };
    strip(middleTop);
    strip(middleBottom);

    float text[4] = { kTextMargin, kTextTop, w - kTextMargin, kTextBottom };
    // Icons 0 to 4 have a picture and push the text's left edge from about 60.3 to 87.2; ICON_NONE
    // gives the box alone.
    if (entry.m_cIcon >= 0 && entry.m_cIcon < ICON_NONE) {
        Place(kIcon, x, y, rect);
        DrawSpriteMod(rect, kIconUV[entry.m_cIcon], m_HudShader.Get(), kWhite);
        text[0] = kTextBesideIcon;
    }
    Place(text, x, y, rect);
    PrintStrA(rect, entry.m_pszText, 0.7f, colour, kAlignCentre, 1);
}

void cHudText::Draw()
{
    guard(cHudText::Draw);
    if (g_GameState.m_byHud != 0 || MOD_IsGameMenuOpened())
        return;
    bool drawn[POSITIONS] = {};
    // The index advances only past entries that stay, because a removal brings the next entry to
    // the same index.
    for (int i = 0; i < m_Entries.GetCount();) {
        tHudTextEntry& entry = *m_Entries.GetAt(i);
        // A later text of a place waits for the one before it.
        if (drawn[entry.m_byPosition]) {
            ++i;
            continue;
        }
        if (entry.m_byState == STATE_NEW)
            PlayEntrySound(entry);
        float x = 0.0f, y = 0.0f;
        // A finished text does not mark its place as drawn, so the next one waiting there can
        // start in the same frame. Plain texts go through here too, for their ageing, and ignore x
        // and y.
        if (!SlidePlace(entry, &x, &y)) {
            FreeEntry(entry);
            m_Entries.Remove(i);
            continue;
        }
        drawn[entry.m_byPosition] = true;
        const uint32_t colour = entry.m_dwColour | 0xFF000000u;
        if (entry.m_cIcon >= 0 && entry.m_cIcon <= ICON_NONE) {
            DrawBox(entry, x, y, colour);
        } else {
            const int p = entry.m_byPosition;
            // Only position 0 prints in the entry's own colour and at full scale; the other places
            // are yellow and smaller.
            PrintStrA(kPlain[p], entry.m_pszText, p == 0 ? 1.0f : 0.65f, p == 0 ? colour : kYellow, kAlignCentre, 1);
        }
        ++i;
    }
    unguard;
}
