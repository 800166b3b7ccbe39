/*
 * Fills one process-wide table with the EFX functions that alGetProcAddress finds by name, for the
 * reverb and the voices' filters to call through.
 */
#include "platform/audio/Efx.h"

namespace platform::audio {

namespace {

template <typename T> void Find(T& entry, const char* name)
{
    entry = reinterpret_cast<T>(alGetProcAddress(name));
}

} // namespace

// Every name is looked up before the test, so a false result can still leave some entries set.
bool tEfx::Load()
{
    Find(GenEffects, "alGenEffects");
    Find(DeleteEffects, "alDeleteEffects");
    Find(Effecti, "alEffecti");
    Find(Effectf, "alEffectf");
    Find(Effectfv, "alEffectfv");
    Find(GetEffecti, "alGetEffecti");
    Find(GenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots");
    Find(DeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots");
    Find(AuxiliaryEffectSloti, "alAuxiliaryEffectSloti");
    Find(GetAuxiliaryEffectSloti, "alGetAuxiliaryEffectSloti");
    Find(GenFilters, "alGenFilters");
    Find(DeleteFilters, "alDeleteFilters");
    Find(Filteri, "alFilteri");
    Find(Filterf, "alFilterf");
    return GenEffects && DeleteEffects && Effecti && Effectf && Effectfv && GetEffecti && GenAuxiliaryEffectSlots
        && DeleteAuxiliaryEffectSlots && AuxiliaryEffectSloti && GetAuxiliaryEffectSloti && GenFilters
        && DeleteFilters && Filteri && Filterf;
}

// Made on the first call with null entries, which stay null until Load runs.
tEfx& Efx()
{
    static tEfx efx;
    return efx;
}

} // namespace platform::audio
