#pragma once
// An entity's record written and read back the way a saved game does it: with the
// manager's entities listed as what references name, the list cleared after.

#include "engine/core/io/ByteStream.h"
#include "engine/core/save/SaveReferences.h"
#include "engine/object/ObjEntity.h"
#include "engine/object/ObjManager.h"

namespace test {

// What the entity's Save answered.
inline int SaveWithReferences(cObjEntity* entity, cObjManager& manager, cByteStream& stream)
{
    SetReferenceEntityList(&manager);
    BuildReferenceList();
    const int saved = entity->Save(&stream);
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    return saved;
}

// The record read from the stream's start; what the entity's Load answered.
inline int LoadWithReferences(cObjEntity* entity, cObjManager& manager, cByteStream& stream)
{
    SetReferenceEntityList(&manager);
    BuildReferenceList();
    stream.Rewind();
    const int loaded = entity->Load(&stream);
    ClearReferenceList();
    SetReferenceEntityList(nullptr);
    return loaded;
}

} // namespace test
