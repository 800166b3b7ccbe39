// Model definitions: a ".model" file through the definition's own Load, then
// used as the model manager uses one: the skeleton posted, an instance made,
// updated and its bounds sampled, the definition saved again.

#include "FuzzTarget.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"

void fuzz::LoadOne(const uint8_t* data, size_t size)
{
    cModelDef def;
    def.SetName("fuzz.model");
    cModelFileLoadMem file(data, static_cast<uint32_t>(size));
    if (!def.Load(&file))
        return;
    if (def.m_pSkeleton)
        def.m_pSkeleton->PostLoad();
    float sum = float(def.GetPartCount() + def.GetLightCount());
    if (cModel* model = def.CreateInstance(0)) {
        model->Update(0.05f);
        model->Update(0.5f);
        def.GenerateAnimBounds(model);
        tAABB box;
        model->GetAABB(&box);
        sum += box.max.x;
    }
    cModelFileSaveMem out;
    def.Write(&out);
    fuzz::Keep(sum + float(out.GetSize()));
}
