#pragma once
// The reverb records of the sound API the driver was written for, and their
// meaning on EFX: the listener record drives the EAX-reverb effect of the
// device's one auxiliary slot; a buffer record sets a voice's direct filter
// (direct level, obstruction, occlusion) and its send to the slot (room level,
// exclusion, occlusion's share of the room). Levels are hundredths of a decibel.

#include <cstdint>

namespace platform::audio {

// 112 bytes: the listener's reverb environment, its two pans of three floats as
// the user's own vector type.
template <class tPan>
struct tReverbListenerOf
{
    uint32_t ulEnvironment;
    float flEnvironmentSize;
    float flEnvironmentDiffusion;
    int32_t lRoom;
    int32_t lRoomHF;
    int32_t lRoomLF;
    float flDecayTime;
    float flDecayHFRatio;
    float flDecayLFRatio;
    int32_t lReflections;
    float flReflectionsDelay;
    tPan vReflectionsPan;
    int32_t lReverb;
    float flReverbDelay;
    tPan vReverbPan;
    float flEchoTime;
    float flEchoDepth;
    float flModulationTime;
    float flModulationDepth;
    float flAirAbsorptionHF;
    float flHFReference;
    float flLFReference;
    float flRoomRolloffFactor;
    uint32_t ulFlags;
};
using tReverbListener = tReverbListenerOf<float[3]>;
static_assert(sizeof(tReverbListener) == 112, "the listener record is 28 words");

// 72 bytes: one sound's send settings.
struct tReverbBuffer
{
    int32_t lDirect;
    int32_t lDirectHF;
    int32_t lRoom;
    int32_t lRoomHF;
    int32_t lObstruction;
    float flObstructionLFRatio;
    int32_t lOcclusion;
    float flOcclusionLFRatio;
    float flOcclusionRoomRatio;
    float flOcclusionDirectRatio;
    int32_t lExclusion;
    float flExclusionLFRatio;
    int32_t lOutsideVolumeHF;
    float flDopplerFactor;
    float flRolloffFactor;
    float flRoomRolloffFactor;
    float flAirAbsorptionFactor;
    uint32_t ulFlags;
};
static_assert(sizeof(tReverbBuffer) == 72, "the buffer record is 18 words");

// The bit of ulFlags that limits the high-frequency decay.
constexpr uint32_t kReverbDecayHFLimit = 0x20;

// The gains a buffer record gives its voice's two filters (linear, 0 to 1).
struct tVoiceFilters
{
    float m_fDirect;
    float m_fDirectHF;
    float m_fSend;
    float m_fSendHF;
};
tVoiceFilters FiltersOfBuffer(const tReverbBuffer& buffer);

} // namespace platform::audio
