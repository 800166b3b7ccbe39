#pragma once
// The per-bone animation control: at an animation time it writes the bone's
// relative position, rotation and scale and sets or clears its visible bit.
// - Transform returns the mask of what it wrote: 1 position, 2 rotation,
//   4 scale, 8 a visibility channel evaluated; outputs outside the mask are
//   left as they were.
// - The owner is the animation that loaded or made the control; its length
//   and loop flag drive the time mapping, also where the control is shared,
//   and only it destroys the control.
// - The record is the u16 type id, then the class's data. A control keeps no
//   play state, so one control serves every animation and instance using it.
// - Until animated bones exist the bone is the bone base, of which controls
//   use only the flags word.
// - Registered as "AnimControl"; as a control it does nothing.

#include <cstdint>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"
#include "engine/model/ModelReplicator.h"

class cBoneStatic;
class cDataItemNode;
class cModelAnim;

class cAnimControl : public cReplicatedKind<cAnimControl>
{
public:
    enum : uint16_t
    {
        MASK_POS = 0x1,
        MASK_ROT = 0x2,
        MASK_SCALE = 0x4,
        MASK_VIS = 0x8,
    };

    // The classes a blend control and a bone reach by direct calls; KIND_OTHER
    // through the class's Transform.
    enum eKind : uint8_t
    {
        KIND_OTHER,
        KIND_CHANNELS,  // exactly the channel control
        KIND_BLEND,
    };

    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cAnimControl() = default;
    virtual ~cAnimControl();
    cAnimControl(const cAnimControl&) = delete;
    cAnimControl& operator=(const cAnimControl&) = delete;

    virtual void Destroy();
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // The data behind the type id; a damaged record raises the model error.
    virtual bool Load(cModelFileLoad* file) { return true; }
    // The type id, then the data.
    virtual bool Save(cModelFileSave* file);
    // t in seconds; see the mask above.
    virtual uint16_t Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale, cBoneStatic* bone)
    {
        return 0;
    }
    // A copy of a non-empty text, else none; not stored in files.
    virtual void SetFileName(const char* name);
    virtual void SetScale(const tVect3& scale) {}
    // From a data-item node; only the channel controls can be described so: 0 here.
    virtual int Create(cDataItemNode* pNode, uint8_t mask) { return 0; }

    const char* GetFileName() const { return m_pFileName; }

    eKind GetKind() const { return m_eKind; }

    cModelAnim* m_pOwner = nullptr;  // not owned
    char* m_pFileName = nullptr;

protected:
    eKind m_eKind = KIND_OTHER;  // set by the constructors of the kinds
};

// Sets or clears the bone's visible bit; nothing without a bone.
void SetBoneVisible(cBoneStatic* bone, bool visible);
