#include "engine/render/RenderInterface.h"

#include "engine/core/debug/DebugSystem.h"

// Stand-in until the renderer lands: it only keeps its shutdown record.
void DoneRenderInterface() {}

void InitRenderInterface()
{
    guard(InitRenderInterface);
    static tShutdownRecord record = { DoneRenderInterface, "DoneRenderInterface", nullptr };
    cDebugSystem::RegisterShutdownFunction(&record);
    unguard;
}
