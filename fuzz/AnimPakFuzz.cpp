// Animation paks: an ".ap" file through the pak's own Load, then used as a
// definition uses one: every part of the sample human adds its list, plays each
// animation it gained and is updated, the pak is scaled and saved again.

#include "FuzzSupport.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/Model.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "tools/modelbuilder/SampleModels.h"

namespace {

cModelDef* s_pHuman = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    s_pHuman = new cModelDef;
    tools::BuildSampleModel("human", *s_pHuman);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Load([&] {
        cModelAnimPak pak;
        pak.SetName("fuzz.ap");
        cModelFileLoadMem file(data, static_cast<uint32_t>(size));
        if (!pak.Load(&file))
            return;
        float sum = float(pak.GetListCount());
        // The instance goes before the pak: its parts play the pak's animations.
        if (cModel* model = s_pHuman->CreateInstance(0)) {
            for (int i = 0; i < model->GetPartCount(); i++) {
                cModelPart* part = model->GetPart(i);
                const int first = part->m_wAnimCount;
                part->AddAnimPak(&pak);
                for (int j = first; j < part->m_wAnimCount; j++) {
                    part->SetAnim(j, 0.0f, -1.0f);
                    model->Update(0.05f);
                    model->Update(0.5f);
                }
                part->ResetAnimSet();
            }
            tAABB box;
            model->GetAABB(&box);
            sum += box.max.x;
            s_pHuman->RemoveInstance(model);
        }
        pak.SetScale(tVect3(2.0f, 2.0f, 2.0f));
        cModelFileSaveMem out;
        pak.Write(&out);
        fuzz::Keep(sum + float(out.GetSize()));
    });
    return 0;
}
