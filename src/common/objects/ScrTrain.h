#pragma once
// The script class of trains: runs, stops and a latent wait for the end of a run, each
// on the train the script object belongs to.
// - On an object without a train every method logs on "AI" and answers false.
// - "WaitForStop" waits (latent kind 3) until the train reports its target reached,
//   then stops it; a train without its rail ends the wait at once.

#include <cstdint>

#include "common/objects/ScrEntity.h"

class cObjTrain;

class cScrTrain : public cScrEntity
{
    DECLARE_SCRIPT_CLASS()
public:
    static constexpr uint8_t LATENT_STOP = 3;

    cScrTrain() = default;
    ~cScrTrain() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;
    int LatentCare() override;

    virtual void Stop();
    virtual bool TargetReached();
    virtual void Translate(float x, float y, float z, float speed);
    virtual void Move(float x, float y, float z, float speed);
    virtual void Teleport(float x, float y, float z);
    // Speed in hundredths of a metre per second; nothing for a handle of no entity.
    virtual void MoveToEntity(int32_t entity, int32_t speed);
    // Latent: see LatentCare.
    virtual void WaitForStop();
    // Whether the entity's box lies within the train's in x and z; the height does not count.
    bool PlayerIn(int32_t entity);

protected:
    // The bound train; without one the method's name is logged on "AI".
    cObjTrain* Train(const char* method);
};
