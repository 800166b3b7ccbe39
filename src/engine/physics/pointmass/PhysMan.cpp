/*
 * Owns a list of models and a list of links, steps them phase by phase and writes or reads them as
 * one record. Beside each full list runs an active list; the phases walk the active ones, up to
 * counts cached by CountActors, which must be refreshed before a phase sees newly listed entries.
 * Removing can hand an object back or delete it, and what is still held dies with the manager.
 * Loading fills a separate manager first and moves its contents over at the end, so a refused
 * record leaves this one unchanged.
 */
#include "engine/physics/pointmass/PhysMan.h"

#include <cstring>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/physics/pointmass/PhysBaseLink.h"
#include "engine/physics/pointmass/PhysCloth.h"
#include "engine/physics/pointmass/PhysModel.h"
#include "engine/physics/pointmass/PointMassRecord.h"

namespace {

constexpr char PHYS_MANAGER_TAG[12] = "PhysManager";

// Chain bodies hold managers of their own; a record nests no deeper than this.
constexpr int MAX_NESTING = 16;
// Shared by all managers, since each nested chain body reads its record through a manager of its
// own.
int s_nNesting = 0;

// Counts one level for as long as it lives; the destructor takes the level back on a normal return
// and when an exception unwinds.
struct tNesting
{
    tNesting() { ++s_nNesting; }
    ~tNesting() { --s_nNesting; }
};

// The bytes a model of the kind takes in a record at least (a chain's grows with what it holds).
int RecordBytes(uint32_t kind)
{
    switch (kind) {
    case PHYS_MODEL_BASE:
        return cPhysBase::RECORD_BYTES;
    case PHYS_MODEL_MOV:
        return cPhysMov::RECORD_BYTES;
    case PHYS_MODEL_MODEL:
        return cPhysModel::RECORD_BYTES;
    default:
        return cPhysComplex::MIN_RECORD_BYTES;
    }
}

} // namespace

uint32_t PhysModelKind(uint32_t typeFlags)
{
    uint32_t kind = 0;
    // The list is in rising priority and the last bit found wins: flags 34 (2 and 32) give 32,
    // flags 18 give 2 because 16 is not in the list, and 16 alone gives 0.
    for (uint32_t bit : { PHYS_MODEL_BASE, PHYS_MODEL_MOV, PHYS_MODEL_MODEL, PHYS_MODEL_COMPLEX, PHYS_MODEL_CLOTH })
        if (typeFlags & bit)
            kind = bit;
    return kind;
}

cPhysBase* PhysCreateModel(uint32_t typeFlags)
{
    switch (PhysModelKind(typeFlags)) {
    case PHYS_MODEL_BASE:
        return new cPhysBase;
    case PHYS_MODEL_MOV:
        return new cPhysMov;
    case PHYS_MODEL_MODEL:
        return new cPhysModel;
    case PHYS_MODEL_COMPLEX:
        return static_cast<cPhysBase*>(new cPhysComplex);
    case PHYS_MODEL_CLOTH:
        return static_cast<cPhysBase*>(new cPhysCloth);
    default:
        return nullptr;
    }
}

cPhysMan::cPhysMan()
    : m_nModels(0), m_nActModels(0), m_nLinks(0), m_nActLinks(0), m_lModels(16, 16), m_lActModels(16, 16),
      m_lLinks(16, 16), m_lActLinks(16, 16)
{
}

cPhysMan::~cPhysMan()
{
    Clean();
}

void cPhysMan::Destroy(int clean)
{
    // The destructor cleans as well, so the contents are deleted for either value. The manager
    // must have been made with new.
    if (clean)
        Clean();
    delete this;
}

void cPhysMan::Clean()
{
    // Models go first, while the links still exist, so that RemoveModel can clear their ends.
    // Walking backwards keeps the indices yet to be visited valid.
    for (int i = m_lModels.GetCount() - 1; i >= 0; i--)
        RemoveModel(i, 1);
    for (int i = m_lLinks.GetCount() - 1; i >= 0; i--)
        RemoveLink(i, 1);
}

int32_t cPhysMan::AddModel(uint32_t typeFlags)
{
    return AddModel(PhysCreateModel(typeFlags));
}

