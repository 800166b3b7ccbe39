#pragma once
// An animation: a named resource that moves the bones of one model part with
// one animation control per bone; a blender mixes the controls of its
// sub-animations by weight.
// - Control slot i belongs to the part's bone i. A slot is empty (kind 0),
//   holds a control this animation owns (kind 1), or one it shares with
//   another animation, normally its base animation (kind 2).
// - A clone shares the names, the control table and the bound samples of the
//   animation the first clone in its chain was made from, and frees none of
//   them; a blender clone owns its sub-animation and weight arrays and the
//   clones of its nested blenders.
// - Bound samples are the part's box every 0.25 s, in its base bone's frame.
// - Records name a blender's sub-animations by list and index in the lists of
//   the current model-data owner, answered through tAnimListLookup.
// - Registered as "ModelAnim", "ModelAnimBone" and "ModelAnimBlender".

#include <cstdint>
#include <cstring>

#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"

class cAnimControl;
class cAnimKeyCopy;
class cModelAnim;
class cModelAnimBlender;
class cModelAnimBone;
class cModelAnimPak;
class cModelDef;
class cModelFileLoad;
class cModelFileSave;
class cModelPart;

// How the lists of a definition or pak are reached from here: they live above
// the model code's owner pointers. A missing entry finds nothing.
struct tAnimListLookup
{
    // The animation at the index of the list, or null.
    cModelAnim* (*GetDefAnim)(cModelDef* def, uint16_t list, uint16_t index) = nullptr;
    cModelAnim* (*GetPakAnim)(cModelAnimPak* pak, uint16_t list, uint16_t index) = nullptr;
    // The index of the animation in the first list holding it, the list in *list; 0xFFFF for none.
    uint16_t (*FindDefAnim)(cModelDef* def, const cModelAnim* anim, uint16_t* list) = nullptr;
    uint16_t (*FindPakAnim)(cModelAnimPak* pak, const cModelAnim* anim, uint16_t* list) = nullptr;
};

class cModelAnim : public cReplicatedKind<cModelAnim>
{
public:
    static constexpr uint16_t NO_INDEX = 0xFFFF;

    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cModelAnim() = default;
    cModelAnim(const cModelAnim&) = delete;
    cModelAnim& operator=(const cModelAnim&) = delete;

    virtual ~cModelAnim();
    // Load: the record after its type id; a damaged record raises the model error.
    DECLARE_MODEL_ROOT_SLOTS()
    // A copy of a non-empty text, else none; the stored text.
    virtual const char* SetName(const char* name);
    virtual const char* SetFileName(const char* name);
    virtual void SetScale(const tVect3& scale);
    virtual bool IsBlender() const { return false; }
    // Null when the class makes no object.
    virtual cModelAnim* Clone();

    cModelAnim* GetBaseAnim() const { return m_pBaseAnim; }
    const char* GetName() const { return m_pName; }
    const char* GetFileName() const { return m_pFileName; }
    bool IsClone() const { return m_pCloneSource != nullptr; }
    // This animation as a bone animation, or null: the blend controls ask it for every
    // sub-animation of every bone each frame, so it is a field, not a cast.
    cModelAnimBone* AsBone() { return m_pAsBone; }
    const cModelAnimBone* AsBone() const { return m_pAsBone; }
    // This animation as a blender, or null; a field for the same reason.
    const cModelAnimBlender* AsBlender() const { return m_pAsBlender; }

    // t / m_fLength. Every bone under the animation asks the same quotient each
    // frame, so the last one is kept, keyed by the bits of both: the same answer
    // the division gives. Main thread only, as the blend controls are.
    float PerLength(float t) const
    {
        uint32_t key[2];
        memcpy(&key[0], &t, 4);
        memcpy(&key[1], &m_fLength, 4);
        if (!m_bQuotientKept || key[0] != m_anQuotientKey[0] || key[1] != m_anQuotientKey[1]) {
            m_fQuotient = t / m_fLength;
            m_anQuotientKey[0] = key[0];
            m_anQuotientKey[1] = key[1];
            m_bQuotientKept = true;
        }
        return m_fQuotient;
    }

    // The lookup that blenders name their sub-animations through; null clears it.
    static void SetAnimListLookup(const tAnimListLookup* lookup);
    static const tAnimListLookup& GetAnimListLookup();

