#pragma once
// An animation pak: the loaded form of one ".ap" file ("QVAF", 0x0310), a set
// of animations kept apart from any definition and shared by those that load it.
// - Up to four animation lists, one per model part index; the pak owns the
//   lists, their animations and the data pool that holds the animations' keys.
// - AddAnim makes the lists up to the index it is given; an index of 4 or more,
//   and a file's lists past the fourth, are refused with a MESHMAN line.
// - Load reads the chunks in any order (the lists after the data pool); an
//   unknown chunk is reported and skipped, a file that ends before its end chunk
//   raises the model error, and so does an animation record of no bone
//   animation class. A base index names an animation read before the record;
//   any other leaves it without a base.
// - The pak is the current owner of model data only around its list chunk.
// - Animations live above the model code: what the pak asks of them goes
//   through the hooks the animation code registers (tPakAnimHooks).
// - Save writes beside the target and renames, so a failed save leaves the old file.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/containers/StaticArray.h"
#include "engine/core/math/Vector.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelReplicator.h"

class cModelAnim;
class cModelFileLoad;
class cModelFileSave;

// What the pak asks of an animation. A missing entry does nothing (null, false).
struct tPakAnimHooks
{
    void (*Destroy)(cModelAnim* anim) = nullptr;
    // The record after its type id; a damaged record raises the model error.
    bool (*Load)(cModelAnim* anim, cModelFileLoad* file) = nullptr;
    // The type id, then the record.
    bool (*Save)(cModelAnim* anim, cModelFileSave* file) = nullptr;
    void (*SetScale)(cModelAnim* anim, const tVect3& scale) = nullptr;
    cModelAnim* (*GetBaseAnim)(const cModelAnim* anim) = nullptr;
    void (*SetBaseAnim)(cModelAnim* anim, cModelAnim* base) = nullptr;
};

class cModelAnimPak : public cReplicatedKind<cModelAnimPak>
{
public:
    static constexpr uint32_t SIGNATURE = ModelSignature("QVAF");
    static constexpr uint16_t VERSION = 0x0310;
    static constexpr uint16_t MAX_LISTS = 4;
    static constexpr uint16_t NO_INDEX = 0xFFFF;
    // Animations are of this kind: parts play bone animations only.
    static constexpr const char* ANIM_KIND = "ModelAnimBone";

    using tAnimList = cList<cModelAnim*>;

    static cModelReplicator s_Replicator;
    static void* CreateModel();
    // The process-wide hooks; null clears them.
    static void SetAnimHooks(const tPakAnimHooks* hooks);
    static const tPakAnimHooks& GetAnimHooks();

    cModelAnimPak() = default;
    // Destroys every list's animations, last first, then the key data.
    virtual ~cModelAnimPak();
    cModelAnimPak(const cModelAnimPak&) = delete;
    cModelAnimPak& operator=(const cModelAnimPak&) = delete;

    virtual void Destroy();
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // A copy of a non-empty text, else none.
    virtual void SetName(const char* name);
    virtual void Set1stPersonFile(const char* name);
    // The pak owns the animation from then on; false, reported, and nothing
    // taken for an index of 4 or more.
    virtual bool AddAnim(uint16_t listIndex, cModelAnim* anim);
    // The position of that very animation in the list; NO_INDEX when it is not
    // there or the list does not exist.
    virtual uint16_t GetAnimIndex(uint16_t listIndex, const cModelAnim* anim) const;
    // False for a wrong version; a damaged file raises the model error.
    virtual bool Load(cModelFileLoad* reader);
    virtual void SetScale(const tVect3& scale);
    // False, reported, and the old file kept, when the file cannot be written whole.
    virtual bool Save(const char* fileName);

    // The file's bytes to any writer (Save's body); false when the writer failed.
    bool Write(cModelFileSave* writer);


    // "" when the pak has no name.
    const char* GetName() const { return m_pName ? m_pName : ""; }
    // Null when none.
    const char* Get1stPersonFile() const { return m_p1stPersonFile; }
    uint16_t GetListCount() const { return uint16_t(m_Lists.GetCount()); }
    // The list of that part index; 0 and null past the lists.
    uint16_t GetAnimCount(uint16_t listIndex) const;
    cModelAnim* GetAnim(uint16_t listIndex, uint16_t index) const;

    cModelDataPool m_DataPool;
    char* m_pName = nullptr;
    char* m_p1stPersonFile = nullptr;
    cStaticArray<tAnimList*, MAX_LISTS> m_Lists;

private:
    void ReadLists(cModelFileLoad* reader);
};

inline cModelDataPool* GetDataPool(cModelAnimPak* pak)
{
    return &pak->m_DataPool;
}