int32_t cPhysMan::AddModel(cPhysBase* model)
{
    if (!model)
        return -1;
    // From here the manager owns the model and will delete it, so it must not be held by another
    // manager or added twice. The returned index is the place in the full list, the one GetModel
    // and the saved link ends use.
    model->SetOwner(this);
    m_lActModels.Add(model);
    const int32_t index = m_lModels.Add(model);
    CountActors();
    return index;
}

int32_t cPhysMan::AddLink(uint32_t typeId)
{
    return AddLink(PhysCreateLinks(typeId));
}

int32_t cPhysMan::AddLink(cPhysBaseLink* link)
{
    if (!link)
        return -1;
    link->SetOwner(this);
    m_lActLinks.Add(link);
    CountActors();
    return m_lLinks.Add(link);
}

void cPhysMan::RemoveModel(int index, int remove)
{
    // As unsigned, -1 becomes the largest value, so one comparison turns away negative and too
    // large indices.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_lModels.GetCount()))
        return;
    cPhysBase* const model = *m_lModels.GetAt(index);
    if (model) {
        model->Dump();
        model->SetOwner(nullptr);
        if (model->IsListed()) {
            const int32_t active = FindActObj(model);
            if (active >= 0)
                m_lActModels.RemoveFast(active);
        }
    }
    // With remove at 0 the model goes back to the caller alive, and links that point to it keep
    // doing so.
    if (remove) {
        if (model) {
            // A link of this manager never keeps a deleted end: it waits, end missing, to be linked again.
            for (int i = 0; i < m_lLinks.GetCount(); i++)
                if (cPhysBaseLink* const link = *m_lLinks.GetAt(i))
                    link->SetAtoms(link->GetFirst() == model ? nullptr : link->GetFirst(),
                                   link->GetSecond() == model ? nullptr : link->GetSecond());
            delete model;
        }
        m_lModels.SetAt(nullptr, index);
    }
    m_lModels.RemoveFast(index);
}

void cPhysMan::RemoveLink(int index, int remove)
{
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_lLinks.GetCount()))
        return;
    cPhysBaseLink* const link = *m_lLinks.GetAt(index);
    if (!link)
        return;
    link->SetOwner(nullptr);
    // Links enter and leave both lists together, so one index serves for both.
    m_lActLinks.RemoveFast(index);
    if (remove) {
        delete link;
        m_lLinks.SetAt(nullptr, index);
    }
    m_lLinks.RemoveFast(index);
}

int32_t cPhysMan::FindObj(const cPhysBase* model) const
{
    if (!model)
        return -1;
    for (int i = 0; i < m_lModels.GetCount(); i++)
        if (*m_lModels.GetAt(i) == model)
            return i;
    return -1;
}

int32_t cPhysMan::FindActObj(const cPhysBase* model) const
{
    if (!model)
        return -1;
    for (int i = 0; i < m_lActModels.GetCount(); i++)
        if (*m_lActModels.GetAt(i) == model)
            return i;
    return -1;
}

cPhysBase* cPhysMan::GetModel(int index) const
{
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_lModels.GetCount()))
        return nullptr;
    return *m_lModels.GetAt(index);
}

cPhysBaseLink* cPhysMan::GetLink(int index) const
{
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_lLinks.GetCount()))
        return nullptr;
    return *m_lLinks.GetAt(index);
}

void cPhysMan::CountActors()
{
    m_nModels = m_lModels.GetCount();
    m_nActModels = m_lActModels.GetCount();
    m_nLinks = m_lLinks.GetCount();
    m_nActLinks = m_lActLinks.GetCount();
}

// The phases go by the cached counts, read anew before each element; a count
// left too large by a removal stops at the end of the list, never beyond it.
void cPhysMan::ComputeForces()
{
    for (int i = 0; i < m_nActModels && i < m_lActModels.GetCount(); i++)
        (*m_lActModels.GetAt(i))->ComputeForces();
}

void cPhysMan::ComputeConstraints()
{
    for (int i = 0; i < m_nActLinks && i < m_lActLinks.GetCount(); i++)
        (*m_lActLinks.GetAt(i))->ComputeConstraint();
}

void cPhysMan::Integrate(float dt)
{
    for (int i = 0; i < m_nActModels && i < m_lActModels.GetCount(); i++)
        (*m_lActModels.GetAt(i))->Integrate(dt);
}

