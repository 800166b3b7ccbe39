/*
 * Saves and restores the guide as cObjPlayer's data followed by its own two flag bytes, under the
 * name cObjGuide.
 */
#include "game/angler/ObjGuide.h"

#include <cstddef>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjGuide, "obj_guide", &cObjPlayer::s_Replicator)

namespace {

// Load and Save pass the row count as a literal 2, so a new row means changing both.
const tSaveField s_aGuideFields[] = {
    { SAVE_UCHAR, (intptr_t)offsetof(cObjGuide, m_bySimpleRod), 1, SaveFieldSize(1) },
    { SAVE_UCHAR, (intptr_t)offsetof(cObjGuide, m_bySimpleLine), 1, SaveFieldSize(1) },
};

} // namespace

int cObjGuide::Load(cStream* stream)
{
    guard(cObjGuide::Load);
    // The base part comes first, as in Save; if it fails, the flags are not read.
    return cObjPlayer::Load(stream) && LoadFields(stream, "cObjGuide", this, s_aGuideFields, 2) ? 1 : 0;
    unguard;
}

int cObjGuide::Save(cStream* stream)
{
    guard(cObjGuide::Save);
    return cObjPlayer::Save(stream) && SaveFields(stream, "cObjGuide", this, s_aGuideFields, 2) ? 1 : 0;
    unguard;
}
