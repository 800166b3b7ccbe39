/*
 * Owns a list of collision models, tests them in one pass and writes them to or rebuilds them from
 * a stream. A test pass leaves the indices of the models that hit, which hold only while the list
 * is unchanged. Most failures set a last-error code and return 0, -1 or null, and DumpLastError
 * turns such a code into a message box; a bad block tag on loading goes to error_exit instead.
 * Models still in the list are deleted with the manager.
 */
#include "engine/dynamics/collide/CollManager.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/dynamics/collide/CMBox.h"
#include "engine/dynamics/collide/CMComplex.h"
#include "engine/dynamics/collide/CMEllipsys.h"
#include "engine/dynamics/collide/CMParticle.h"
#include "engine/dynamics/collide/CMRay.h"
#include "platform/system/Debug.h"

namespace {

constexpr char COLL_MANAGER_TAG[12] = "CollManager";

// Complex models hold managers of their own; a block nests no deeper than this.
constexpr int MAX_NESTING = 16;
// One depth for the whole process: it counts the Load calls now running, in whichever managers.
int s_nNesting = 0;

// Holds one level of nesting for the length of a scope, so every return from Load lowers the count
// again.
struct tNesting
{
    tNesting() { ++s_nNesting; }
    ~tNesting() { --s_nNesting; }
};

struct tCollError
{
    int32_t m_nCode;
    const char* m_pszCaption;
    const char* m_pszText;
};

// Searched by code, so the order of the rows is free; a code without a row gets the general text.
const tCollError s_aErrors[] = {
    { COLLMAN_UNKNOWNTYPE, "Collision Error: COLLMAN_UNKNOWNTYPE",
      "Type pased to function is an unknown type of object.\nConsult the documentation" },
    { COLLMAN_SIZEOVERRUN, "Collision Error: COLLMAN_SIZEOVERRUN", "The buffer you have allocated has been overrun" },
    { COLLMAN_NOPLACE, "Collision Error: COLLMAN_NOPLACE",
      "There was no place where to place your request.\nYou should not see me...\nHave you 'Create'd the Collision Manager?" },
    { COLLMAN_MEMORY, "Collision Error: COLLMAN_MEMORY",
      "The operation requested cannot be performed.\nIs there any posibility to pass a NULL pointer?" },
    { COLLMAN_NOTNUMBER, "Collision Error: COLLMAN_NOTNUMBER", "You have specified a invalid number" },
    { COLLMAN_INVALIDBSP, "Collision Error: COLLMAN_INVALIDBSP", "There is no bsp specified.\nYou should not see me..." },
    { COLLMAN_INVALIDOBJECT, "Collision Error: COLLMAN_INVALIDOBJECT", "There was a problem accessing a object" },
    { COLLMAN_NOTMEMBER, "Collision Error: COLLMAN_NOTMEMBER", "The member object you specified is not a member" },
};

// Groups count from 1: group 1 is row 0 and bit 0 of the mask, so an unchecked 0 would index
// before the array.
bool ValidGroup(int g)
{
    return g >= 1 && g <= cCollManager::GROUPS;
}

// The model a saved type word names by its kind bits; word 1 alone a plain model.
cCollModel* ModelOfWord(uint32_t word)
{
    if (cCollModel* model = CollCreateModel(word))
        return model;
    return word == COLL_MODEL_BASE ? new cCollModel : nullptr;
}

} // namespace

// Makes the model of the last row whose bit is set, or null when none is. The order of the rows
// matters: a ray also carries the particle bit from its base constructor, so its word first makes
// a particle, which is deleted, and then the ray. The caller owns the result.
cCollModel* CollCreateModel(uint32_t typeBits)
{
    cCollModel* model = nullptr;
    const struct
    {
        uint32_t m_dwBit;
        cCollModel* (*m_pfnMake)();
    } kinds[] = {
        { COLL_MODEL_PARTICLE, []() -> cCollModel* { return new cCMParticle; } },
        { COLL_MODEL_BOX, []() -> cCollModel* { return new cCMBox; } },
        { COLL_MODEL_ELLIPSYS, []() -> cCollModel* { return new cCMEllipsys; } },
        { COLL_MODEL_RAY, []() -> cCollModel* { return new cCMRay; } },
        { COLL_MODEL_COMPLEX, []() -> cCollModel* { return static_cast<cCollModel*>(new cCMComplex); } },
    };
    for (const auto& kind : kinds)
        if (typeBits & kind.m_dwBit) {
            delete model;
            model = kind.m_pfnMake();
        }
    return model;
}

cCollManager::cCollManager() : m_dwGroupMask{}, m_nLastError(COLLMAN_OK), m_Models(0, 16), m_pBsp(nullptr), m_Hits(16, 16)
{
    ClearLastError();
}

