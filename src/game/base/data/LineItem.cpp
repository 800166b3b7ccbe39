/*
 * Builds a fishing line's list of types and translates between type names, positions and absolute
 * item indices. A script appends a type by name first, and the value setters then fill in the type
 * appended last, so the order of calls matters. Parsing an id yields an absolute index, formatting
 * takes a position within the line, and each lookup checks its position before reading the array.
 * Model loading uses one folder and base name for every type.
 */
#include "game/base/data/LineItem.h"

#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameDataManager.h"

namespace {

constexpr const char* LINE_FOLDER = "Objects/Items/Line/";

} // namespace

bool cLineItem::SetBreakingWeight(const char* name)
{
    guard(cLineItem::SetBreakingWeight);
    if (m_byTypes >= MAX_TYPES) {
        Printf(CH_MOD_GAME, "line '%s': a type beyond the %d a line holds is refused\n", GetBaseName(), MAX_TYPES);
        return false;
    }
    // The new type is written at the old count and counted only afterwards; from then on the
    // setters below reach it at count minus one.
    tLineType& type = m_aTypes[m_byTypes];
    Copy2StaticString(type.m_szName, name, sizeof type.m_szName);
    type.m_fBreakingWeight = 0.0f;
    type.m_fBreakingWeight2 = 0.0f;
    type.m_fDiameter = 0.0f;
    type.m_pModel = nullptr;
    ++m_byTypes;
    return true;
    unguard;
}

void cLineItem::SetBreakingWeight(float first, float second)
{
    // With no type yet there is nothing to fill, and the index below would be -1.
    if (!m_byTypes)
        return;
    m_aTypes[m_byTypes - 1].m_fBreakingWeight = first;
    m_aTypes[m_byTypes - 1].m_fBreakingWeight2 = second;
}

void cLineItem::SetDiameter(float diameter)
{
    if (m_byTypes)
        m_aTypes[m_byTypes - 1].m_fDiameter = diameter;
}

int cLineItem::GetLineTypeIndex(const char* name) const
{
    // A null name ends the loop at once and gives -1; of two types with the same name, the first
    // wins.
    for (int i = 0; name && i < m_byTypes; ++i)
        if (strcasecmp(name, m_aTypes[i].m_szName) == 0)
            return i;
    return -1;
}

float cLineItem::GetBreakingWeight(int absIndex) const
{
    // With a first index of 40, absolute index 42 is position 2, the third type; an index below 40
    // turns negative and yields 0.
    const int index = absIndex - m_wFirstIndex;
    return HasType(index) ? m_aTypes[index].m_fBreakingWeight : 0.0f;
}

int cLineItem::ParseString(const char* id) const
{
    guard(cLineItem::ParseString);
    char field[ID_FIELD_SIZE];
    if (!IdFields(id, "line_", field, sizeof field))
        return -1;
    const int type = GetLineTypeIndex(field);
    return type < 0 ? -1 : m_wFirstIndex + type;
    unguard;
}

void cLineItem::FormatString(int index, char* out, int capacity) const
{
    guard(cLineItem::FormatString);
    if (!HasType(index)) {
        Copy2StaticString(out, "", capacity);
        return;
    }
    FormatInto(out, capacity, "line_%s_%s", GetBaseName(), m_aTypes[index].m_szName);
    unguard;
}

void cLineItem::FormatLongString(int index, char* out, int capacity) const
{
    guard(cLineItem::FormatLongString);
    if (!HasType(index)) {
        Copy2StaticString(out, "", capacity);
        return;
    }
    FormatInto(out, capacity, "line_%s_%s", GetLongName(), m_aTypes[index].m_szName);
    unguard;
}

void cLineItem::GetItemMtpName(int absIndex, char* out, int capacity) const
{
    // An index outside the line leaves the buffer as it was, unlike the format methods, which
    // empty it.
    guard(cLineItem::GetItemMtpName);
    if (HasType(absIndex - m_wFirstIndex))
        FormatInto(out, capacity, "%s", GetBaseName());
    unguard;
}

void cLineItem::GetItemModelName(int absIndex, char* out, int capacity) const
{
    guard(cLineItem::GetItemModelName);
    if (HasType(absIndex - m_wFirstIndex))
        BuildModelPath(LINE_FOLDER, GetBaseName(), out, capacity);
    unguard;
}

cModel** cLineItem::GetLineModel3D(int type)
{
    guard(cLineItem::GetLineModel3D);
    if (!HasType(type))
        return nullptr;
    return QueueFolderModel(&m_aTypes[type].m_pModel, LINE_FOLDER, GetBaseName());
    unguard;
}

void cLineItem::RemoveModels3D()
{
    for (int i = 0; i < m_byTypes; ++i)
        ReleaseModel(&m_aTypes[i].m_pModel);
}

void cLineItem::BuildMtps()
{
    guard(cLineItem::BuildMtps);
    RemoveItemModels();
    // Each type logs the same model name through its own slot, with the item's models removed
    // before the next one.
    for (int i = 0; i < m_byTypes; ++i) {
        LogFolderModel(&m_aTypes[i].m_pModel, LINE_FOLDER, GetBaseName());
        RemoveItemModels();
    }
    unguard;
}
