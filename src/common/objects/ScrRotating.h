#pragma once
// The script class of rotating objects: a script starts and stops a motion, asks
// whether it reached its target, and waits (latent kind 3) until it has stopped.

#include "common/objects/ScrEntity.h"

class cObjRotating;

class cScrRotating : public cScrEntity
{
    DECLARE_SCRIPT_CLASS()
public:
    static constexpr uint8_t LATENT_STOP = 3;

    cScrRotating() = default;
    ~cScrRotating() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;
    // Kind 3 ends, stopping the object, once the target is reached; the others are the
    // entity class's, the animation wait included.
    int LatentCare() override;

    virtual void Stop();
    virtual bool TargetReached();
    virtual void Move(float angle, float speed);
    // Goes on at once when the target is reached, else waits.
    virtual void WaitForStop();

private:
    // The bound rotating object; without one the method is logged on "AI".
    cObjRotating* Rotating(const char* method);
};
