#pragma once
// The client side of a train: it reads the train's state record, loads the train's
// three sounds by their precache ids and plays them as the movement state changes
// (start once, then the loop over and over, then the stop sound), the playing one at
// the train; it opens and closes the level portal the record names.
//
// - A sound name is a config string of the server's sound list, looked up by the sound
//   manager as a sound definition: never a file path.
// - Each sound is loaded once, when its id first appears, and given back at the end.
// - Its owner creates it for a train and calls CustomDataChanged after each change of
//   the record it copies in.

#include <cstdint>

#include "engine/object/ObjEntity.h"

class cObjClTrain : public cObjEntity
{
    DECLARE_ENTITY_CLASS()
public:
    // The play steps: the sound slots of the train.
    static constexpr int STEP_NONE = -1;
    static constexpr int STEP_START = 0;
    static constexpr int STEP_STOP = 1;
    static constexpr int STEP_LOOP = 2;

    cObjClTrain();
    ~cObjClTrain() override;

    DECLARE_ENTITY_TEARDOWN()
    // Keeps the sound at the train and chains start, loop and loop again.
    void Update(float frameTime) override;
    void CustomDataChanged() override;

    void StopSound();
    bool IsSourceValid();
    // Plays the sound of the step; a start without a start sound plays the loop.
    void PlaySoundA(int step);
    // The config string of the sound in that slot of the state record; null for id 0.
    const char* GetSoundName(int slot);

    int32_t m_aSounds[3];
    int32_t m_nPlayStep = STEP_NONE;
    int32_t m_nSource = -1;
    int32_t m_nPortal = 0;

private:
    int UserId() const;
};

cObjEntity* CreatecObjClTrain();
