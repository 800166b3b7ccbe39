/*
 * Implements a lure as a grid of colours and sizes that is addressed by one number. The lure is
 * filled by appending: AddBaitDim starts a size, and SetBaitDim and SetBaitDescription then
 * complete the one added last, so they must follow it. Colours are kept as rows of the shared
 * colour table, and codes and names are read from there when an id, a label or a model name is
 * built. Models depend on the colour alone and are held by the aspects; a size adds only its
 * scale. Absolute indices are turned into relative ones by taking off the lure's first index.
 */
#include "game/base/data/BaitItem.h"

#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/StrFuncs.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/LureColors.h"

namespace {

constexpr const char* LURE_FOLDER = "Objects/Items/Lure/";
constexpr int NAME_SIZE = 64;

} // namespace

cBaitItem::~cBaitItem()
{
    m_wAspects = 0;
    // The descriptions are the heap strings of a size; its name lies inside the record. The count
    // is still needed here, so it is cleared afterwards.
    for (int i = 0; i < m_wDims; ++i)
        CopyString(&m_aDims[i].m_pszDescription, nullptr);
    m_wDims = 0;
}

const char* cBaitItem::CodeOf(int aspect) const
{
    return g_aLureColors[m_aAspects[aspect].m_byColor].m_pszCode;
}

int cBaitItem::GetLureColorCode(const char* code)
{
    for (int i = 0; code && i < LURE_COLOR_COUNT; ++i)
        if (strcasecmp(code, g_aLureColors[i].m_pszCode) == 0)
            return i;
    return -1;
}

// The new size is counted only after its fields are filled, so a name that raises the copy error
// leaves the count as it was.
bool cBaitItem::AddBaitDim(const char* name, float scale)
{
    guard(cBaitItem::AddBaitDim);
    if (m_wDims >= MAX_DIMS) {
        Printf(CH_MOD_GAME, "lure '%s': a size beyond the %d a lure holds is refused\n", GetBaseName(), MAX_DIMS);
        return false;
    }
    tBaitDim& dim = m_aDims[m_wDims];
    Copy2StaticString(dim.m_szName, name, sizeof dim.m_szName);
    CopyString(&dim.m_pszDescription, nullptr);
    dim.m_fLength = 0.0f;
    dim.m_fWeight = 0.0f;
    dim.m_fScale = scale == 0.0f ? 1.0f : scale;
    ++m_wDims;
    return true;
    unguard;
}

void cBaitItem::SetBaitDim(float length, float weight)
{
    // Without a size there is no last record, and the index below would be -1.
    if (!m_wDims)
        return;
    m_aDims[m_wDims - 1].m_fLength = length;
    m_aDims[m_wDims - 1].m_fWeight = weight;
}

void cBaitItem::SetBaitDescription(const char* text)
{
    guard(cBaitItem::SetBaitDescription);
    if (m_wDims)
        CopyString(&m_aDims[m_wDims - 1].m_pszDescription, text);
    unguard;
}

bool cBaitItem::AddBaitAspect(const char* code)
{
    guard(cBaitItem::AddBaitAspect);
    if (m_wAspects >= MAX_ASPECTS) {
        Printf(CH_MOD_GAME, "lure '%s': a colour beyond the %d a lure holds is refused\n", GetBaseName(), MAX_ASPECTS);
        return false;
    }
    const int color = GetLureColorCode(code);
    // The field is an unsigned byte: an unknown colour's -1 would be stored as 255, so it is
    // replaced by row 0 first.
    m_aAspects[m_wAspects].m_byColor = static_cast<uint8_t>(color < 0 ? 0 : color);
    m_aAspects[m_wAspects].m_pModel = nullptr;
    ++m_wAspects;
    return true;
    unguard;
}

// Colours run fastest. With 3 colours and 2 sizes, index 4 is colour 4 % 3 = 1 and size 4 / 3 = 1.
// The range test also protects the division: a lure without colours has no sub-items, so no index
// gets past it.
bool cBaitItem::GetAspectAndDim(int index, tBaitAspect** aspect, tBaitDim** dim)
{
    if (!HasSubitem(index))
        return false;
    if (aspect)
        *aspect = &m_aAspects[index % m_wAspects];
    if (dim)
        *dim = &m_aDims[index / m_wAspects];
    return true;
}

// Compares table rows, not texts. A colour added under an unknown code is therefore found only
// under the code of row 0.
int cBaitItem::GetAspectIndex(const char* code) const
{
    const int color = GetLureColorCode(code);
    for (int i = 0; color >= 0 && i < m_wAspects; ++i)
        if (m_aAspects[i].m_byColor == color)
            return i;
    return -1;
}

int cBaitItem::GetDimIndex(const char* name) const
{
    for (int i = 0; name && i < m_wDims; ++i)
        if (strcasecmp(name, m_aDims[i].m_szName) == 0)
            return i;
    return -1;
}

