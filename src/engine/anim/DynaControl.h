#pragma once
// A physics bone control: ties one bone of a model's skeleton to one element of
// the physics model its physics skeleton owns, so that physics rather than the
// animation poses the bone. The base has no element: it answers the origin and
// the identity, and hands the bone over and back.
// - While active the bone copies GetPos(0) and GetRot into its relative pose,
//   which then hold world values. Handing back keeps the pose physics gave.
// - A model component ("DynaControl"); its record: type id, name, bone name.
// - The template's controls own their name texts; a clone shares the name and
//   frees none. An empty text is kept as none.
// - A control that misses what it drives (its bone, or what a kind adds) never
//   takes its bone: it says so once on MESHMAN and leaves the bone animated.

#include <cstdint>

#include "engine/core/math/Vector.h"
#include "engine/dynamics/collide/CollModel.h"
#include "engine/model/ModelReplicator.h"

class cBone;
class cDynaSkeleton;
class cModelFileLoad;
class cModelFileSave;

class cDynaControl : public cReplicatedKind<cDynaControl>
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    explicit cDynaControl(cBone* bone = nullptr) : m_pBone(bone) {}
    cDynaControl(const cDynaControl&) = delete;
    cDynaControl& operator=(const cDynaControl&) = delete;

    // The slots, in order. The destructor hands the bone back.
    virtual ~cDynaControl();
    virtual void Destroy();
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // The record after its type id; a damaged record raises the model error.
    virtual bool Load(cModelFileLoad* file);
    virtual bool Save(cModelFileSave* file);
    virtual void SetName(const char* name);
    // "name" and "bone", compared with case; other keys are ignored.
    virtual void SetParam(const char* key, const char* value);
    virtual void SetBoneName(const char* name);
    virtual void Preactivate() {}
    // Hands the bone to this control unless it already holds it.
    virtual void Activate();
    // Gives the bone back in the pose it has.
    virtual void Deactivate();
    // True while the bone follows this control.
    virtual bool IsActive() const;
    virtual void SetCollisionCall(tCollContactCallback callback, uint32_t context) {}
    // The world position of the element (which 0) or of one of its points.
    virtual void GetPos(tVect3* out, int which);
    // The world rotation of the element, nine floats.
    virtual void GetRot(float* out);
    virtual void SetPos(int which, const tVect3* pos) {}
    virtual void Draw() {}
    // A control of the same class for the owner, whose model gives the bones.
    virtual cDynaControl* Clone(cDynaSkeleton* owner);

    const char* GetName() const { return m_pName; }
    const char* GetBoneName() const { return m_pBoneName; }

    cDynaSkeleton* m_pOwner = nullptr;  // not owned
    char* m_pName = nullptr;
    char* m_pBoneName = nullptr;
    cBone* m_pBone;  // not owned

protected:
    // True when the control has all it drives; the base needs its bone.
    virtual bool IsComplete() const { return m_pBone != nullptr; }
    // One MESHMAN line for the control's first missing piece; later ones stay quiet.
    void TellMissing(const char* what, const char* name);
    // The owner model's bone of that name as an animated bone; null for none.
    cBone* FindModelBone(cDynaSkeleton* owner, const char* name) const;
    // Stores a copy of the text in the slot (none for an empty text), freeing the old one when owned.
    void StoreText(char** slot, const char* text);
    void FreeText(char** slot);

    bool m_bSharedNames = false;  // a clone: the texts belong to the template
    bool m_bToldMissing = false;
};
