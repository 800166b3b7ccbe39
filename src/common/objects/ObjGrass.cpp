/*
 * Reads the grass settings from level keys into plain members, matching names without regard to
 * case and passing unknown keys to the base class. The two strings are owned, swapped through
 * Replace and freed by the destructor.
 */
#include "common/objects/ObjGrass.h"

#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/object/KeyProperty.h"

IMPLEMENT_ENTITY_CLASS(cObjGrass, "info_terrain_grass", &cObjEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjGrass, cObjEntity, 2, 0x00FFFF00, "info terrain grass",
                       "edge size,edge particles,shader,mask name", tVect3(1, 1, 1), tVect3(-1, -1, -1))

namespace {

// The numeric defaults repeat the member initialisers in the class (90, 1, 1.5 and 64), so change
// both together; the shader member starts as null, not as DefaultShader.
cKeyFloatProperty s_kEdgeSize("edge size", "size of the grass square edge in meters", 90.0f);
cKeyFloatProperty s_kGrassWidth("grass width", "width of one grass leaf", 1.0f);
cKeyFloatProperty s_kGrassHeight("grass height", "height of one grass leaf", 1.5f);
cKeyIntProperty s_kEdgeParticles("edge particles", "numeber of particles per edge", 64);
cKeyStringProperty s_kShader("shader", "shader to be used for grass", "DefaultShader");
cKeyFileNameProperty s_kMaskName("mask name", "grass map file, compiled by the level builder", "");
[[maybe_unused]] const int s_nKeys = cObjGrass::s_KeyList.Add(
    { &s_kEdgeSize, &s_kGrassWidth, &s_kGrassHeight, &s_kEdgeParticles, &s_kShader, &s_kMaskName });

// Takes ownership of the copy and frees the old text, so a key given twice keeps just its last
// value.
void Replace(char** text, char* copy)
{
    sstrfree(*text);
    *text = copy;
}

} // namespace

cObjGrass::~cObjGrass()
{
    sstrfree(m_pszShader);
    sstrfree(m_pszMaskName);
}

int cObjGrass::HandleKey(const char* key, const char* value)
{
    guard(cObjGrass::HandleKey);
    // A null key matches no property and so falls through to the base class.
    const auto is = [key](const cKeyProperty& property) { return key && strcasecmp(key, property.m_pszName) == 0; };
    if (is(s_kEdgeSize))
        m_fEdgeSize = s_kEdgeSize.Read(value);
    else if (is(s_kEdgeParticles))
        m_nEdgeParticles = s_kEdgeParticles.Read(value);
    else if (is(s_kShader))
        Replace(&m_pszShader, s_kShader.Read(value));
    else if (is(s_kMaskName))
        Replace(&m_pszMaskName, s_kMaskName.Read(value));
    else if (is(s_kGrassWidth))
        m_fGrassWidth = s_kGrassWidth.Read(value);
    else if (is(s_kGrassHeight))
        m_fGrassHeight = s_kGrassHeight.Read(value);
    else
        return cObjEntity::HandleKey(key, value);
    return 1;
    unguard;
}
