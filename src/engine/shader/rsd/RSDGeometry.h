#pragma once
// The stream data of skinned geometry, class "RSDGeometry": a vertex-format word,
// the bones the geometry is attached to and one box per bone. Its stored form,
// which subclasses extend after it: format (4), bone count (4), each bone name as
// a length byte L (characters + 1) and L bytes ending in 0, then six floats per
// bone (minimum x, y, z, maximum x, y, z). All little-endian.
// - Load refuses what Save cannot have written: a negative or too large bone
//   count, a name of length 0 or without its terminator, a short read.
// - Draw brings the shader's parameter functions up to date, then hands the
//   geometry to the shader's pipeline with the bone data in the front end's
//   pipeline draw data.
// - Instance builds the common part from a data-item tree (see InstanceGeometry);
//   this class itself builds nothing.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/render/pipeline/RSD.h"

class cDataItem;
class cDataItemNode;
class cShader;

// Bit values of the format word.
enum : uint32_t
{
    RSD_FORMAT_TRIANGLES = 1,
    RSD_FORMAT_POSITION = 2,
    RSD_FORMAT_NORMAL = 4,
    RSD_FORMAT_UV = 8,
    RSD_FORMAT_COLOR = 16,
    RSD_FORMAT_GEOMETRY = 15,
};

class cRSDGeometry : public cRSD
{
public:
    // The visible-bone bits of a draw cover this many bones.
    static constexpr int kMaxBones = 64;
    static constexpr float kEmptyBound = 9999999.0f;

    cRSDGeometry() = default;
    const char* GetClassName() const override { return "RSDGeometry"; }
    ~cRSDGeometry() override;
    void DeleteFunction() override;
    bool Load(cFile* file) override;
    int Save(cStream* out) override;

    // Draws with the shader of that index; a pipeline draws only the parts whose bone bit is set.
    virtual void Draw(int shader, const float* const* boneMatrices, const float* const* boneInvBind,
                      const uint32_t* boneVisible);
    // Builds the stream from a data-item node; false (the stream then empty) on failure.
    virtual bool Instance(cDataItemNode* node) { return false; }

    int GetNumBones() const { return m_nBones; }
    const char* GetBoneName(int bone) const { return m_ppBoneNames[bone]; }
    const float* GetBoneBound(int bone) const { return m_pBoneBounds + 6 * bone; }

    // L + 1 bytes: the length byte and the name with its terminator; 0 for a name
    // of 255 characters or more, which is not written.
    static int SaveString(cStream* out, const char* text);
    // A counted block through the pointer; false, nothing kept, for L = 0, a
    // last byte that is not 0 or a short read.
    static bool LoadString(cFile* file, char** text);
    // Appends the caller's pointer unless an equal name is there.
    static void Add2BoneList(const char* name, cList<const char*>* list);
    // -1 when no element equals the name.
    static int GetBoneIndex(const char* name, const cList<const char*>* list);

    static void* InstanceFunction();

    uint32_t m_nFormat = 0;
    int32_t m_nBones = 0;
    char** m_ppBoneNames = nullptr;
    float* m_pBoneBounds = nullptr;  // 6 floats a bone

protected:
    // The common first steps of a subclass's Instance: the "mesh" children of the
    // node into meshes (each with its one bone), the format check, the bones with
    // empty boxes. False after the message of what was missing; the stream is then empty.
    bool InstanceGeometry(cDataItemNode* node, cList<const cDataItem*>* meshes);
    // Widens the box of the bone by the position.
    void WidenBound(int bone, const float* position);
    // Brings the shader's parameter functions up to date.
    static void UpdateParamFunctions(cShader* shader);
    // Bone names and boxes released.
    void FreeGeometry();
};
