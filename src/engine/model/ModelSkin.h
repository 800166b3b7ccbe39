#pragma once
// A skin: the visible side of a model definition, loaded from its ".skin" file
// ("QVSF", 0x0300): flags, the model file it belongs to (relative to the skin's
// own path), the first-person skin's name, make-ups, then chunks: extra bones
// that join the definition's skeleton, the levels of detail, the end.
// - Loading attaches the skin to the definition its file names, which the
//   model manager loads or finds first.
// - At most 16 make-ups and 12 levels of detail: an extra one is refused with a
//   report (on loading, skipped). A level-of-detail id of no class or of the
//   wrong kind refuses the file (Load answers false); an extra-bones id of no
//   class is reported and its chunk skipped.
// - The model manager's load option 0x8 reads the first level of detail only.
// - Flag 0x1: every instance gets a clone of the skin, which shares the source's
//   names, extra bones and make-ups and owns clones of its levels of detail.
// - Save is a tool operation: it writes beside the target and renames; meshes
//   are carried by the inverse definition matrix in the bytes only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Vector.h"

class cBoneSkeleton;
class cModelDef;
class cModelFileLoad;
class cModelFileSave;
class cModelLOD;
class cModelMakeup;

class cModelSkin
{
public:
    static constexpr uint32_t FLAG_PRIVATE_COPY = 0x1;
    static constexpr uint32_t MAX_LODS = 12;
    static constexpr uint32_t MAX_MAKEUPS = 16;
    static constexpr uint32_t SIGNATURE = 0x46535651;  // "QVSF"
    static constexpr uint16_t VERSION = 0x0300;

    explicit cModelSkin(cModelDef* def = nullptr) : m_pDef(def) {}
    // Destroys the levels of detail; a skin that is no clone also frees its
    // extra bones and releases its make-ups.
    virtual ~cModelSkin();
    cModelSkin(const cModelSkin&) = delete;
    cModelSkin& operator=(const cModelSkin&) = delete;

    // Stored normalised (lower case, forward slashes).
    void SetName(const char* name);
    const char* GetName() const { return m_Name.c_str(); }
    // Null or empty: none.
    void SetSkin1stPerson(const char* name);

    // False, without a message, for a name without a folder and a file the file
    // manager lacks; an error for a file it has but cannot open.
    virtual bool Precache(const char* path);
    // Reads the file at the reader, then attaches the skin to its definition;
    // false for a wrong version, a refused level of detail and a definition that
    // cannot be had. The reader is destroyed when asked, also on an error.
    virtual bool Load(cModelFileLoad* reader, bool destroyReader);
    // Writes the skin's file naming modelName; false, reported, when it could not
    // be written whole (the old file then stays). The "Default" make-up must have
    // a mesh for each of its shaders, or an error is raised before anything is written.
    bool Save(const char* fileName, const char* modelName);
    // The file's bytes to any writer (Save's body, without its checks).
    bool Write(cModelFileSave* writer, const char* modelName);

    // The make-up of that name (ASCII case fold), the first one for an empty or
    // null name, null when none; precached first when it is not.
    cModelMakeup* GetMakeup(const char* name);
    // The same without precaching.
    cModelMakeup* FindMakeup(const char* name) const;
    // Every make-up for an empty name; true for a name the skin has not.
    virtual bool PrecacheMakeup(const char* name);
    // A new empty make-up appended; null, reported, when the skin holds 16.
    cModelMakeup* CreateMakeup();
    // Appends the make-up (no reference taken); false, reported, when full.
    bool AddMakeup(cModelMakeup* makeup);
    // The skin becomes the level's owner; false, reported, when it holds 12.
    bool CreateLOD(cModelLOD* lod);
    // Destroys the level when it is the skin's.
    void RemoveLOD(cModelLOD* lod);
    cModelLOD* GetLOD(int index) const { return index >= 0 && index < int(m_LODs.size()) ? m_LODs[index] : nullptr; }

    // The skin itself without flag 0x1, else a new clone.
    cModelSkin* Clone();
    void BeginPrecache();
    // True when none of the make-ups was precached since BeginPrecache.
    bool EndPrecache();
    void SetScale(const tVect3* scale);
    virtual void RegenMeshRenderers();
    void Dump() const;

    // Enters the definition's skin list.
    void AttachTo(cModelDef* def);

    uint32_t m_dwFlags = 0;
    cModelDef* m_pDef;
    std::string m_Name;
    std::string m_FirstPersonSkin;          // empty: none
    cModelSkin* m_pSource = nullptr;        // the skin a clone was made from
    cBoneSkeleton* m_pSkeletonSizes = nullptr;  // the extra bones
    std::vector<cModelMakeup*> m_Makeups;
    std::vector<cModelLOD*> m_LODs;

private:
    // Reads one chunk's content; false when the file is refused.
    bool LoadLODs(cModelFileLoad* reader);
    void LoadExtraBones(cModelFileLoad* reader);
    // Names each mesh that a garbled make-up shader name of the file would have dressed.
    void ReportRefusedShaders() const;
    // What Save checks before it opens anything.
    void CheckForSave(const char* fileName);
};
