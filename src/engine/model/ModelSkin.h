#pragma once
// A skin of a model definition: its levels of detail, its make-ups and the
// skeleton sizes it brings. Stand-in until skin files are read: Precache and
// Load find no file and fail, quietly, unless a subclass reads one.
// - A skin enters its definition's skin list when it loads (AttachTo).
// - Flag 0x1: every instance gets a private copy of the skin, whose source
//   link names the skin it was copied from.

#include <cstdint>
#include <string>
#include <vector>

class cBoneSkeleton;
class cModelDef;
class cModelFileLoad;
class cModelLOD;
class cModelMakeup;

class cModelSkin
{
public:
    static constexpr uint32_t FLAG_PRIVATE_COPY = 0x1;
    static constexpr uint32_t MAX_LODS = 12;
    static constexpr uint32_t MAX_MAKEUPS = 16;

    explicit cModelSkin(cModelDef* def = nullptr) : m_pDef(def) {}
    // Destroys the LODs and the skeleton sizes, releases the make-ups.
    virtual ~cModelSkin();
    cModelSkin(const cModelSkin&) = delete;
    cModelSkin& operator=(const cModelSkin&) = delete;

    // Stored normalised (lower case, forward slashes).
    void SetName(const char* name);
    const char* GetName() const { return m_Name.c_str(); }

    // Opens and loads the skin file of the name and attaches the skin; false on failure.
    virtual bool Precache(const char* name) { return false; }
    // Reads the skin body at the reader and attaches the skin; false on failure.
    virtual bool Load(cModelFileLoad* reader, int flags) { return false; }
    // Loads the make-up's shaders; false when the skin has no make-up of that name.
    virtual bool PrecacheMakeup(const char* name);
    virtual void RegenMeshRenderers() {}

    // The make-up of that name (without regard to case), the first one for an empty or
    // null name, null when none; precached first.
    cModelMakeup* GetMakeup(const char* name);
    // The same without precaching.
    cModelMakeup* FindMakeup(const char* name) const;
    // Take the caller's reference; false (nothing taken) when full.
    bool AddLOD(cModelLOD* lod);
    bool AddMakeup(cModelMakeup* makeup);
    cModelLOD* GetLOD(int index) const { return index >= 0 && index < int(m_LODs.size()) ? m_LODs[index] : nullptr; }
    // Enters the definition's skin list.
    void AttachTo(cModelDef* def);

    uint32_t m_dwFlags = 0;
    cModelDef* m_pDef;
    std::string m_Name;
    std::string m_FirstPersonSkin;          // empty: none
    cModelSkin* m_pSource = nullptr;        // the skin this private copy was made from
    cBoneSkeleton* m_pSkeletonSizes = nullptr;
    std::vector<cModelLOD*> m_LODs;
    std::vector<cModelMakeup*> m_Makeups;
};
