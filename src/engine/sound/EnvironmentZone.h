#pragma once
// One sound zone of the level: the reverb preset of its environment record
// and one ambient source per sound record.
// - The first listener to enter switches the driver to the preset (where the
//   zone has one) and plays the zone's sources; the last to leave stops them.
//   Leaving never switches the environment back.
// - Entries hold a source handle and a prototype index, -1 where a sound did
//   not load or its source was not made; such entries are skipped.
// - The manager fills the entries; it deletes their sources and releases
//   their sounds before it deletes the zone.

#include <cstdint>

#include "engine/core/containers/Tab.h"

class cEnvironmentZone
{
public:
    struct tEntry
    {
        int32_t m_nSource = -1;
        int32_t m_nSound = -1;
    };

    explicit cEnvironmentZone(int count);
    // Gives the preset back to the driver.
    ~cEnvironmentZone();
    cEnvironmentZone(const cEnvironmentZone&) = delete;
    cEnvironmentZone& operator=(const cEnvironmentZone&) = delete;

    void In();
    // immediate 1 stops the sources at once, 0 runs their stop procedures.
    void Out(int immediate);
    // Properties 18 and 19 of every source, whether the zone is entered or not.
    void SetParam1(float value);
    void SetParam2(float value);
    // Takes the preset again by name from a driver whose environments were reloaded.
    void Restore();

    int32_t m_nInside = 0;   // entries less exits of listeners
    int32_t m_nPreset = -1;  // in the driver's preset table
    cTab<tEntry> m_entries;
    const char* m_pszName = nullptr;  // the level's text
};