// Answers an absolute index, or -1 when the id is not one of this lure's. With first index 100, 3
// colours, colour 1 and size 2 it gives 100 + 1 + 3 * 2 = 107.
int cBaitItem::ParseString(const char* id) const
{
    guard(cBaitItem::ParseString);
    char field[ID_FIELD_SIZE];
    const char* fields = IdFields(id, "lure_", field, sizeof field);
    if (!fields)
        return -1;
    const int aspect = GetAspectIndex(field);
    if (aspect < 0)
        return -1;
    // The buffer is reused for the size, which is possible because the colour is already an index.
    // A size that is given but unknown fails; only a missing one falls back to the current size.
    const int dim = GetOption(fields, 2, field, sizeof field) ? GetDimIndex(field) : m_cCurDim;
    // A lure without sizes names none of its own sub-items.
    if (dim < 0 || dim >= m_wDims)
        return -1;
    return m_wFirstIndex + aspect + m_wAspects * dim;
    unguard;
}

void cBaitItem::FormatString(int index, char* out, int capacity) const
{
    guard(cBaitItem::FormatString);
    if (!HasSubitem(index)) {
        Copy2StaticString(out, "", capacity);
        return;
    }
    // Builds the id from the parts ParseString looks up, so the text can be turned back into an
    // index.
    FormatInto(out, capacity, "lure_%s_%s_%s", GetBaseName(), CodeOf(index % m_wAspects),
               m_aDims[index / m_wAspects].m_szName);
    unguard;
}

void cBaitItem::FormatLongString(int index, char* out, int capacity) const
{
    guard(cBaitItem::FormatLongString);
    if (!HasSubitem(index)) {
        Copy2StaticString(out, "", capacity);
        return;
    }
    FormatInto(out, capacity, "%s %s %s", GetLongName(), g_aLureColors[m_aAspects[index % m_wAspects].m_byColor].m_pszName,
               m_aDims[index / m_wAspects].m_szName);
    unguard;
}

bool cBaitItem::GetModelName(int index, char* out, int capacity, float* scale) const
{
    guard(cBaitItem::GetModelName);
    if (!HasSubitem(index)) {
        Copy2StaticString(out, "", capacity);
        if (scale)
            *scale = 1.0f;
        return false;
    }
    // The size is not part of the name: all sizes of a colour share one model and differ by the
    // scale answered beside it.
    FormatInto(out, capacity, "%s_%s", GetBaseName(), CodeOf(index % m_wAspects));
    if (scale)
        *scale = m_aDims[index / m_wAspects].m_fScale;
    return true;
    unguard;
}

// Outside the lure's range the buffer is left untouched, while GetModelName empties it.
void cBaitItem::GetItemMtpName(int absIndex, char* out, int capacity) const
{
    guard(cBaitItem::GetItemMtpName);
    const int index = absIndex - m_wFirstIndex;
    if (HasSubitem(index))
        FormatInto(out, capacity, "%s_%s", GetBaseName(), CodeOf(index % m_wAspects));
    unguard;
}

void cBaitItem::GetItemModelName(int absIndex, char* out, int capacity) const
{
    guard(cBaitItem::GetItemModelName);
    if (!HasSubitem(absIndex - m_wFirstIndex))
        return;
    BuildItemModelName(absIndex, LURE_FOLDER, out, capacity);
    unguard;
}

// The model goes into the aspect's own slot, where RemoveModels3D finds it again.
cModel** cBaitItem::GetLureModel3D(int aspect)
{
    guard(cBaitItem::GetLureModel3D);
    if (aspect < 0 || aspect >= m_wAspects)
        return nullptr;
    char name[NAME_SIZE];
    FormatInto(name, sizeof name, "%s_%s", GetBaseName(), CodeOf(aspect));
    return QueueFolderModel(&m_aAspects[aspect].m_pModel, LURE_FOLDER, name);
    unguard;
}

// Fills a slot of the caller's and leaves the aspect's alone, so RemoveModels3D does not release
// this model.
void cBaitItem::GetSceneLureModel3D(cModel** slot)
{
    guard(cBaitItem::GetSceneLureModel3D);
    if (!slot || *slot || m_cCurAspect < 0 || m_cCurAspect >= m_wAspects)
        return;
    char name[NAME_SIZE];
    FormatInto(name, sizeof name, "%s_%s", GetBaseName(), CodeOf(m_cCurAspect));
    QueueFolderModel(slot, LURE_FOLDER, name);
    unguard;
}

void cBaitItem::GetCurrLureModelMtp(char* out, int capacity) const
{
    guard(cBaitItem::GetCurrLureModelMtp);
    if (m_cCurAspect >= 0 && m_cCurAspect < m_wAspects)
        FormatInto(out, capacity, "m1_%s_%s", GetBaseName(), CodeOf(m_cCurAspect));
    unguard;
}

void cBaitItem::RemoveModels3D()
{
    for (int i = 0; i < m_wAspects; ++i)
        ReleaseModel(&m_aAspects[i].m_pModel);
}

void cBaitItem::BuildMtps()
{
    guard(cBaitItem::BuildMtps);
    // Releases the models of all items, not just this lure's. Repeated after each colour, it lets
    // every LogFolderModel call start with the items' model slots released.
    RemoveItemModels();
    for (int i = 0; i < m_wAspects; ++i) {
        char name[NAME_SIZE];
        FormatInto(name, sizeof name, "%s_%s", GetBaseName(), CodeOf(i));
        LogFolderModel(&m_aAspects[i].m_pModel, LURE_FOLDER, name);
        RemoveItemModels();
    }
    unguard;
}