void cPhysMan::ApplyConstraints()
{
    // One pass in list order: a link works from the positions the links before it left, so the
    // order of adding affects the result.
    for (int i = 0; i < m_nActLinks && i < m_lActLinks.GetCount(); i++)
        (*m_lActLinks.GetAt(i))->ApplyConstraint();
}

void cPhysMan::SolveCollisions()
{
    for (int i = 0; i < m_nActModels && i < m_lActModels.GetCount(); i++)
        (*m_lActModels.GetAt(i))->SolveCollisions();
}

void cPhysMan::Update(float dt)
{
    // Steps forces and motion only; link constraints and contacts are separate calls. Dump runs in
    // a loop of its own, after the last model has integrated.
    CountActors();
    ComputeForces();
    Integrate(dt);
    for (int i = 0; i < m_nActModels && i < m_lActModels.GetCount(); i++)
        (*m_lActModels.GetAt(i))->Dump();
}

int cPhysMan::Save(cStream* stream)
{
    MemSave(stream);
    return 1;
}

int cPhysMan::Load(cStream* stream)
{
    MemLoad(stream);
    return 1;
}

void cPhysMan::MemSave(cStream* stream)
{
    if (!stream)
        return;
    const int models = m_lModels.GetCount(), links = m_lLinks.GetCount();
    // Layout: header, one type word per model, three words per link, then the models' records and
    // the links' records. Two models and one link take 20 + 8 + 12 = 40 bytes before the first
    // object's record.
    std::vector<uint8_t> bytes(HEADER_BYTES + 4 * static_cast<size_t>(models) + 12 * static_cast<size_t>(links));
    std::memcpy(bytes.data(), PHYS_MANAGER_TAG, sizeof PHYS_MANAGER_TAG);
    tRecordOut out{ bytes.data() + sizeof PHYS_MANAGER_TAG };
    out.I32(models);
    out.I32(links);
    for (int i = 0; i < models; i++) {
        const cPhysBase* const model = *m_lModels.GetAt(i);
        out.U32(model ? model->GetTypeFlags() : 0);
    }
    for (int i = 0; i < links; i++) {
        const cPhysBaseLink* const link = *m_lLinks.GetAt(i);
        out.U32(link ? link->GetTypeId() : 0);
        // Ends are stored as indices in this manager's list; a missing end, or one held elsewhere,
        // becomes -1.
        out.I32(link ? FindObj(link->GetFirst()) : -1);
        out.I32(link ? FindObj(link->GetSecond()) : -1);
    }
    PutRecord(stream, bytes.data(), static_cast<int>(bytes.size()));
    for (int i = 0; i < models; i++)
        if (cPhysBase* const model = *m_lModels.GetAt(i))
            model->MemSave(stream);
    for (int i = 0; i < links; i++)
        if (cPhysBaseLink* const link = *m_lLinks.GetAt(i))
            link->MemSave(stream);
}

void cPhysMan::RecordError(const char* what, long long value)
{
    Printf(CH_PHYS, "PhysManager record: %s (%lld)\n", what, value);
    Printf(CH_PHYS, "There was an error reading the \t\t\t\t\t\t\tPhysManager\n");
    error_exit_in("cPhysMan::MemLoad", CH_PHYS, "There was an error reading the \t\t\t\t\t\t\tPhysManager\n");
}

void cPhysMan::MemLoad(cStream* stream)
{
    if (m_lModels.GetCount() || m_lLinks.GetCount())
        RecordError("loaded into a manager that holds models or links", m_lModels.GetCount() + m_lLinks.GetCount());
    cPhysMan staged;
    ReadRecord(stream, staged);
    TakeAll(staged);
}

