/*
 * Turns the fog and ambient settings of a level zone into typed members and carries them through
 * saved games. Each key has a property object that both registers it in the class's key list and
 * parses its text in HandleKey. Load and Save share one field table, so that table alone fixes the
 * order and types of the zone's own saved data. The base class gets the keys this class doesn't
 * know, and its data comes first in the stream.
 */
#include "common/objects/ObjZone.h"

#include <cstddef>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/save/SaveFields.h"
#include "engine/object/KeyProperty.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

IMPLEMENT_ENTITY_CLASS(cObjZone, "zone_props", &cObjScriptedEntity::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjZone, cObjScriptedEntity, 2, 0x00FFFFFF, "Zone properties",
                       "fog type,fog color,fog start,fog end,fog blend,fog axis", tVect3(1, 1, 1), tVect3(-1, -1, -1))

namespace {

// The numbers are the stored values and match FOG_DEPTH, FOG_LAYER and FOG_NONE. They run 1, 2, 4,
// so a list position is not a value.
cKeyChoiceProperty s_kFogType("fog type", "type field", cObjZone::FOG_NONE,
                              NewItemListElement(1, "Depth",
                                                 NewItemListElement(2, "Layer", NewItemListElement(4, "None", nullptr))));
cKeyColorProperty s_kFogColor("fog color", "fog color", 0x00FFFFFF);
cKeyFloatProperty s_kFogStart("fog start", "fog start depth (tip: for a dense fog use negative values)", 0.0f);
cKeyFloatProperty s_kFogEnd("fog end", "fog end depth", 50.0f);
cKeyFloatProperty s_kFogBlend("fog blend", "fog blend", 0.0f);
cKeyVectorProperty s_kFogAxis("fog axis", "fog axis", 0.0f, 0.0f, 0.0f);
cKeyColorProperty s_kAmbientLight("ambient light", "ambient light", 0x00000000);
cKeyFlagsProperty s_kOptions("options", "options", 0, NewItemListElement(1, "Use Ambient", nullptr));
// The keys are registered as a side effect of initialising this constant, before main code runs;
// its value is not read.
[[maybe_unused]] const int s_nKeys = cObjZone::s_KeyList.Add({ &s_kFogType, &s_kFogColor, &s_kFogStart, &s_kFogEnd,
                                                               &s_kFogBlend, &s_kFogAxis, &s_kAmbientLight,
                                                               &s_kOptions });

// Offset and size come from the member itself, so an entry follows a moved member. The SAVE_ type
// is written by hand and must be kept in step.
#define ZONE_FIELD(type, member) \
    { type, (intptr_t)offsetof(cObjZone, member), 1, SaveFieldSize(sizeof(cObjZone::member)) }
// The ambient light is saved after the axis, not in member order.
const tSaveField s_aFields[] = {
    ZONE_FIELD(SAVE_INT, m_nFogType),    ZONE_FIELD(SAVE_INT, m_dwFogColor), ZONE_FIELD(SAVE_FLOAT, m_fFogStart),
    ZONE_FIELD(SAVE_FLOAT, m_fFogEnd),   ZONE_FIELD(SAVE_FLOAT, m_fFogBlend), ZONE_FIELD(SAVE_VECTOR, m_vFogAxis),
    ZONE_FIELD(SAVE_INT, m_dwAmbientLight), ZONE_FIELD(SAVE_UINT, m_dwOptions),
};
#undef ZONE_FIELD
constexpr int kFields = int(sizeof(s_aFields) / sizeof(s_aFields[0]));

} // namespace

// Names are compared without regard to case. A null key matches none of the properties and goes on
// to the base class, whose result is then returned.
int cObjZone::HandleKey(const char* key, const char* value)
{
    guard(cObjZone::HandleKey);
    const auto is = [key](const cKeyProperty& property) { return key && strcasecmp(key, property.m_pszName) == 0; };
    if (is(s_kFogType))
        m_nFogType = s_kFogType.Read(value);
    else if (is(s_kFogColor))
        m_dwFogColor = s_kFogColor.Read(value);
    else if (is(s_kFogStart))
        m_fFogStart = s_kFogStart.Read(value);
    else if (is(s_kFogEnd))
        m_fFogEnd = s_kFogEnd.Read(value);
    else if (is(s_kFogBlend))
        m_fFogBlend = s_kFogBlend.Read(value);
    else if (is(s_kFogAxis))
        s_kFogAxis.Read(value, &m_vFogAxis);
    else if (is(s_kAmbientLight))
        m_dwAmbientLight = s_kAmbientLight.Read(value);
    else if (is(s_kOptions))
        m_dwOptions = uint32_t(s_kOptions.Read(value));
    else
        return cObjScriptedEntity::HandleKey(key, value);
    return 1;
    unguard;
}

// The base part is read first because Save writes it first. If it fails, the zone's own fields
// keep their values.
int cObjZone::Load(cStream* stream)
{
    guard(cObjZone::Load);
    if (!cObjScriptedEntity::Load(stream))
        return 0;
    return LoadFields(stream, "cObjZone", this, s_aFields, kFields);
    unguard;
}

// Mirrors Load, with the same label and table. A change to one has to be made in the other.
int cObjZone::Save(cStream* stream)
{
    guard(cObjZone::Save);
    if (!cObjScriptedEntity::Save(stream))
        return 0;
    return SaveFields(stream, "cObjZone", this, s_aFields, kFields);
    unguard;
}
