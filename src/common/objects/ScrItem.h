#pragma once
// The script class of items: the entity class's methods and the name of the tag
// the item hangs on.

#include "common/objects/ScrEntity.h"

class cScrItem : public cScrEntity
{
    DECLARE_SCRIPT_CLASS()
public:
    cScrItem() = default;
    ~cScrItem() override = default;

    cExportInf* ScrExport() override;
    void DestroyClass() override;

    // "." for an object without an item.
    virtual const char* GetAttachTag();
};
