#pragma once
// The EFX entry points of OpenAL Soft, looked up once a context is current;
// shared by the device's reverb slot and the voices' filters.

#include <AL/al.h>
#include <AL/efx.h>

namespace platform::audio {

struct tEfx
{
    LPALGENEFFECTS GenEffects = nullptr;
    LPALDELETEEFFECTS DeleteEffects = nullptr;
    LPALEFFECTI Effecti = nullptr;
    LPALEFFECTF Effectf = nullptr;
    LPALEFFECTFV Effectfv = nullptr;
    LPALGETEFFECTI GetEffecti = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS GenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS DeleteAuxiliaryEffectSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI AuxiliaryEffectSloti = nullptr;
    LPALGETAUXILIARYEFFECTSLOTI GetAuxiliaryEffectSloti = nullptr;
    LPALGENFILTERS GenFilters = nullptr;
    LPALDELETEFILTERS DeleteFilters = nullptr;
    LPALFILTERI Filteri = nullptr;
    LPALFILTERF Filterf = nullptr;

    // False when the context offers not all of them.
    bool Load();
};

tEfx& Efx();

} // namespace platform::audio