cCollManager::~cCollManager()
{
    // Derived parts are already gone at this point, so the call names this class's own Clean.
    cCollManager::Clean();
}

int cCollManager::TestCollisions()
{
    m_Hits.Reset();
    for (int32_t i = 0; i < m_Models.GetCount(); ++i) {
        cCollModel* const model = *m_Models.GetAt(i);
        // A model that answers 0, such as the ellipsoid, gets no entry here even when it holds
        // contacts.
        if (model && model->TestCollisions())
            m_Hits.Add(i);
    }
    return m_Hits.GetCount();
}

// A null level is stored all the same, and the error is noted; CheckInit can report it later.
void cCollManager::SetBsp(cBspTree* level)
{
    m_pBsp = level;
    if (!level)
        SetLastError(COLLMAN_INVALIDBSP);
}

// The manager takes the model over and will delete it in Clean. Duplicates are not looked for, so
// a model must be added only once, or two entries would lead to the same object.
int32_t cCollManager::AddModel(cCollModel* model)
{
    if (!model) {
        SetLastError(COLLMAN_MEMORY);
        return -1;
    }
    model->SetParent(this);
    return m_Models.Add(model);
}

// Compares the whole value, unlike CollCreateModel, which tests single bits: a word that combines
// several kinds is an unknown type here. Box and ellipsoid each answer to two values.
int32_t cCollManager::AddModel(uint32_t type)
{
    cCollModel* model;
    switch (type) {
    case COLL_MODEL_COMPLEX: model = static_cast<cCollModel*>(new cCMComplex); break;
    case COLL_MODEL_PARTICLE: model = new cCMParticle; break;
    case COLL_MODEL_BOX_ID:
    case COLL_MODEL_BOX: model = new cCMBox; break;
    case COLL_MODEL_ELLIPSYS_ID:
    case COLL_MODEL_ELLIPSYS: model = new cCMEllipsys; break;
    case COLL_MODEL_RAY: model = new cCMRay; break;
    default:
        SetLastError(COLLMAN_UNKNOWNTYPE);
        return -1;
    }
    return AddModel(model);
}

cCollModel* cCollManager::GetModel(int32_t index)
{
    if (index < 0 || index >= m_Models.GetCount()) {
        SetLastError(COLLMAN_NOTNUMBER);
        return nullptr;
    }
    return *m_Models.GetAt(index);
}

int32_t cCollManager::GetModelIdx(const cCollModel* model)
{
    // CompareModels answers 0 for a match, hence the negation; the first match wins.
    for (int32_t i = 0; i < m_Models.GetCount(); ++i)
        if (!CompareModels(*m_Models.GetAt(i), model))
            return i;
    SetLastError(COLLMAN_NOTMEMBER);
    return -1;
}

void cCollManager::DumpLastError(int32_t code)
{
    // This code stands for a request, not an error. CheckInit calls back with COLLMAN_INVALIDBSP
    // when no level is set, so the recursion goes one turn deep.
    if (code == COLLMAN_CHECKINIT) {
        CheckInit();
        return;
    }
    char caption[64];
    const char* title = caption;
    const char* text = "An undocumented error has occured";
    // The fallback caption, replaced below when the code has a row. The number is hexadecimal:
    // code 31 shows as 1F.
    std::snprintf(caption, sizeof caption, "Collision Error: error code %X", unsigned(code));
    for (const tCollError& error : s_aErrors)
        if (error.m_nCode == code) {
            title = error.m_pszCaption;
            text = error.m_pszText;
        }
    platform::MessageBox(title, text, platform::MSGBOX_OK);
}

int cCollManager::Clean()
{
    // Goes from the last entry down, so a removal moves none of those still to be visited.
    for (int32_t i = m_Models.GetCount() - 1; i >= 0; --i)
        RemoveModel(i, 1);
    m_Models.Reset();
    return 1;
}

int cCollManager::RemoveModel(cCollModel* model, int destroy)
{
    if (!model) {
        SetLastError(COLLMAN_MEMORY);
        return 0;
    }
    const int32_t index = GetModelIdx(model);
    if (index < 0) {
        SetLastError(COLLMAN_INVALIDOBJECT);
        return 0;
    }
    return RemoveModel(index, destroy);
}

// Removes the entry in either case; without the flag the model lives on and belongs to the caller.
// DumpModel and SetParent must come before the delete, as both need the living object.
int cCollManager::RemoveModel(int32_t index, int destroy)
{
    if (index < 0 || index >= m_Models.GetCount()) {
        SetLastError(COLLMAN_INVALIDOBJECT);
        return 0;
    }
    cCollModel* const model = *m_Models.GetAt(index);
    if (model) {
        model->DumpModel();
        model->SetParent(nullptr);
        if (destroy) {
            delete model;
            // Keeps the list from holding a pointer to the deleted model while the entry is
            // removed.
            m_Models.SetAt(nullptr, index);
        }
    }
    // From here on, indices taken earlier, those in m_Hits included, may no longer fit.
    m_Models.RemoveFast(index);
    return 1;
}

