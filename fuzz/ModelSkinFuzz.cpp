// Skins: a ".skin" file through the skin's own Load, attached to the sample
// human as the model manager attaches one, then used as instances use it: a
// private clone made and dropped, the levels scaled, the renderers made and
// the skin saved again.

#include "FuzzSupport.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelManager.h"
#include "engine/model/ModelSkin.h"
#include "tools/modelbuilder/SampleModels.h"

namespace {

// A definition that no file stands behind: any model a skin names but the sample is none.
class cNoFileDef : public cModelDef
{
public:
    bool Precache(const char*) override { return false; }
};

class cFuzzModels : public cModelManager
{
protected:
    cModelDef* NewModelDef() override { return new cNoFileDef; }
};

cFuzzModels* s_pModels = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Init();
    s_pModels = new cFuzzModels;
    g_pModelManager = s_pModels;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh human each time: a skin's extra bones join its skeleton.
    auto* human = new cModelDef;
    tools::BuildSampleModel("human", *human);
    human->SetName("/fuzz/human.model");
    s_pModels->AddModelDef(human, s_pModels->GetModelDefCount());
    fuzz::Load([&] {
        auto* skin = new cModelSkin;
        skin->SetName("/fuzz/fuzz.skin");
        auto* file = new cModelFileLoadMem(data, static_cast<uint32_t>(size));
        file->SetFileName(skin->GetName());
        bool loaded = false;
        try {
            loaded = skin->Load(file, true);
        } catch (...) {
            if (!skin->m_pDef)
                delete skin;
            throw;
        }
        if (!skin->m_pDef) {
            delete skin;
            return;
        }
        float sum = float(skin->m_LODs.size() + skin->m_Makeups.size()) + (loaded ? 1.0f : 0.0f);
        skin->m_dwFlags |= cModelSkin::FLAG_PRIVATE_COPY;
        delete skin->Clone();
        const tVect3 scale(2.0f, 2.0f, 2.0f);
        skin->SetScale(&scale);
        skin->RegenMeshRenderers();
        cModelFileSaveMem out;
        skin->Write(&out, "human.model");
        fuzz::Keep(sum + float(out.GetSize()));
    });
    // Its skins go with it.
    s_pModels->RemoveModelDef(human);
    return 0;
}
