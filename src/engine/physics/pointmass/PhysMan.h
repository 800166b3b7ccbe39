#pragma once
// The point-mass manager: it owns a set of point-mass models and the links
// between them, runs the five phases of a point-mass step over them, and writes
// and reads them as one "PhysManager" record.
// - the phases walk the active lists up to the cached counts, which only
//   CountActors refreshes (AddModel and AddLink run it); nothing may be removed
//   while a phase runs;
// - removal moves the last entry into the freed place, so it changes the index
//   of the last model or link, and with it that element's index in a later record;
// - the record: "PhysManager" and a zero (12 bytes), the model and link counts,
//   every model's type flags, per link its type id and its two models' indices
//   (-1 for none or a model of another manager), then the models' records, then
//   the links'. Little-endian 32-bit words, nothing padded;
// - MemLoad reads into an empty manager and trusts nothing: a wrong tag, a type
//   that makes nothing, a count beyond the bytes, an index outside the models or a
//   short record raises the "PhysManager" error on the PHYS channel, and the
//   manager is left as it was.

#include <cstdint>

#include "engine/core/containers/List.h"

class cPhysBase;
class cPhysBaseLink;
class cStream;

class cPhysMan
{
public:
    // Tag, the two counts.
    static constexpr int HEADER_BYTES = 12 + 4 + 4;
    // The least a model and a link take in the record: a type word and a fixed
    // point's record; a link's table row and record.
    static constexpr int MIN_MODEL_BYTES = 4 + 16;
    static constexpr int MIN_LINK_BYTES = 12 + 40;

    cPhysMan();
    virtual ~cPhysMan();
    cPhysMan(const cPhysMan&) = delete;
    cPhysMan& operator=(const cPhysMan&) = delete;

    virtual void MemSave(cStream* stream);
    virtual void MemLoad(cStream* stream);
    // MemSave or MemLoad through the slot; 1.
    virtual int Save(cStream* stream);
    virtual int Load(cStream* stream);

    // Cleans when the flag is set, then deletes the manager (which cleans anyway).
    void Destroy(int clean);
    // Removes and deletes every model, last first, then every link.
    void Clean();
    // The new model's index, -1 when the type makes none or the model is null.
    int32_t AddModel(uint32_t typeFlags);
    int32_t AddModel(cPhysBase* model);
    int32_t AddLink(uint32_t typeId);
    // The cached link count takes the new link at the next CountActors.
    int32_t AddLink(cPhysBaseLink* link);
    void RemoveModel(int index, int remove);
    void RemoveLink(int index, int remove);
    int32_t FindObj(const cPhysBase* model) const;
    int32_t FindActObj(const cPhysBase* model) const;
    // Null for an index outside the list (-1 too).
    cPhysBase* GetModel(int index) const;
    cPhysBaseLink* GetLink(int index) const;
    void CountActors();

    // The phases of a step, in order.
    void ComputeForces();
    void ComputeConstraints();
    void Integrate(float dt);
    void ApplyConstraints();
    void SolveCollisions();
    // CountActors, ComputeForces, Integrate, then Dump of every active model.
    void Update(float dt);
    void Dump() {}

    // The counts of the four lists at the last CountActors.
    int32_t m_nModels;
    int32_t m_nActModels;
    int32_t m_nLinks;
    int32_t m_nActLinks;

protected:
    // Reads a record into the staging manager; raises the error on any fault.
    static void ReadRecord(cStream* stream, cPhysMan& staged);
    // Moves every model and link of the other manager into this empty one, in order.
    void TakeAll(cPhysMan& from);
    // Raises the "PhysManager" error after a line that says what was wrong.
    [[noreturn]] static void RecordError(const char* what, long long value);

    cList<cPhysBase*> m_lModels;
    cList<cPhysBase*> m_lActModels;
    cList<cPhysBaseLink*> m_lLinks;
    cList<cPhysBaseLink*> m_lActLinks;
};

// A new model of the class of the last of the bits 1, 4, 8, 2, 32 that is set
// (fixed point, particle, oriented particle, chain body, empty cloth), or null.
cPhysBase* PhysCreateModel(uint32_t typeFlags);
// That class's bit (1, 4, 8, 2 or 32), 0 for flags that make no model.
uint32_t PhysModelKind(uint32_t typeFlags);