void cPhysMan::ReadRecord(cStream* stream, cPhysMan& staged)
{
    // Models that are chain bodies come back here through their own MemLoad, one level deeper each
    // time.
    const tNesting nesting;
    if (s_nNesting > MAX_NESTING)
        RecordError("chain bodies nested deeper than allowed", MAX_NESTING);
    const long long left = stream ? static_cast<long long>(StreamBytesLeft(stream)) : 0;
    if (left < HEADER_BYTES)
        RecordError("bytes left for the header", left);
    uint8_t header[HEADER_BYTES];
    if (!StreamRead(stream, header, HEADER_BYTES))
        RecordError("the header does not read", left);
    // The extra byte ends the string even when the bytes read hold no zero.
    char tag[sizeof PHYS_MANAGER_TAG + 1];
    std::memcpy(tag, header, sizeof PHYS_MANAGER_TAG);
    tag[sizeof PHYS_MANAGER_TAG] = 0;
    if (std::strcmp(tag, PHYS_MANAGER_TAG) != 0)
        RecordError("wrong tag", 0);
    tRecordIn in{ header + sizeof PHYS_MANAGER_TAG };
    const int32_t models = in.I32(), links = in.I32();
    if (models < 0 || links < 0)
        RecordError("negative count", models < 0 ? models : links);
    // Checked before the tables are allocated, so a damaged count cannot ask for a huge block. The
    // products are 64-bit because 32-bit ones could overflow.
    const long long rest = left - HEADER_BYTES;
    if (static_cast<long long>(models) * MIN_MODEL_BYTES + static_cast<long long>(links) * MIN_LINK_BYTES > rest)
        RecordError("counts beyond the bytes left", rest);

    // Every object is made before any reads its record.
    std::vector<uint8_t> tables(4 * static_cast<size_t>(models) + 12 * static_cast<size_t>(links));
    if (!StreamRead(stream, tables.data(), static_cast<int>(tables.size())))
        RecordError("the type tables do not read", rest);
    in.p = tables.data();
    std::vector<uint32_t> kinds(static_cast<size_t>(models));
    long long needed = 0;
    for (int32_t i = 0; i < models; i++) {
        const uint32_t flags = in.U32();
        kinds[i] = PhysModelKind(flags);
        if (!kinds[i])
            RecordError("model type that makes no model", flags);
        staged.AddModel(PhysCreateModel(flags));
        needed += RecordBytes(kinds[i]);
    }
    for (int32_t i = 0; i < links; i++) {
        const uint32_t typeId = in.U32();
        const int32_t first = in.I32(), second = in.I32();
        cPhysBaseLink* const link = PhysCreateLinks(typeId);
        if (!link)
            RecordError("link type that makes no link", typeId);
        staged.AddLink(link);
        // With 3 models the accepted ends are -1 to 2, where -1 means no end and GetModel turns it
        // into null.
        for (int32_t end : { first, second })
            if (end < -1 || end >= models)
                RecordError("link end outside the models", end);
        link->SetAtoms(staged.GetModel(first), staged.GetModel(second));
        needed += cPhysBaseLink::RECORD_BYTES;
    }
    // Two fixed points and a link need 16 + 16 + 40 = 72 bytes. Chains count with their minimum,
    // so this is a lower bound, and each chain body checks its own contents again.
    if (needed > StreamBytesLeft(stream))
        RecordError("records beyond the bytes left", StreamBytesLeft(stream));

    for (int32_t i = 0; i < models; i++) {
        cPhysBase* const model = staged.GetModel(i);
        model->MemLoad(stream);
        // A record that names another class would make a model of another size at the next load.
        if (PhysModelKind(model->GetTypeFlags()) != kinds[i])
            RecordError("model record of another class", model->GetTypeFlags());
    }
    for (int32_t i = 0; i < links; i++)
        staged.GetLink(i)->MemLoad(stream);
    staged.CountActors();
}

void cPhysMan::TakeAll(cPhysMan& from)
{
    // Entries are appended, so indices kept in the record, such as a reference or a plane link's
    // models, stay right only when this manager was empty; the loaders check that first.
    for (int i = 0; i < from.m_lModels.GetCount(); i++) {
        cPhysBase* const model = *from.m_lModels.GetAt(i);
        model->SetOwner(this);
        m_lModels.Add(model);
    }
    for (int i = 0; i < from.m_lActModels.GetCount(); i++)
        m_lActModels.Add(*from.m_lActModels.GetAt(i));
    for (int i = 0; i < from.m_lLinks.GetCount(); i++) {
        cPhysBaseLink* const link = *from.m_lLinks.GetAt(i);
        // Plane links look up their models through the owner, which must be this manager before
        // the staged one goes away.
        link->SetOwner(this);
        m_lLinks.Add(link);
        m_lActLinks.Add(link);
    }
    // Emptied so that the staged manager's destructor does not delete what was just handed over.
    from.m_lModels.Reset();
    from.m_lActModels.Reset();
    from.m_lLinks.Reset();
    from.m_lActLinks.Reset();
    from.CountActors();
    CountActors();
}
