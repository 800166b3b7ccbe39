// The skeleton's record, as a model definition reads it: the type id, then the
// bones. What loads is cloned below a model, posed, its pose saved and restored,
// and saved again.

#include <memory>

#include "FuzzTarget.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelMesh.h"
#include "engine/model/ModelReplicator.h"

namespace {

struct tDestroy
{
    void operator()(cBoneSkeleton* skeleton) const { skeleton->Destroy(); }
};
using tSkeleton = std::unique_ptr<cBoneSkeleton, tDestroy>;

float Touch(cBoneSkeleton& skeleton)
{
    float sum = 0.0f;
    for (int i = 0; i < skeleton.GetBoneCount(); i++) {
        tVect3 pos;
        skeleton.BoneAt(i)->GetPos(&pos);
        sum += pos.x;
    }
    return sum;
}

} // namespace

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cModelFileLoadMem file(data, static_cast<uint32_t>(size));
    tSkeleton skeleton(CreateInstanceFromFile<cBoneSkeleton>(&file));
    if (!skeleton)
        return;
    skeleton->Load(&file);
    skeleton->PostLoad();
    float sum = Touch(*skeleton);
    cModelMesh model;
    {
        tSkeleton clone(skeleton->Clone(&model));
        sum += Touch(*clone);
        clone->SaveState();
        const tVect3 scale(2.0f, 0.5f, 1.0f);
        clone->SetScale(&scale);
        clone->RestoreState();
        sum += Touch(*clone);
    }
    cModelFileSaveMem out;
    skeleton->Save(&out);
    fuzz::Keep(sum + float(out.GetSize()));
}
