#pragma once
// Result codes of the audio device, with the values and names of the sound API
// the engine was written for, so that its logs name failures as they always did.
// Every failure of the device below takes the nearest of these.

#include <cstdint>

namespace platform::audio {

constexpr int32_t DS_OK = 0;
constexpr int32_t DS_NO_VIRTUALIZATION = 0x0878000A;
constexpr int32_t DSERR_ALLOCATED = int32_t(0x8878000Au);
constexpr int32_t DSERR_CONTROLUNAVAIL = int32_t(0x8878001Eu);
constexpr int32_t DSERR_INVALIDPARAM = int32_t(0x80070057u);
constexpr int32_t DSERR_INVALIDCALL = int32_t(0x88780032u);
constexpr int32_t DSERR_GENERIC = int32_t(0x80004005u);
constexpr int32_t DSERR_PRIOLEVELNEEDED = int32_t(0x88780046u);
constexpr int32_t DSERR_OUTOFMEMORY = int32_t(0x8007000Eu);
constexpr int32_t DSERR_BADFORMAT = int32_t(0x88780064u);
constexpr int32_t DSERR_UNSUPPORTED = int32_t(0x80004001u);
constexpr int32_t DSERR_NODRIVER = int32_t(0x88780078u);
constexpr int32_t DSERR_ALREADYINITIALIZED = int32_t(0x88780082u);
constexpr int32_t DSERR_NOAGGREGATION = int32_t(0x80040110u);
constexpr int32_t DSERR_BUFFERLOST = int32_t(0x88780096u);
constexpr int32_t DSERR_OTHERAPPHASPRIO = int32_t(0x887800A0u);
constexpr int32_t DSERR_UNINITIALIZED = int32_t(0x887800AAu);
constexpr int32_t DSERR_NOINTERFACE = int32_t(0x80004002u);
constexpr int32_t DSERR_ACCESSDENIED = int32_t(0x80070005u);
constexpr int32_t DSERR_BUFFERTOOSMALL = int32_t(0x887800B4u);
constexpr int32_t DSERR_DS8_REQUIRED = int32_t(0x887800BEu);
constexpr int32_t DSERR_OBJECTNOTFOUND = int32_t(0x88781161u);
constexpr int32_t CO_E_NOTINITIALIZED = int32_t(0x800401F0u);

inline bool Failed(int32_t result)
{
    return result < 0;
}

} // namespace platform::audio
