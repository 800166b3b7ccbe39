/*
 * Keeps a rod series as an ordered list of models and maps between that order, the
 * power-and-ordinal ids and the model file names. The ordinal is not stored: it is counted from
 * the models' order on each request, so reordering or inserting models changes existing ids and
 * file names. AddModel admits only valid powers, which lets the naming methods index the power
 * table without a further check once the model's position is known to be valid. The loaders build
 * a name from base and power and queue it into a slot.
 */
#include "game/base/data/RodItem.h"

#include <cctype>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameDataManager.h"

// The order is the numbering: a model stores its power as an index into this table. The words also
// go into ids and model names, so changing one changes the names that are looked up.
const char* const g_apszRodPowers[ROD_POWERS] = { "UL", "L", "ML", "M", "MH", "H", "XH" };

namespace {

constexpr const char* ROD_FOLDER = "Objects/Items/Rod/";
constexpr int NAME_SIZE = 64;

// The ordinal of an id's third field: its leading digits (none read as 0), counted up
// to 101 at most, then less one and kept within 0 to 100.
int OrdinalOf(const char* text)
{
    int value = 0;
    // Stopping once the value passes 101 keeps a long digit string from overflowing. "2" gives 1;
    // "250" is read whole, cut to 101 and gives 100, a position no series of 16 models can reach.
    for (const char* at = text; isdigit(static_cast<unsigned char>(*at)) && value <= 101; ++at)
        value = value * 10 + (*at - '0');
    if (value > 101)
        value = 101;
    value -= 1;
    return value < 0 ? 0 : (value > 100 ? 100 : value);
}

} // namespace

bool cRodItem::AddModel(int power, int feet, int inches)
{
    guard(cRodItem::AddModel);
    if (m_nModels >= MAX_MODELS) {
        Printf(CH_MOD_GAME, "rod '%s': a model beyond the %d a rod holds is refused\n", GetBaseName(), MAX_MODELS);
        return false;
    }
    // PowerOf reads the word table by this number unchecked, so a bad power must be stopped here.
    if (power < 0 || power >= ROD_POWERS) {
        Printf(CH_MOD_GAME, "rod '%s': power %d is none of RT_UL (0) to RT_XH (6); the model is refused\n",
               GetBaseName(), power);
        return false;
    }
    tRodModel& model = m_aModels[m_nModels];
    // Power is known to fit a byte; feet and inches are not checked and keep only their low eight
    // bits.
    model.m_byPower = static_cast<uint8_t>(power);
    model.m_byFeet = static_cast<uint8_t>(feet);
    model.m_byInches = static_cast<uint8_t>(inches);
    model.m_pModel = nullptr;
    m_aStates[m_nModels] = {};
    ++m_nModels;
    return true;
    unguard;
}

tRodModel* cRodItem::GetRodModel(int index)
{
    return HasModel(index) ? &m_aModels[index] : nullptr;
}

int cRodItem::GetNumRodsOfType(int power) const
{
    int count = 0;
    for (int i = 0; i < m_nModels; ++i)
        count += m_aModels[i].m_byPower == power;
    return count;
}

int cRodItem::GetRodTypeIndex(int index) const
{
    if (!HasModel(index))
        return 0;
    // The model itself is counted, so the result starts at 1. With powers M, H, M, index 2 gives 2
    // and index 1 gives 1.
    int count = 0;
    for (int i = 0; i <= index; ++i)
        count += m_aModels[i].m_byPower == m_aModels[index].m_byPower;
    return count;
}

int cRodItem::HasTypeOf(int power, int n) const
{
    if (n < 0)
        return -1;
    int seen = 0;
    // The counter moves only on models of the wanted power, because the power test comes first.
    // With powers M, H, M, asking for M with n = 1 gives position 2.
    for (int i = 0; i < m_nModels; ++i)
        if (m_aModels[i].m_byPower == power && seen++ == n)
            return i;
    return -1;
}

int cRodItem::GetRodTypeByStr(const char* word)
{
    for (int i = 0; word && i < ROD_POWERS; ++i)
        if (strcasecmp(word, g_apszRodPowers[i]) == 0)
            return i;
    return -1;
}

int cRodItem::ParseString(const char* id) const
{
    guard(cRodItem::ParseString);
    char field[ID_FIELD_SIZE];
    const char* fields = IdFields(id, "rod_", field, sizeof field);
    if (!fields)
        return -1;
    // The power must be read before the next call, which reuses the same buffer for the ordinal.
    const int power = GetRodTypeByStr(field);
    // Without a third field the ordinal is 0, the first model of that power. An id ending in "M_2"
    // gives 1, the second M model, which undoes the 1-based count FormatString writes.
    const int ordinal = GetOption(fields, 2, field, sizeof field) ? OrdinalOf(field) : 0;
    const int position = power < 0 ? -1 : HasTypeOf(power, ordinal);
    return position < 0 ? -1 : m_wFirstIndex + position;
    unguard;
}

int cRodItem::GetUnlockSlot(const char* id, const char* field) const
{
    // The power field alone cannot tell two models of one power apart, so the whole id is parsed
    // and the result brought back to a position.
    const int index = ParseString(id);
    return index < 0 ? -1 : index - m_wFirstIndex;
}

