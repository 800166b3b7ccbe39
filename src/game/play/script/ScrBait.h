#pragma once
// The script class of the lure: it adds nothing to the entity's, so a lure's script
// sees what every scripted entity exports. The lure's effects and sounds come from
// its body-state machine's script.

#include "common/objects/ScrEntity.h"

class cScrBait : public cScrEntity
{
    DECLARE_SCRIPT_CLASS()
public:
    cScrBait() = default;
    ~cScrBait() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;
};
