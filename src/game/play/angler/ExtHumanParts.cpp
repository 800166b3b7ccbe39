/*
 * Registers the angler's legs, hand and head as model types and script classes of their own, each
 * a child of the general angler machine. A model creates a part's machine through its CreateModel,
 * and scripts reach the inherited natives because each table names "cExtHumanBSM" as its parent.
 * The hand alone adds an entry to its table.
 */
#include "game/play/angler/ExtHumanParts.h"

#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ScrTypes.h"

cModelReplicator cExtHumanLegs::s_ModelReplicator("ExtHumanLegs", cExtHumanLegs::CreateModel,
                                                  &cExtHumanBSM::s_ModelReplicator);
cModelReplicator cExtHumanHand::s_ModelReplicator("ExtHumanHand", cExtHumanHand::CreateModel,
                                                  &cExtHumanBSM::s_ModelReplicator);
cModelReplicator cExtHumanHead::s_ModelReplicator("ExtHumanHead", cExtHumanHead::CreateModel,
                                                  &cExtHumanBSM::s_ModelReplicator);
IMPLEMENT_SCRIPT_CLASS(cExtHumanLegs, "cExtHumanLegs", &cExtHumanBSM::s_Replicator)
IMPLEMENT_SCRIPT_CLASS(cExtHumanHand, "cExtHumanHand", &cExtHumanBSM::s_Replicator)
IMPLEMENT_SCRIPT_CLASS(cExtHumanHead, "cExtHumanHead", &cExtHumanBSM::s_Replicator)

namespace {

// T supplies the object size, which must be that of the derived class itself, while the parent
// name is the same for the three parts.
template <class T>
cExportInf* ExportUnderAngler()
{
    return cExportInf::GetExportInf(static_cast<int32_t>(sizeof(T)), "cExtHumanBSM");
}

} // namespace

// Each part has its own factory, since the one inherited from cExtHumanBSM would build the general
// machine.
void* cExtHumanLegs::CreateModel()
{
    return new cExtHumanLegs;
}

void* cExtHumanHand::CreateModel()
{
    return new cExtHumanHand;
}

void* cExtHumanHead::CreateModel()
{
    return new cExtHumanHead;
}

cExportInf* cExtHumanLegs::ScrExport()
{
    return ExportUnderAngler<cExtHumanLegs>();
}

cExportInf* cExtHumanHead::ScrExport()
{
    return ExportUnderAngler<cExtHumanHead>();
}

cExportInf* cExtHumanHand::ScrExport()
{
    guard(cExtHumanHand::ScrExport);
    cExportInf* table = ExportUnderAngler<cExtHumanHand>();
    // The entry keeps the name callable from hand scripts, although the method behind it has an
    // empty body.
    s_ExportFunction(table, ScrNative<&cExtHumanHand::SyncWithTorso>(),
                     cExportKey::ExportFnc("SyncWithTorso", 0, ScrType::tVoid, -1, ScrType::tBool, -1));
    return table;
    unguard;
}
