#pragma once
// The script class of way points: a script reads its node's speed and wait.

#include "common/objects/ScrEntity.h"

class cScrWayPoint : public cScrEntity
{
    DECLARE_SCRIPT_CLASS()
public:
    cScrWayPoint() = default;
    ~cScrWayPoint() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;

    // 0 for an object without a way point.
    virtual float GetSpeed();
    virtual float GetWait();
};