void cRodItem::FormatString(int index, char* out, int capacity) const
{
    guard(cRodItem::FormatString);
    if (!HasModel(index)) {
        Copy2StaticString(out, "", capacity);
        return;
    }
    FormatInto(out, capacity, "rod_%s_%s_%d", GetBaseName(), PowerOf(index), GetRodTypeIndex(index));
    unguard;
}

void cRodItem::FormatLongString(int index, char* out, int capacity) const
{
    guard(cRodItem::FormatLongString);
    if (!HasModel(index)) {
        Copy2StaticString(out, "", capacity);
        return;
    }
    FormatInto(out, capacity, "rod_%s_%s_%d", GetLongName(), PowerOf(index), GetRodTypeIndex(index));
    unguard;
}

bool cRodItem::GetModelName(int index, char* out, int capacity, float* scale) const
{
    guard(cRodItem::GetModelName);
    // Set before the check, so the scale is defined even when the call fails.
    if (scale)
        *scale = 1.0f;
    if (!HasModel(index)) {
        Copy2StaticString(out, "", capacity);
        return false;
    }
    const int power = m_aModels[index].m_byPower;
    // The ordinal joins the name only when the power is shared: a lone M model ends in "_M", while
    // the second of two ends in "_M2".
    if (GetNumRodsOfType(power) < 2)
        FormatInto(out, capacity, "%s_%s", GetBaseName(), PowerOf(index));
    else
        FormatInto(out, capacity, "%s_%s%d", GetBaseName(), PowerOf(index), GetRodTypeIndex(index));
    return true;
    unguard;
}

void cRodItem::GetItemMtpName(int absIndex, char* out, int capacity) const
{
    guard(cRodItem::GetItemMtpName);
    // An index outside the series leaves the buffer untouched.
    const int index = absIndex - m_wFirstIndex;
    if (HasModel(index))
        FormatInto(out, capacity, "m_%s_%s", GetBaseName(), PowerOf(index));
    unguard;
}

void cRodItem::GetItemModelName(int absIndex, char* out, int capacity) const
{
    guard(cRodItem::GetItemModelName);
    if (!HasModel(absIndex - m_wFirstIndex))
        return;
    BuildItemModelName(absIndex, ROD_FOLDER, out, capacity);
    unguard;
}

cModel** cRodItem::GetRodModel3D(int index)
{
    guard(cRodItem::GetRodModel3D);
    if (!HasModel(index))
        return nullptr;
    char name[NAME_SIZE];
    // The name carries no ordinal, so models of equal power load the same file, each into its own
    // slot.
    FormatInto(name, sizeof name, "%s_%s", GetBaseName(), PowerOf(index));
    return QueueFolderModel(&m_aModels[index].m_pModel, ROD_FOLDER, name);
    unguard;
}

// Fills the same slot as GetRodModel3D under the "m_" name, so a model has room for only one of
// the two at a time.
cModel** cRodItem::GetRodMenuModel3D(int index)
{
    guard(cRodItem::GetRodMenuModel3D);
    if (!HasModel(index))
        return nullptr;
    char name[NAME_SIZE];
    FormatInto(name, sizeof name, "m_%s_%s", GetBaseName(), PowerOf(index));
    return QueueFolderModel(&m_aModels[index].m_pModel, ROD_FOLDER, name);
    unguard;
}

void cRodItem::GetSceneRodModel3D(cModel** slot)
{
    guard(cRodItem::GetSceneRodModel3D);
    // A slot already filled is left alone. The slot belongs to the caller, and RemoveModels3D does
    // not release it.
    if (!slot || *slot || !HasModel(m_cCurModel))
        return;
    char name[NAME_SIZE];
    FormatInto(name, sizeof name, "%s_%s", GetBaseName(), PowerOf(m_cCurModel));
    QueueFolderModel(slot, ROD_FOLDER, name);
    unguard;
}

void cRodItem::GetCurrRodModelMtp(char* out, int capacity) const
{
    guard(cRodItem::GetCurrRodModelMtp);
    if (HasModel(m_cCurModel))
        FormatInto(out, capacity, "m1_%s_%s", GetBaseName(), PowerOf(m_cCurModel));
    unguard;
}

void cRodItem::RemoveModels3D()
{
    for (int i = 0; i < m_nModels; ++i)
        ReleaseModel(&m_aModels[i].m_pModel);
}

void cRodItem::BuildMtps()
{
    guard(cRodItem::BuildMtps);
    RemoveItemModels();
    for (int i = 0; i < m_nModels; ++i) {
        // Both the plain and the "m_" name pass through the model's single slot, hence the removal
        // after each one.
        for (const char* prefix : { "", "m_" }) {
            char name[NAME_SIZE];
            FormatInto(name, sizeof name, "%s%s_%s", prefix, GetBaseName(), PowerOf(i));
            LogFolderModel(&m_aModels[i].m_pModel, ROD_FOLDER, name);
            RemoveItemModels();
        }
    }
    unguard;
}
