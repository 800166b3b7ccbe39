/*
 * Drives force feedback through SDL's haptic API behind a replaceable layer. Callers fetch the
 * layer from HapticLayer, open a joystick as an opaque handle, then create, update and run effects
 * on that handle until they close it. Effect values are converted to SDL's ranges on each create
 * or update, so no effect state is kept here.
 */
#include "platform/input/Haptic.h"

#include <SDL.h>
#include <algorithm>

namespace platform {

namespace {

// Scales -10000..10000 to SDL's signed range: 5000 gives 16383, and 12000 is clamped to 32767. The
// 64-bit product cannot overflow for any int32_t input.
Sint16 Signed(int32_t value)
{
    return Sint16(std::clamp(int64_t(value) * 32767 / 10000, int64_t(-32767), int64_t(32767)));
}

// Same scale for magnitudes without a sign: 10000 gives 65535, and negative input becomes 0.
Uint16 Unsigned(int32_t value)
{
    return Uint16(std::clamp(int64_t(value) * 65535 / 10000, int64_t(0), int64_t(65535)));
}

SDL_HapticEffect ToSdl(const tHapticEffect& effect)
{
    SDL_HapticEffect out;
    // Fields not set below, such as delay, trigger button and envelope, must be zero, not stack
    // garbage.
    SDL_zero(out);
    if (effect.m_eKind == HAPTIC_SPRING) {
        SDL_HapticCondition& c = out.condition;
        c.type = SDL_HAPTIC_SPRING;
        c.direction.type = SDL_HAPTIC_CARTESIAN;
        c.direction.dir[0] = 1;
        c.length = SDL_HAPTIC_INFINITY;
        // Only index 0 is filled, so the spring acts on the first axis alone.
        c.center[0] = Signed(effect.m_nOffset);
        c.right_coeff[0] = Signed(effect.m_nPositiveCoefficient);
        c.left_coeff[0] = Signed(effect.m_nNegativeCoefficient);
        c.right_sat[0] = Unsigned(effect.m_nPositiveSaturation);
        c.left_sat[0] = Unsigned(effect.m_nNegativeSaturation);
        c.deadband[0] = Unsigned(effect.m_nDeadBand);
        return out;
    }
    SDL_HapticPeriodic& p = out.periodic;
    switch (effect.m_eKind) {
    case HAPTIC_TRIANGLE:
        p.type = SDL_HAPTIC_TRIANGLE;
        break;
    case HAPTIC_SAWTOOTH_UP:
        p.type = SDL_HAPTIC_SAWTOOTHUP;
        break;
    case HAPTIC_SAWTOOTH_DOWN:
        p.type = SDL_HAPTIC_SAWTOOTHDOWN;
        break;
    default:
        p.type = SDL_HAPTIC_SINE;
        break;
    }
    p.direction.type = SDL_HAPTIC_CARTESIAN;
    p.direction.dir[0] = 1;
    p.length = SDL_HAPTIC_INFINITY;
    // SDL counts periods in milliseconds, so 20000 becomes 20; anything under 1000 would divide to
    // 0 and is raised to 1.
    p.period = Uint16(std::clamp<uint32_t>(effect.m_dwPeriod / 1000, 1, 65535));
    p.magnitude = Signed(effect.m_nMagnitude);
    return out;
}

class cSdlHaptic final : public cHapticLayer
{
public:
    void* Open(_SDL_Joystick* joystick) override
    {
        // SDL answers -1 on error as well as 0 for no, so only 1 passes.
        if (!joystick || SDL_JoystickIsHaptic(joystick) != 1)
            return nullptr;
        // SDL counts subsystem inits: each successful Open holds one, which Close gives back, and
        // a failed open returns it at once.
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
            return nullptr;
        SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick);
        if (!haptic)
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return haptic;
    }
    void Close(void* device) override
    {
        if (!device)
            return;
        SDL_HapticClose(static_cast<SDL_Haptic*>(device));
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    uint32_t Query(void* device) override
    {
        const unsigned int bits = device ? SDL_HapticQuery(static_cast<SDL_Haptic*>(device)) : 0;
        uint32_t support = 0;
        if (bits & SDL_HAPTIC_CONSTANT)
            support |= HAPTICSUPPORT_CONSTANT;
        if (bits & SDL_HAPTIC_RAMP)
            support |= HAPTICSUPPORT_RAMP;
        // One supported waveform is enough to report periodic effects.
        if (bits & (SDL_HAPTIC_SINE | SDL_HAPTIC_TRIANGLE | SDL_HAPTIC_SAWTOOTHUP | SDL_HAPTIC_SAWTOOTHDOWN))
            support |= HAPTICSUPPORT_PERIODIC;
        if (bits & SDL_HAPTIC_SPRING)
            support |= HAPTICSUPPORT_CONDITION;
        return support;
    }
    bool SetAutocenter(void* device, int percent) override
    {
        SDL_Haptic* haptic = static_cast<SDL_Haptic*>(device);
        // A device without the setting keeps no centring force to switch off.
        if (!(SDL_HapticQuery(haptic) & SDL_HAPTIC_AUTOCENTER))
            return true;
        return SDL_HapticSetAutocenter(haptic, percent) == 0;
    }
    int NewEffect(void* device, const tHapticEffect& effect) override
    {
        SDL_HapticEffect sdl = ToSdl(effect);
        return SDL_HapticNewEffect(static_cast<SDL_Haptic*>(device), &sdl);
    }
    bool UpdateEffect(void* device, int effect, const tHapticEffect& values) override
    {
        SDL_HapticEffect sdl = ToSdl(values);
        return SDL_HapticUpdateEffect(static_cast<SDL_Haptic*>(device), effect, &sdl) >= 0;
    }
    bool RunEffect(void* device, int effect) override
    {
        // One iteration suffices, since ToSdl gives effects infinite length.
        return SDL_HapticRunEffect(static_cast<SDL_Haptic*>(device), effect, 1) == 0;
    }
    void DestroyEffect(void* device, int effect) override
    {
        SDL_HapticDestroyEffect(static_cast<SDL_Haptic*>(device), effect);
    }
    const char* GetError() override { return SDL_GetError(); }
};

cHapticLayer* s_pLayer = nullptr;

} // namespace

cHapticLayer& HapticLayer()
{
    // Built on first use, and used whenever no replacement is set.
    static cSdlHaptic sdl;
    return s_pLayer ? *s_pLayer : sdl;
}

void SetHapticLayer(cHapticLayer* layer)
{
    // Not owned: the layer must outlive its use, and null restores SDL. Handles belong to the
    // layer that opened them, so close them before switching.
    s_pLayer = layer;
}

} // namespace platform
