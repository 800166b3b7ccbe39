#include "engine/model/ModelAnimPak.h"

#include "engine/core/debug/DebugSystem.h"

cModelReplicator cModelAnimPak::s_Replicator("ModelAnimPak", cModelAnimPak::CreateModel, nullptr);

void* cModelAnimPak::CreateModel()
{
    cModelAnimPak* pak = new cModelAnimPak;
    NewHelper(pak);
    return pak;
}

void cModelAnimPak::Destroy()
{
    DeleteHelper(this);
    delete this;
}
