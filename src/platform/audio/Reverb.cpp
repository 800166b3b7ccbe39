/*
 * Turns reverb records into EFX values. A buffer record becomes four linear gains, which a voice
 * writes to its two filters; the listener record goes field by field into the device's EAX-reverb
 * effect, which is then attached to the slot again. Out-of-range values are clamped rather than
 * refused, but the record is kept as the caller gave it, so reading it back or changing the size
 * alone starts from the unclamped numbers.
 */
#include "platform/audio/Reverb.h"

#include <AL/al.h>
#include <AL/efx.h>
#include <algorithm>
#include <cmath>

#include "platform/audio/Device.h"
#include "platform/audio/Efx.h"

namespace platform::audio {

namespace {

// Hundredths of a decibel as a linear gain, without the clamp at 0 dB: the
// reflections and the late reverb may be louder than the source.
float Gain(float millibels)
{
    // Amplitude grows tenfold every 20 dB, which is 2000 hundredths: -2000 gives 0.1, 0 gives 1
    // and 1000 about 3.16.
    return std::pow(10.0f, millibels / 2000.0f);
}

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

tVoiceFilters FiltersOfBuffer(const tReverbBuffer& b)
{
    // Obstruction muffles the direct path, exclusion the reverb path, occlusion
    // both; each splits into the low-frequency share (the filter's gain) and
    // the rest (its high-frequency gain).
    const float obstruction = float(b.lObstruction);
    const float occlusion = float(b.lOcclusion);
    const float exclusion = float(b.lExclusion);
    const float occlusionDirect = occlusion * b.flOcclusionDirectRatio;
    const float occlusionRoom = occlusion * b.flOcclusionRoomRatio;
    tVoiceFilters f;
    // Levels are added before the conversion, which equals multiplying their gains. With an
    // occlusion of -2000, a direct ratio of 1, a low-frequency ratio of 0.25 and the other levels
    // 0, the direct gain comes from -500 (about 0.56) and its high-frequency gain from -1500
    // (about 0.18).
    f.m_fDirect = Clamp(Gain(float(b.lDirect) + obstruction * b.flObstructionLFRatio
                             + occlusionDirect * b.flOcclusionLFRatio), 0.0f, 1.0f);
    f.m_fDirectHF = Clamp(Gain(float(b.lDirectHF) + obstruction * (1.0f - b.flObstructionLFRatio)
                               + occlusionDirect * (1.0f - b.flOcclusionLFRatio)), 0.0f, 1.0f);
    f.m_fSend = Clamp(Gain(float(b.lRoom) + exclusion * b.flExclusionLFRatio + occlusionRoom * b.flOcclusionLFRatio),
                      0.0f, 1.0f);
    f.m_fSendHF = Clamp(Gain(float(b.lRoomHF) + exclusion * (1.0f - b.flExclusionLFRatio)
                             + occlusionRoom * (1.0f - b.flOcclusionLFRatio)), 0.0f, 1.0f);
    return f;
}

int32_t Device::SetReverb(const tReverbListener& p)
{
    if (!m_pContext || !m_nSlot || !m_nEffect)
        return DSERR_UNINITIALIZED;
    const tEfx& efx = Efx();
    // Drops an older error, so that the single check at the end answers for the calls below alone.
    alGetError();
    const ALuint e = m_nEffect;
    // Small rooms are sparse: the echo density grows with the cube of the size.
    const float size = Clamp(p.flEnvironmentSize, 1.0f, 100.0f);
    // A size of 2 gives 8 / 16 = 0.5; from about 2.52 upwards the density stays at 1.
    efx.Effectf(e, AL_EAXREVERB_DENSITY, Clamp(size * size * size / 16.0f, 0.0f, 1.0f));
    efx.Effectf(e, AL_EAXREVERB_DIFFUSION, Clamp(p.flEnvironmentDiffusion, 0.0f, 1.0f));
    efx.Effectf(e, AL_EAXREVERB_GAIN, Clamp(Gain(float(p.lRoom)), 0.0f, 1.0f));
    efx.Effectf(e, AL_EAXREVERB_GAINHF, Clamp(Gain(float(p.lRoomHF)), 0.0f, 1.0f));
    efx.Effectf(e, AL_EAXREVERB_GAINLF, Clamp(Gain(float(p.lRoomLF)), 0.0f, 1.0f));
    efx.Effectf(e, AL_EAXREVERB_DECAY_TIME, Clamp(p.flDecayTime, 0.1f, 20.0f));
    efx.Effectf(e, AL_EAXREVERB_DECAY_HFRATIO, Clamp(p.flDecayHFRatio, 0.1f, 2.0f));
    efx.Effectf(e, AL_EAXREVERB_DECAY_LFRATIO, Clamp(p.flDecayLFRatio, 0.1f, 2.0f));
    // The ceiling of 3.16 is about +10 dB; the late reverb below may reach 10, which is +20 dB.
    efx.Effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, Clamp(Gain(float(p.lReflections)), 0.0f, 3.16f));
    efx.Effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, Clamp(p.flReflectionsDelay, 0.0f, 0.3f));
    // Pans cross into OpenAL's right-handed space as positions do.
    const float reflections[3] = { p.vReflectionsPan[0], p.vReflectionsPan[1], -p.vReflectionsPan[2] };
    efx.Effectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, reflections);
    efx.Effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, Clamp(Gain(float(p.lReverb)), 0.0f, 10.0f));
    efx.Effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, Clamp(p.flReverbDelay, 0.0f, 0.1f));
    const float late[3] = { p.vReverbPan[0], p.vReverbPan[1], -p.vReverbPan[2] };
    efx.Effectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, late);
    efx.Effectf(e, AL_EAXREVERB_ECHO_TIME, Clamp(p.flEchoTime, 0.075f, 0.25f));
    efx.Effectf(e, AL_EAXREVERB_ECHO_DEPTH, Clamp(p.flEchoDepth, 0.0f, 1.0f));
    efx.Effectf(e, AL_EAXREVERB_MODULATION_TIME, Clamp(p.flModulationTime, 0.04f, 4.0f));
    efx.Effectf(e, AL_EAXREVERB_MODULATION_DEPTH, Clamp(p.flModulationDepth, 0.0f, 1.0f));
    // The range is narrow: a level of -5 gives about 0.994, while -100 gives about 0.891 and is
    // raised to the floor.
    efx.Effectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, Clamp(Gain(p.flAirAbsorptionHF), 0.892f, 1.0f));
    efx.Effectf(e, AL_EAXREVERB_HFREFERENCE, Clamp(p.flHFReference, 1000.0f, 20000.0f));
    efx.Effectf(e, AL_EAXREVERB_LFREFERENCE, Clamp(p.flLFReference, 20.0f, 1000.0f));
    efx.Effectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, Clamp(p.flRoomRolloffFactor, 0.0f, 10.0f));
    efx.Effecti(e, AL_EAXREVERB_DECAY_HFLIMIT, (p.ulFlags & kReverbDecayHFLimit) ? AL_TRUE : AL_FALSE);
    // A slot takes an effect's values only when the effect is attached again.
    efx.AuxiliaryEffectSloti(m_nSlot, AL_EFFECTSLOT_EFFECT, ALint(e));
    const int32_t result = ResultOfAlError(alGetError());
    // A failed call leaves the last accepted record in place for GetReverb and SetReverbSize.
    if (result == DS_OK) {
        m_Reverb = p;
        m_bReverbSet = true;
    }
    return result;
}

int32_t Device::GetReverb(tReverbListener* properties, uint32_t* bytes) const
{
    // The byte count is optional and reads 0 on every failure; the record itself is written on
    // success only.
    if (bytes)
        *bytes = 0;
    if (!m_pContext || !m_nSlot)
        return DSERR_UNINITIALIZED;
    if (!m_bReverbSet)
        return DSERR_INVALIDCALL;
    *properties = m_Reverb;
    if (bytes)
        *bytes = sizeof(tReverbListener);
    return DS_OK;
}

int32_t Device::SetReverbSize(float size)
{
    if (!m_bReverbSet)
        return DSERR_INVALIDCALL;
    // The change is made on a copy, so the kept record takes the new size only if SetReverb
    // succeeds.
    tReverbListener p = m_Reverb;
    p.flEnvironmentSize = size;
    return SetReverb(p);
}

} // namespace platform::audio