int cCollManager::Save(cStream* stream)
{
    guard(cCollManager::Save);
    if (!stream)
        return 0;
    // Twelve bytes: eleven letters and the closing zero, which Load compares as well.
    bool whole = StreamWrite(stream, COLL_MANAGER_TAG, sizeof COLL_MANAGER_TAG)
                 && StreamWriteI32(stream, m_Models.GetCount());
    // All type words go before the first model record, so that Load can make every model before it
    // reads any of their data.
    for (int32_t i = 0; whole && i < m_Models.GetCount(); ++i) {
        const cCollModel* const model = *m_Models.GetAt(i);
        whole = StreamWriteI32(stream, int32_t(model ? model->GetType() : 0));
    }
    for (int32_t i = 0; whole && i < m_Models.GetCount(); ++i)
        if (cCollModel* const model = *m_Models.GetAt(i))
            whole = model->Save(stream) == 1;
    return whole ? 1 : 0;
    unguard;
}

int cCollManager::Load(cStream* stream)
{
    guard(cCollManager::Load);
    // Counted before the check below, so the outermost Load is level 1, level 16 still passes and
    // level 17 is refused.
    const tNesting nesting;
    char tag[sizeof COLL_MANAGER_TAG] = {};
    if (!stream || !StreamRead(stream, tag, sizeof tag) || std::memcmp(tag, COLL_MANAGER_TAG, sizeof tag) != 0
        || s_nNesting > MAX_NESTING)
        error_exit(CH_PHYS, "There was an error reading the \t\t\t\t\t\t\tCollManager\n");
    int32_t count = 0;
    if (!StreamReadI32(stream, count))
        return 0;
    // The words come first: a count beyond the bytes the block holds stops at their end.
    const int64_t fit = StreamBytesLeft(stream) / 4;
    // With 40 bytes left and a count of 1000, fit is 10: ten words are read and whole becomes
    // false. A negative count reads none and fails too.
    const int32_t words = count < 0 ? 0 : (count > fit ? int32_t(fit) : count);
    cList<uint32_t> types(words, 16);
    bool whole = words == count;
    for (int32_t i = 0; i < words; ++i) {
        int32_t word = 0;
        StreamReadI32(stream, word);
        types.Add(uint32_t(word));
    }
    // Loading appends: models already in the list stay, and only those from this index on read a
    // record.
    const int32_t first = m_Models.GetCount();
    for (int32_t i = 0; i < types.GetCount(); ++i) {
        cCollModel* const model = ModelOfWord(*types.GetAt(i));
        if (!model) {
            SetLastError(COLLMAN_UNKNOWNTYPE);
            whole = false;
            // The words after an unknown one are dropped, as the length of its record cannot be
            // told and nothing behind it could be found.
            break;
        }
        AddModel(model);
    }
    // Also runs after an unknown word, so the models made before it still get their records. A
    // failed record does not stop the others; it only turns the result to 0, and the models stay
    // in the list.
    for (int32_t i = first; i < m_Models.GetCount(); ++i)
        if ((*m_Models.GetAt(i))->Load(stream) != 1)
            whole = false;
    return whole ? 1 : 0;
    unguard;
}

int cCollManager::CanTestCollision(int g1, int g2) const
{
    if (!ValidGroup(g1) || !ValidGroup(g2))
        return 0;
    // Groups 1 and 3 look at row 0, bit 2, which is mask 4.
    return m_dwGroupMask[g1 - 1] & (1u << (g2 - 1)) ? 1 : 0;
}

void cCollManager::EnableCollGroup(int g1, int g2)
{
    if (!ValidGroup(g1) || !ValidGroup(g2) || CanTestCollision(g1, g2))
        return;
    // Written in both rows, so the order of the groups never matters: groups 1 and 3 set bit 2 in
    // row 0 and bit 0 in row 2.
    m_dwGroupMask[g1 - 1] |= 1u << (g2 - 1);
    m_dwGroupMask[g2 - 1] |= 1u << (g1 - 1);
}

void cCollManager::DisableCollGroup(int g1, int g2)
{
    if (!ValidGroup(g1) || !ValidGroup(g2) || !CanTestCollision(g1, g2))
        return;
    // Both rows are cleared together, or the answer would depend on the order of the arguments.
    m_dwGroupMask[g1 - 1] &= ~(1u << (g2 - 1));
    m_dwGroupMask[g2 - 1] &= ~(1u << (g1 - 1));
}

// Shows the message box at once instead of only noting the error; with a level set it does
// nothing.
void cCollManager::CheckInit()
{
    if (!m_pBsp)
        DumpLastError(COLLMAN_INVALIDBSP);
}
