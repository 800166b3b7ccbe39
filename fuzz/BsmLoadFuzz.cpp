// A scripted body-state machine's saved data, read as a part's load hands it
// over: the script object's id, mapped through the class manager's table of
// reloaded objects, and the wait status of its native half. What loads is
// saved again and asked its state; the manager's objects stay for the next input.

#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "ScrWorld.h"
#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/core/io/ByteStream.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/ClassManager.h"

namespace {

// Saved ids 0 to 5: three machines of the manager, two ids that name none and
// one that names no object of the manager.
void MakeReloadTable()
{
    fuzz::ImportScrClass("cScriptedBodyStateMachine");
    cClassManager& manager = *g_pClassManager;
    int32_t ids[3];
    for (int32_t& id : ids) {
        id = manager.CreateInstance("cScriptedBodyStateMachine", 1);
        if (id < 0) {
            fprintf(stderr, "no machine object\n");
            abort();
        }
    }
    const int32_t table[] = { ids[0], -1, ids[1], ids[2], -1, 1000 };
    auto* map = static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof table));
    for (size_t i = 0; i < sizeof table / sizeof table[0]; i++)
        map[i] = table[i];
    manager.m_pIDMap = map;
    manager.m_nIDMapSize = int32_t(sizeof table / sizeof table[0]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    fuzz::MakeScrGame();
    MakeReloadTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int blocks = fuzz::ScrArenaBlocks();
    fuzz::Load([&] {
        cByteStream stream;
        stream.SetBuf(const_cast<uint8_t*>(data), static_cast<int>(size), -1);
        auto* machine = new cScriptedBodyStateMachine;
        machine->GameLoad(&stream);
        cByteStream again;
        machine->GameSave(&again);
        fuzz::Keep(again.GetSize());
        fuzz::Keep(machine->GetCurrentState()[0]);
        if (cScriptedBodyStateMachine* half = machine->GetScriptHalf())
            fuzz::Keep(half->LatentCare());
        // The object belongs to the manager's table, not to this input.
        machine->m_nObjectId = -1;
        machine->Destroy();
    });
    fuzz::CheckScrArena(blocks);
    return 0;
}
