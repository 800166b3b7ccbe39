#pragma once
// The ear of the 3D sound: the game sets its position, velocity and
// orientation through the sound manager, and the listener hands them to the
// driver's listener.
// - It tracks the leaf and the sound zone of the level it stands in: walking
//   into another zone leaves the old one (its sounds run their stop
//   procedures) and enters the new one (environment and ambient sounds).
// - Positions outside every leaf keep the leaf and zone it had. A zone index
//   past the manager's zone table has no zone object: it is entered and left
//   as an index only.
// - Without a driver the driver calls are skipped; without a level nothing
//   is tracked.

#include "engine/sound/SoundObject.h"

class cEnvironmentZone;

class cListener : public cSoundObject
{
public:
    void Refresh(float dt) override;
    void Set_tVect3(int id, const tVect3* value) override;
    // Property 7: switches the driver to the preset of the zone of that index, where it has one.
    void Set_float(int id, float value) override;
    void Get_tVect3(int id, tVect3* out) override;
    void Get_float(int id, float* out) override {}
    int GetType() override { return KIND_LISTENER; }

    // Leaves the zone at once and forgets leaf and zone; the driver is not told.
    void Reset();

    // The manager's zone of that index, or null.
    static cEnvironmentZone* Zone(int index);

    tVect3 m_vFront{ 0.0f, 0.0f, 1.0f };
    tVect3 m_vTop{ 0.0f, 1.0f, 0.0f };
};
