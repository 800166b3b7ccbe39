#pragma once
// The collision-model manager: it owns a list of collision models, makes them by
// type, runs their tests and lists which reported contacts, holds the level they
// test against, 32 collision groups and a last-error code.
// - failures store their code and answer -1, 0 or null; only DumpLastError and
//   CheckInit show anything (a message box), and only a wrong tag in Load raises;
// - removal moves the last model into the freed index;
// - block "CollManager": the tag and its zero (12 bytes), the model count, every
//   model's type word, then every model's own record. Load makes each model from
//   the kind bits of its word as CollCreateModel does (word 1: a plain model); a
//   word without a kind stops it with error 1, and it reads no further than the
//   stream holds.

#include <cstdint>

#include "engine/core/containers/List.h"

class cBspTree;
class cCollModel;
class cStream;

enum eCollManagerError : int32_t
{
    COLLMAN_OK = 0,
    COLLMAN_UNKNOWNTYPE = 1,
    COLLMAN_SIZEOVERRUN = 2,
    COLLMAN_NOPLACE = 3,
    COLLMAN_MEMORY = 4,
    COLLMAN_NOTNUMBER = 5,
    COLLMAN_CHECKINIT = 6,
    COLLMAN_INVALIDBSP = 7,
    COLLMAN_INVALIDOBJECT = 8,
    COLLMAN_NOTMEMBER = 9,
};

class cCollManager
{
public:
    static constexpr int GROUPS = 32;
    static constexpr int HEADER_BYTES = 12 + 4;

    cCollManager();
    cCollManager(const cCollManager&) = delete;
    cCollManager& operator=(const cCollManager&) = delete;

    virtual void SetLastError(int32_t code) { m_nLastError = code; }
    // Non-zero when the two are different models.
    virtual int CompareModels(const cCollModel* a, const cCollModel* b) { return a != b; }
    // Tests every model, index 0 up, and lists those that answered non-zero; the number listed.
    virtual int TestCollisions();
    // A null level sets error 7.
    virtual void SetBsp(cBspTree* level);
    // The new index; a null model sets error 4 and answers -1.
    virtual int32_t AddModel(cCollModel* model);
    // 2 complex, 4 particle, 8 or 16 box, 32 or 64 ellipsoid, 128 ray; any other sets error 1, -1.
    virtual int32_t AddModel(uint32_t type);
    // An index outside the models (negative too) sets error 5 and answers null.
    virtual cCollModel* GetModel(int32_t index);
    // The first equal model's index; none sets error 9 and answers -1.
    virtual int32_t GetModelIdx(const cCollModel* model);
    // Shows the message box of the code; 6 runs CheckInit instead.
    virtual void DumpLastError(int32_t code);
    virtual int32_t GetLastError() { return m_nLastError; }
    virtual void ClearLastError() { m_nLastError = COLLMAN_OK; }
    // Removes and deletes every model, last first; 1.
    virtual int Clean();
    // A null model sets error 4, one not held error 8; 0 then.
    virtual int RemoveModel(cCollModel* model, int destroy);
    // An index outside the models (negative too) sets error 8 and answers 0.
    virtual int RemoveModel(int32_t index, int destroy);
    // 1 when the whole block went through; a wrong tag raises the "CollManager" error.
    virtual int Load(cStream* stream);
    virtual int Save(cStream* stream);
    // Clean, then the lists go.
    virtual ~cCollManager();

    // Groups 1 to 32; others are ignored.
    int CanTestCollision(int g1, int g2) const;
    void EnableCollGroup(int g1, int g2);
    void DisableCollGroup(int g1, int g2);
    // Without a level, the box of error 7.
    void CheckInit();

    int32_t GetModelCount() const { return m_Models.GetCount(); }
    int32_t GetHitCount() const { return m_Hits.GetCount(); }
    int32_t GetHit(int32_t i) const { return *m_Hits.GetAt(i); }
    cBspTree* GetBsp() const { return m_pBsp; }

protected:
    uint32_t m_dwGroupMask[GROUPS];
    int32_t m_nLastError;
    cList<cCollModel*> m_Models;
    cBspTree* m_pBsp;
    cList<int32_t> m_Hits;
};

// A new model of the last of the kind bits 4, 16, 64, 128, 2 that is set, held by no
// manager; null when none is set (8 and 32 make nothing here).
cCollModel* CollCreateModel(uint32_t typeBits);
