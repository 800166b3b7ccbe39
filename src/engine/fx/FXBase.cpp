/*
 * Supplies the default behaviour of an effect, which derived classes override where they have more
 * to do. Init picks a lifetime, Destroy drops the attached mods, and Update, Draw and SendCmd do
 * nothing. The particle accessors answer with shared zero values, so callers always get a usable
 * pointer and a particle count of 0.
 */
#include "engine/fx/FXBase.h"

#include "engine/fx/core/FXRandom.h"
#include "engine/fx/mods/ModBase.h"
#include "engine/render/Font.h"

namespace {

// What a class without particles answers; shared by all of them.
tVect3 s_vSharedZero = g_vZero;
float s_fSharedZero = 0.0f;
uint32_t s_dwSharedColor = 0;
uint32_t s_dwSharedFlip = 0;
int32_t s_nSharedZero = 0;

} // namespace

// Always writes *colour: a state outside the table gives white and an empty text, never null.
const char* FXStateText(int32_t state, uint32_t* colour)
{
    static const struct { int32_t state; const char* text; uint32_t colour; } kStates[] = {
        { FXSTATE_PLAYING, "playing", 0xFF00A000 }, { FXSTATE_STOPPED, "stopped", 0xFFFF3000 },
        { FXSTATE_PAUSED, "paused", 0xFF0030FF },   { FXSTATE_FREEZED, "freezed", 0xFF00B0FF },
        { FXSTATE_REMOVE, "remove", 0xFFFFFFFF },
    };
    for (const auto& s : kStates)
        if (s.state == state) {
            *colour = s.colour;
            return s.text;
        }
    *colour = 0xFFFFFFFF;
    return "";
}

cFXBase::~cFXBase()
{
    // Only the base's own part: a derived class has already run its own.
    cFXBase::Destroy();
}

// Equal limits are taken as they are, without drawing a random number.
void cFXBase::PickLife()
{
    life = lifeMin == lifeMax ? lifeMin : FXRandRange(lifeMin, lifeMax);
}

void cFXBase::ResetMotion()
{
    SendCmd(FXCMD_STOP);
    boxMin = boxMax = g_vZero;
    lastDt = 0.0f;
    // With the previous transform equal to the current one, the next step sees no movement left
    // over from before the reset.
    prevPos = pos;
    prevRot = rot;
}

int32_t cFXBase::Init()
{
    PickLife();
    return 0;
}

void cFXBase::Destroy()
{
    FXModsDelete(this);
}

int32_t cFXBase::Update(float dt)
{
    return 0;
}

int32_t cFXBase::Draw()
{
    return 0;
}

void cFXBase::SendCmd(int32_t command) {}

// Draws three rows 12 units apart: name, state in its own colour, then age, life and loops. The
// font keeps the scale and white colour set here.
void cFXBase::DrawDebugInfo(float x, float y, cFont* font)
{
    if (!font)
        return;
    font->m_fScaleX = 0.7f;
    font->m_fScaleY = 0.9f;
    font->m_dwColour = 0xFFFFFFFF;
    font->Printf(x, y, "\"%s\"", name);
    uint32_t colour = 0;
    const char* text = FXStateText(state, &colour);
    font->m_dwColour = colour;
    font->Printf(x, y + 12.0f, "%s", text);
    font->m_dwColour = 0xFFFFFFFF;
    font->Printf(x, y + 24.0f, "life: %.1f / %.1f x %i ", double(age), double(life), loops);
}

// The index is ignored here and below. Each pointer leads to a static shared by every such object,
// so a value written through one would show up in all of them.
tVect3* cFXBase::GetParticlePos(int32_t i) { return &s_vSharedZero; }
tVect3* cFXBase::GetParticleOldPos(int32_t i) { return &s_vSharedZero; }
tVect3* cFXBase::GetParticleVel(int32_t i) { return &s_vSharedZero; }
float* cFXBase::GetParticleSize(int32_t i) { return &s_fSharedZero; }
float* cFXBase::GetParticleAge(int32_t i) { return &s_fSharedZero; }
float* cFXBase::GetParticleLife(int32_t i) { return &s_fSharedZero; }
float* cFXBase::GetParticleScale(int32_t i) { return &s_fSharedZero; }
float* cFXBase::GetParticleRot(int32_t i) { return &s_fSharedZero; }
uint32_t* cFXBase::GetParticleColor(int32_t i) { return &s_dwSharedColor; }
uint32_t* cFXBase::GetParticleFlip(int32_t i) { return &s_dwSharedFlip; }
int32_t* cFXBase::GetParticleCount() { return &s_nSharedZero; }
int32_t* cFXBase::GetMaxParticles() { return &s_nSharedZero; }
float* cFXBase::GetBounce() { return &s_fSharedZero; }
float* cFXBase::GetScatter() { return &s_fSharedZero; }
