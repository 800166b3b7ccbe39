/*
 * Gives scripts the entity class's methods plus one query for the tag an item hangs on. The export
 * table names cScrEntity as parent and adds that method; a call reaches the entity through the
 * base's Bound and is answered by the item itself.
 */
#include "common/objects/ScrItem.h"

#include <cstring>

#include "common/objects/ObjItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ObjRecord.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"

IMPLEMENT_SCRIPT_CLASS(cScrItem, "cScrItem", &cScrEntity::s_Replicator)

static_assert(sizeof(cScrItem) <= cObjRecord::DATA_WORDS * 4, "an item object fits the data of a script object");

void cScrItem::DestroyClass()
{
    delete this;
}

cExportInf* cScrItem::ScrExport()
{
    guard(cScrItem::ScrExport);
    using namespace ScrType;
    static constexpr char kParent[] = "cScrEntity";
    cExportInf* table = cExportInf::GetExportInf();
    table->m_iSize = static_cast<int32_t>(sizeof(cScrItem));
    // The size counts the closing zero, 11 bytes for "cScrEntity", so the copy ends as a C string.
    table->m_pParentName = static_cast<char*>(cExportInf::AllocMem(sizeof kParent));
    memcpy(table->m_pParentName, kParent, sizeof kParent);
    s_ExportFunction(table, ScrNative<&cScrItem::GetAttachTag>(),
                     cExportKey::ExportFnc("GetAttachTag", 0, tString, -1, -1));
    return table;
    unguard;
}

const char* cScrItem::GetAttachTag()
{
    cObjScriptedEntity* entity = Bound("GetAttachTag");
    // The kind is tested first because the static_cast below checks nothing at run time.
    if (!entity || !entity->IsEntityKindOf("obj_item"))
        return ".";
    return static_cast<cObjItem*>(entity)->GetAttachTag();
}