    char* m_pName = nullptr;
    char* m_pFileName = nullptr;
    float m_fLength = 0.0f;          // seconds
    tVect3 m_vVelocity = g_vZero;    // metres per second of root movement at speed factor 1
    float m_fSpeed = 1.0f;
    cModelAnim* m_pBaseAnim = nullptr;     // not owned
    cModelAnim* m_pCloneSource = nullptr;  // not owned
    uint8_t m_bLoop = 1;
    uint8_t m_byVariant = 0;

protected:
    // Copies this animation's fields into a new object of its class.
    virtual void CopyInto(cModelAnim* clone);

    mutable bool m_bQuotientKept = false;
    mutable uint32_t m_anQuotientKey[2] = {};
    mutable float m_fQuotient = 0.0f;
    cModelAnimBone* m_pAsBone = nullptr;        // set by the bone animation's constructor
    cModelAnimBlender* m_pAsBlender = nullptr;  // set by the blender's constructor
};

class cModelAnimBone : public cModelAnim
{
public:
    enum : uint8_t
    {
        KIND_NONE = 0,
        KIND_OWN = 1,
        KIND_SHARED = 2,
    };
    static constexpr float SAMPLE_STEP = 0.25f;
    static constexpr float EMPTY_BOUND = 9999999.0f;

    DECLARE_MODEL_CLASS()

    cModelAnimBone() { m_pAsBone = this; }
    ~cModelAnimBone() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    void SetScale(const tVect3& scale) override;

    // Binds slot i to the part's bone i; bones past the table lose their control.
    virtual void Apply(cModelPart* part);
    // Destroys the slot's own control, then stores the new one; an index
    // outside the table asserts and changes nothing.
    virtual void SetControl(int index, cAnimControl* control);
    virtual void GenerateBound(cModelPart* part);
    // False for an empty box or one flat in two axes.
    virtual bool GetBound(tAABB* out, float time);

    // A table of count empty slots in place of the old one.
    void Create(uint16_t count);
    uint8_t GetControlKind(uint16_t index) const;
    cAnimControl* GetControl(int index) const
    {
        return index >= 0 && index < m_wControlCount && m_ppControls ? m_ppControls[index] : nullptr;
    }
    // The flat copy of this animation's keys that a part's pose of its bones
    // reads, made on the first ask and again after any change of the keys.
    const cAnimKeyCopy* GetKeyCopy() const;

    float m_fBlendIn = 0.0f;
    float m_fBlendOut = 0.0f;
    uint16_t m_wBoundCount = 0;
    tAABB* m_pBounds = nullptr;
    uint16_t m_wControlCount = 0;
    cAnimControl** m_ppControls = nullptr;

protected:
    void CopyInto(cModelAnim* clone) override;
    // Destroys the controls this animation owns and frees the table.
    void ReleaseControls();

private:
    // A change of the table leaves other animations' copies as they are.
    void DropKeyCopy();

    mutable cAnimKeyCopy* m_pKeyCopy = nullptr;  // owned; never a clone's source's
};

class cModelAnimBlender : public cModelAnimBone
{
public:
    DECLARE_MODEL_CLASS()

    cModelAnimBlender() { m_pAsBlender = this; }
    ~cModelAnimBlender() override;
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    bool IsBlender() const override { return true; }
    using cModelAnimBone::Create;

    // New arrays of count empty slots; weight 0 is 1, the others 0.
    virtual void SetSubAnimCount(uint16_t count);
    // An index outside the slots asserts and changes nothing.
    virtual void SetSubAnim(int index, cModelAnim* anim);
    virtual void SetSubAnimWeight(int index, float weight);

    // Length and velocity: the weighted means over the sub-animations.
    void UpdateBlend();
    // One blend control per slot that some sub-animation drives.
    void Create();
    // Through the current model-data owner.
    uint16_t GetSubAnimIndex(const cModelAnim* anim, uint16_t* list) const;
    cModelAnim* GetSubAnimByIndex(uint16_t list, uint16_t index) const;

    uint16_t m_wSubAnimCount = 0;
    cModelAnim** m_ppSubAnims = nullptr;
    float* m_pWeights = nullptr;

protected:
    void CopyInto(cModelAnim* clone) override;

private:
    void ReleaseSubAnims();
};
